/*
 * Reads and writes the main window's keys in the settings file: placement, the popup and help
 * flags, four start and four search addresses, and the start-up page list. Both writers put their
 * keys in a ProfileFile::Batch and commit once. fitPlacement clamps a placement read from the file
 * to a monitor's work area before it is used.
 */
#include "app/Settings.h"

#include <algorithm>

#include "platform/TextUtil.h"

namespace tp {

namespace {
// Builds keys such as URLinicio1 from a prefix and a 1-based index.
std::string numberedKey(const char* prefix, int n) { return prefix + std::to_string(n); }
}  // namespace

WindowPlacement readPlacement(const ProfileFile& file) {
    WindowPlacement p;
    p.top = file.readInteger(kFormSection, "Top", 0);
    p.left = file.readInteger(kFormSection, "Left", 0);
    p.height = file.readInteger(kFormSection, "Height", 768);
    p.width = file.readInteger(kFormSection, "Width", 1024);
    p.state = file.readInteger(kFormSection, "WindowState", 2);
    if (p.state == 1) p.state = 2;
    return p;
}

WindowPlacement fitPlacement(WindowPlacement p, const ScreenArea& area, int minWidth,
                             int minHeight) {
    auto fit = [](int value, int low, int high) {
        // The low bound is capped at high, so std::clamp's rule low <= high holds; with an area
        // 800 wide and minWidth 1000, the width becomes 800.
        return std::clamp(value, std::min(low, high), high);
    };
    p.width = fit(p.width, minWidth, std::max(area.width, 1));
    p.height = fit(p.height, minHeight, std::max(area.height, 1));
    // Uses the width already fitted: with area x=0 and width 1920, a window 1024 wide at left 2000
    // moves to 896.
    p.left = fit(p.left, area.x, area.x + std::max(area.width, 1) - p.width);
    p.top = fit(p.top, area.y, area.y + std::max(area.height, 1) - p.height);
    return p;
}

MainSettings readMainSettings(const ProfileFile& file, const std::string& defaultPage) {
    MainSettings s;
    s.noPopupActive = file.readBool(kFormSection, "NoPopUp", true);
    s.showHelp = file.readBool(kFormSection, "MostrarVentanaAyuda", true);
    for (int n = 1; n <= 4; ++n) {
        std::string page = file.readString(kFormSection, numberedKey("URLinicio", n), defaultPage);
        // A blank-only page becomes defaultPage; any other page is kept as read, blanks included.
        s.startPages[n - 1] = trimBlanks(page).empty() ? defaultPage : page;
    }
    for (int n = 1; n <= 4; ++n)
        s.searchPages[n - 1] = file.readString(kFormSection, numberedKey("URLBuscador", n), "");
    return s;
}

std::vector<std::string> readStartupPages(const ProfileFile& file) {
    std::vector<std::string> pages;
    for (const std::string& entry : file.readSectionValues(kStartupSection))
        pages.push_back(entry.substr(entry.find('=') + 1));
    return pages;
}

void writeStartupPages(ProfileFile& file, const std::vector<std::string>& pages) {
    ProfileFile::Batch batch(file);
    // Erasing first drops keys beyond the new length, such as a "3" left over when only two pages
    // remain.
    file.eraseSection(kStartupSection);
    for (std::size_t i = 0; i < pages.size(); ++i)
        file.writeString(kStartupSection, std::to_string(i + 1), pages[i]);
    batch.commit();
}

std::string startPageToStore(const std::string& inMemory, const std::string& defaultPage) {
    // The comparison trims blanks first, so defaultPage with blanks around it is also stored
    // empty.
    return trimBlanks(inMemory) == defaultPage ? std::string() : inMemory;
}

void writeOnClose(ProfileFile& file, const WindowPlacement& p, const MainSettings& s,
                  const std::string& defaultPage) {
    ProfileFile::Batch batch(file);
    file.writeInteger(kFormSection, "Top", p.top);
    file.writeInteger(kFormSection, "Left", p.left);
    file.writeInteger(kFormSection, "Height", p.height);
    file.writeInteger(kFormSection, "Width", p.width);
    file.writeInteger(kFormSection, "WindowState", p.state);
    file.writeBool(kFormSection, "NoPopUp", s.noPopupActive);
    file.writeBool(kFormSection, "MostrarVentanaAyuda", false);
    for (int n = 1; n <= 4; ++n)
        file.writeString(kFormSection, numberedKey("URLinicio", n),
                         startPageToStore(s.startPages[n - 1], defaultPage));
    for (int n = 1; n <= 4; ++n)
        file.writeString(kFormSection, numberedKey("URLBuscador", n), s.searchPages[n - 1]);
    batch.commit();
}

}  // namespace tp
