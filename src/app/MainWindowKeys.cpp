// The main window's keyboard shortcuts and the detached windows the user asks
// for from outside a pane's toolbar.
#include "app/MainWindow.h"
#include "pane/PaneShortcuts.h"

namespace tp {

void MainWindow::openInDetachedWindow(const std::string& address) {
    if (detachedWindowRequested) detachedWindowRequested(address);
    OpenDetachedWindow(address, address, address);
}

void MainWindow::openLinkApart(const std::string& url) {
    // The user asked for it, so the popup blocker has no say.
    openInDetachedWindow(url);
}

bool MainWindow::onShortcutKey(GdkEventKey* event) {
    if (event->type != GDK_KEY_PRESS) return false;
    if (isQuitShortcut(*event)) {
        close();
        return true;
    }
    if (onWindowShortcut(event)) return true;
    for (auto& pane : panes_) {
        if (!pane->hasFocusWithin()) continue;
        auto command = paneShortcut(*event, pane->addressEntry().is_focus());
        return command && pane->runCommand(*command);
    }
    return false;
}

void MainWindow::closeProgram() { close(); }

}  // namespace tp
