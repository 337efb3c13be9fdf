#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tp {

// The rules of the window taskbar, apart from any widget.

inline constexpr int kTaskbarButtonWidth = 128;
inline constexpr int kTaskbarButtonHeight = 26;
inline constexpr int kTaskbarButtonTop = 12;
// The widest a button's label may be drawn, and where it is drawn.
inline constexpr int kTaskbarLabelWidth = 123;
inline constexpr int kTaskbarLabelLeft = 5;
inline constexpr int kTaskbarLabelTop = 4;
// The strip's heights with and without the horizontal scroll bar.
inline constexpr int kTaskbarHeight = 45;
inline constexpr int kTaskbarScrollHeight = 60;

struct TaskbarGeometry {
    bool visible = false;
    // The buttons' left edges in the visible part of the box, first button
    // first: 134 pixels apart, the first at 10 when the box is not scrolled.
    std::vector<int> lefts;
    bool fits = true;
    int height = kTaskbarHeight;
    bool scrollBar = false;
};

// Where `buttons` buttons stand in a box `boxWidth` wide scrolled by
// `scrollPosition`. They fit when the box minus 45 pixels holds 132 pixels
// per button: a little less than the 134 they take, so the scroll bar comes
// only once the last button is clearly cut.
TaskbarGeometry taskbarGeometry(int buttons, int boxWidth, int scrollPosition);

// A button's label: the text whole when it is at most 123 pixels wide;
// otherwise cut character by character until it and "..." together fit,
// then "..." appended. `width` measures a text in the button's font.
std::string cutTaskbarLabel(const std::string& text,
                            const std::function<int(const std::string&)>& width);

// Text that is safe to lay out: bytes that are not UTF-8 and control
// characters become U+FFFD, so any address can be drawn.
std::string drawableText(const std::string& text);

// The start-up item of the taskbar menu: the caption with its mark ("* ")
// taken off when it begins with "*", put on otherwise.
std::string toggleStartupMark(const std::string& caption);
bool hasStartupMark(const std::string& caption);

// The start-up list after the item was chosen: `checked` is the item's state
// now. Unchecking removes the first entry equal to `address` (letter case
// aside); checking appends it unless it is already there. Any other case
// leaves the list as it was.
std::vector<std::string> toggleStartupPage(std::vector<std::string> pages,
                                           const std::string& address, bool checked);

}  // namespace tp
