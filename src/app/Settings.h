#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/ProfileFile.h"

namespace tp {

// Section and key names of the settings file.
inline constexpr const char* kFormSection = "Form1";
inline constexpr const char* kStartupSection = "PaginasAIniciar";

struct WindowPlacement {
    int top = 0;
    int left = 0;
    int height = 768;
    int width = 1024;
    int state = 2;  // 0 normal, 1 minimised, 2 maximised
};

// What the main window keeps in memory between its creation and its closing.
struct MainSettings {
    bool noPopupActive = true;
    bool showHelp = true;
    std::array<std::string, 4> startPages;   // URLinicio1..4
    std::array<std::string, 4> searchPages;  // URLBuscador1..4
};

// The window's placement; a stored minimised state comes back maximised.
WindowPlacement readPlacement(const ProfileFile& file);

// Where windows may go on a monitor (its work area).
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};
// A stored placement made fit to show: the size no larger than the area and
// no smaller than the minimum (unless the area itself is smaller), the
// position so that the whole window lies in the area. Whatever the file
// held (negative, huge, far off every monitor), the window can be seen and
// used, and the next closing writes these bounds.
WindowPlacement fitPlacement(WindowPlacement p, const ScreenArea& area, int minWidth,
                             int minHeight);
// The popup switch, the help flag and the eight addresses. An empty or
// blank-only start page means the built-in one, `defaultPage`.
MainSettings readMainSettings(const ProfileFile& file, const std::string& defaultPage);
// The pages to open at start-up, in file order; keys are ignored and the page
// is whatever follows the entry's first "=".
std::vector<std::string> readStartupPages(const ProfileFile& file);
// Replaces the start-up list, keys "1", "2"...; an empty list leaves no section.
// The file is replaced once, with the whole list or not at all.
void writeStartupPages(ProfileFile& file, const std::vector<std::string>& pages);

// Writes every key of the main window at closing, in the fixed order. The
// help flag is always written as 0, and a start page equal to `defaultPage`
// as an empty value so the file never holds that absolute path. All keys go
// to disk in one replacement of the file, or none (ProfileWriteError).
void writeOnClose(ProfileFile& file, const WindowPlacement& placement, const MainSettings& s,
                  const std::string& defaultPage);

// The start page as written at closing.
std::string startPageToStore(const std::string& inMemory, const std::string& defaultPage);

}  // namespace tp
