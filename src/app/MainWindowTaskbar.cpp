// The main window's side of the detached windows: opening them, their
// taskbar, the start-up list item, and what a detached window asks of it.
#include <algorithm>

#include "app/Constants.h"
#include "app/MainWindow.h"
#include "app/MakerSite.h"
#include "app/Settings.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"
#include "platform/TextUtil.h"
#include "platform/WindowFront.h"
#include "windows/TaskbarRules.h"
#include "windows/WindowPlacement.h"

namespace tp {

void MainWindow::buildTaskbar() {
    taskbar_ = std::make_unique<WindowTaskbar>();
    taskbar_->captionOf = [this](WindowHandle h) {
        DetachedWindow* w = detachedWindow(h);
        return w ? std::string(w->get_title()) : std::string();
    };
    taskbar_->onStartupItem = [this](bool checked) { onStartupItem(checked); };
}

WindowHandle MainWindow::OpenDetachedWindow(const std::string& label,
                                            const std::string& addressText,
                                            const std::string& address) {
    DetachedOpening opening;
    opening.userTime = userActionTime();
    return OpenDetachedWindow(label, addressText, address, std::move(opening));
}

WindowHandle MainWindow::OpenDetachedWindow(const std::string& label,
                                            const std::string& addressText,
                                            const std::string& address, DetachedOpening opening) {
    auto made = std::make_unique<DetachedWindow>(*this, browsers_, history_);
    if (opening.browser) made->adoptBrowser(std::move(opening.browser));
    const WindowHandle handle = made->handle();
    LastDetachedWindow = made.get();
    detachedWindows_.push_back(std::move(made));

    // Pending events run at several steps, and the user may close the new
    // window in between (or close all windows); each step that follows one
    // finds the window again by its handle.
    processMessages();
    if (!detachedWindow(handle)) return 0;
    taskbar_->addButton(handle);
    LayoutTaskbar();
    if (TaskbarButton* button = taskbar_->find(handle)) DrawTaskbarLabel(*button, label);
    DetachedWindow* window = detachedWindow(handle);
    if (!window) return 0;
    if (opening.beforeShow) opening.beforeShow(*window);
    placeApartFromOthers(*window);
    if (!opening.startupId.empty())
        gtk_window_set_startup_id(window->gobj(), opening.startupId.c_str());
    window->show();
    if (opening.afterShow) opening.afterShow(*window);
    window = detachedWindow(handle);
    if (!window || !window->pane()) return 0;
    if (!addressText.empty()) window->pane()->addressBox().setText(addressText);
    if (opening.loadAddress) window->pane()->browser().Navigate(address);
    // With the time of the user's action the window manager lets the window
    // take the focus; without one it may open behind the window in use.
    if (opening.userTime)
        window->present(*opening.userTime);
    else
        window->present();
    LayoutTaskbar();
    return detachedWindow(handle) ? handle : 0;
}

void MainWindow::placeApartFromOthers(DetachedWindow& window) {
    // Every new window would open at the same place, hiding the one before.
    std::vector<WindowSpot> taken;
    for (DetachedWindow* other : detachedWindows()) {
        if (other == &window || !other->get_visible()) continue;
        WindowSpot spot;
        other->get_position(spot.x, spot.y);
        taken.push_back(spot);
    }
    WindowSpot wanted;
    window.get_position(wanted.x, wanted.y);
    const WindowSpot spot = cascadeSpot(wanted, taken);
    if (spot == wanted) return;
    window.set_position(Gtk::WIN_POS_NONE);
    window.move(spot.x, spot.y);
}

void MainWindow::DrawTaskbarLabel(TaskbarButton& button, const std::string& text) {
    button.drawLabel(text);
}

void MainWindow::LayoutTaskbar() {
    // The strip spans the window; while it is hidden its own width is stale.
    const int width = std::max(root_.get_allocated_width(), 1);
    taskbar_->layout(width);
    processMessages();
}

void MainWindow::layoutTaskbarSoon() {
    if (taskbarIdle_.connected()) return;
    taskbarIdle_ = Glib::signal_idle().connect([this] {
        LayoutTaskbar();
        return false;
    });
}

void MainWindow::OpenMakerSite() { OpenDetachedWindow(makerSiteName(), "", makerHomePage()); }

DetachedWindow* MainWindow::detachedWindow(WindowHandle handle) {
    for (auto& w : detachedWindows_)
        if (w->handle() == handle && !w->isClosed()) return w.get();
    return nullptr;
}

std::vector<DetachedWindow*> MainWindow::detachedWindows() {
    std::vector<DetachedWindow*> open;
    for (auto& w : detachedWindows_)
        if (!w->isClosed()) open.push_back(w.get());
    return open;
}

void MainWindow::onStartupItem(bool checked) {
    const WindowHandle selected = taskbar_->SelectedWindowHandle;
    if (DetachedWindow* w = detachedWindow(selected))
        w->set_title(toggleStartupMark(w->get_title()));
    // Read, change and write back the whole list; a refused write reaches
    // the user through the event loop's error box.
    ProfileFile file(paths_.settingsFile());
    writeStartupPages(
        file, toggleStartupPage(readStartupPages(file), taskbar_->SelectedWindowUrl, checked));
}

// --- what a detached window asks of the main window ------------------------

std::string MainWindow::homeAddress() { return settings_.startPages[0]; }
std::string MainWindow::searchAddress() { return settings_.searchPages[0]; }
void MainWindow::raiseMainWindow() { present(); }

bool MainWindow::recordDetachedTypedAddress(const std::string& text) {
    // As in a pane, except that the built-in start page is recorded too.
    if (trimControls(text).empty() || history_.history().containsNoCase(text)) return true;
    history_.add(text);
    return saveTypedHistory();
}

void MainWindow::openDetachedWindow(const std::string& label, const std::string& addressText,
                                    const std::string& address) {
    OpenDetachedWindow(label, addressText, address);
}

void MainWindow::openMakerSite() { OpenMakerSite(); }

void MainWindow::detachedAddressChanged(WindowHandle handle, const std::string& address) {
    // Only this window's own button; a window without one draws nothing.
    if (TaskbarButton* button = taskbar_->find(handle)) DrawTaskbarLabel(*button, address);
}

void MainWindow::detachedWindowClosed(WindowHandle handle) {
    taskbar_->removeButtons(handle);
    if (LastDetachedWindow && LastDetachedWindow->handle() == handle) LastDetachedWindow = nullptr;
    LayoutTaskbar();
    // The window object goes once the event that closed it is over. Asked
    // for only now: the layout above runs pending events, and a window is
    // never freed inside its own closing.
    if (!reaper_.connected())
        reaper_ = Glib::signal_idle().connect([this] {
            reapClosedWindows();
            return false;
        });
}

void MainWindow::reapClosedWindows() {
    std::erase_if(detachedWindows_, [](const std::unique_ptr<DetachedWindow>& w) {
        return w->isClosed() && !w->isClosing();
    });
}

// The favorites menu and the configuration dialog's fields come with the
// favorites; until then a detached window's favorites button opens nothing,
// no favorite is ever chosen for it and there are no fields to fill.

}  // namespace tp
