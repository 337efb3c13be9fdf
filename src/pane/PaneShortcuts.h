#pragma once

#include <gdk/gdk.h>

#include <optional>

namespace tp {

// What a shortcut key asks of the pane that has the keyboard.
enum class PaneCommand {
    FocusAddress,
    Reload,
    ReloadFromServer,
    Back,
    Forward,
    Home,
    Stop,
    Find,
    Print,
    Save,
    ZoomIn,
    ZoomOut,
    ZoomReset,
};

// The pane command of a key press, if it is one of the shortcuts. Escape is
// the address box's own while it has the keyboard (it closes the list and
// restores the address there), so it is no shortcut then.
std::optional<PaneCommand> paneShortcut(const GdkEventKey& key, bool inAddressBox);

// Ctrl+Q: close the program as its close box does.
bool isQuitShortcut(const GdkEventKey& key);

}  // namespace tp
