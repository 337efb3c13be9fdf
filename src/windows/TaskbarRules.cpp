/*
 * Computes the taskbar strip's button positions and height, labels cut to the button's width, text
 * made safe to draw, and the start-up mark and start-up list changes made from the taskbar menu.
 * None of it touches a widget. folded and drawableText make the start-up list's comparison ignore
 * letter case and invalid bytes.
 */
#include "windows/TaskbarRules.h"

#include <glib.h>

#include <algorithm>

namespace tp {

namespace {

constexpr int kButtonPitch = 134;
constexpr int kFitPitch = 132;
constexpr int kFitMargin = 45;

// Letter case folded the Unicode way, so "É" and "é" compare equal as well.
std::string folded(const std::string& text) {
    const std::string valid = drawableText(text);
    gchar* f = g_utf8_casefold(valid.c_str(), static_cast<gssize>(valid.size()));
    std::string out = f ? f : "";
    g_free(f);
    return out;
}

}  // namespace

TaskbarGeometry taskbarGeometry(int buttons, int boxWidth, int scrollPosition) {
    TaskbarGeometry g;
    if (buttons < 1) return g;
    g.visible = true;
    // Button i stands at i*134 - scroll - 124. Unscrolled, the first is at 10 and the second at
    // 144; scrolled by 50, the first is at -40.
    for (int i = 1; i <= buttons; ++i) g.lefts.push_back(i * kButtonPitch - scrollPosition - 124);
    // Three buttons need 396 pixels. A box 441 wide leaves exactly 396, so they fit; at 440 the
    // scroll bar appears and the strip is 60 high.
    g.fits = boxWidth - kFitMargin >= buttons * kFitPitch;
    g.height = g.fits ? kTaskbarHeight : kTaskbarScrollHeight;
    g.scrollBar = !g.fits;
    return g;
}

std::string cutTaskbarLabel(const std::string& text,
                            const std::function<int(const std::string&)>& width) {
    if (width(text) <= kTaskbarLabelWidth) return text;
    const int ellipsis = width("...");
    std::string cut = text;
    // The ellipsis's width is counted with the cut text. If no prefix fits, cut ends empty and the
    // label is just "...".
    while (!cut.empty() && width(cut) + ellipsis > kTaskbarLabelWidth) {
        // Drop the last character, with all its bytes.
        std::size_t end = cut.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
        cut.erase(end);
    }
    return cut + "...";
}

std::string drawableText(const std::string& text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string out;
    out.reserve(text.size());
    for (const gchar* p = valid; *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (g_unichar_iscntrl(c)) {
            // Control characters such as tab or newline become the three UTF-8 bytes of U+FFFD.
            out += "\xEF\xBF\xBD";
        } else {
            out.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
        }
    }
    g_free(valid);
    return out;
}

bool hasStartupMark(const std::string& caption) { return !caption.empty() && caption[0] == '*'; }

std::string toggleStartupMark(const std::string& caption) {
    // Two bytes come off, the mark and the byte after it. A caption of two bytes or fewer, such as
    // "*" alone, becomes empty.
    if (hasStartupMark(caption)) return caption.size() > 2 ? caption.substr(2) : std::string();
    return "* " + caption;
}

std::vector<std::string> toggleStartupPage(std::vector<std::string> pages,
                                           const std::string& address, bool checked) {
    const std::string key = folded(address);
    auto it = std::find_if(pages.begin(), pages.end(),
                           [&](const std::string& p) { return folded(p) == key; });
    const bool found = it != pages.end();
    if (!checked && found) pages.erase(it);
    if (checked && !found) pages.push_back(address);
    return pages;
}

}  // namespace tp
