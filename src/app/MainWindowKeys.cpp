// The main window's keyboard shortcuts and the detached windows the user asks
// for from outside a pane's toolbar.
#include "app/MainWindow.h"
#include "pane/PaneShortcuts.h"
#include "platform/WindowFront.h"

namespace tp {

void MainWindow::openInDetachedWindow(const std::string& address) {
    if (detachedWindowRequested) detachedWindowRequested(address);
    OpenDetachedWindow(address, address, address);
}

void MainWindow::openHandedOver(const std::vector<std::string>& addresses,
                                const std::string& startupId) {
    // The user started us again just now, maybe from another program: the
    // start's own time stamp, else the display's time now, is later than
    // their last input there, so the window manager gives us the focus.
    std::uint32_t time = startupNotificationTime(startupId);
    if (!time) time = displayTimeNow(*this);
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const std::string& address = addresses[i];
        if (detachedWindowRequested) detachedWindowRequested(address);
        DetachedOpening opening;
        opening.userTime = time;
        if (i + 1 == addresses.size()) opening.startupId = startupId;
        OpenDetachedWindow(address, address, address, std::move(opening));
    }
    if (!addresses.empty()) return;
    if (!startupId.empty()) gtk_window_set_startup_id(gobj(), startupId.c_str());
    present(time);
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
