#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>

#include "browser/BrowserControl.h"
#include "pane/Pane.h"
#include "platform/WindowTable.h"
#include "windows/DetachedWindowHost.h"

namespace tp {

class HistoryModel;

// A detached browser window: one pane (the same component as the main
// window's four, with a policy of its own), its logos, and the window
// messages the main window sends it through its handle. Detached windows
// stay off the desktop's taskbar; the main window lists them on its own.
//
// The browser is made when the window is first shown (or handed in before),
// so a window that is never shown, like the spare one made at start-up,
// starts no web process. Closing the window releases its browser and takes
// its handle out of the window table; the host then frees the window.
class DetachedWindow : public Gtk::Window, private PaneHost {
  public:
    DetachedWindow(DetachedWindowHost& host, BrowserFactory& browsers, HistoryModel& history);
    ~DetachedWindow() override;
    DetachedWindow(const DetachedWindow&) = delete;
    DetachedWindow& operator=(const DetachedWindow&) = delete;

    WindowHandle handle() const { return handle_; }
    // Takes a browser made by the caller (one related to the page that asked
    // for this window); only before the window has a browser of its own.
    void adoptBrowser(std::unique_ptr<BrowserControl> browser);
    // Makes the browser now if the window has none yet.
    void ensureBrowser();
    bool hasBrowser() const { return pane_ != nullptr; }
    // The window's pane; null until it has a browser and after closing.
    Pane* pane() { return closed_ ? nullptr : pane_.get(); }
    bool isClosed() const { return closed_; }
    // True while closeWindow is still running (it runs pending events).
    // Also while a closed window still waits to release a browser that was
    // asking for a new window when the window closed.
    bool isClosing() const { return closing_ || (closed_ && pane_); }
    // The title of the page last completed (read by the add-favorite message).
    std::string pageTitle() const;
    Gtk::Menu& editMenu() { return editMenu_; }
    const NavigationRecord& navigation() const { return navigation_; }

    // Closes the window: what the close box, WM_CLOSE and the taskbar do.
    void closeWindow();
    // The window's message handler (WM_WINDOW_RESTORE and the others).
    void onMessage(unsigned message);

  protected:
    void on_show() override;
    bool on_delete_event(GdkEventAny* event) override;
    bool onShortcutKey(GdkEventKey* event);

  private:
    // PaneHost: where the detached window differs from a main pane.
    std::string homeAddress(int pane) override;
    std::string searchAddress(int pane) override;
    void configureSearchers() override;
    void showEditMenu(int pane) override;
    void maximizePane(int pane) override;
    void showFourPanes() override;
    void showFavorites(int pane) override;
    void openInNewWindow(int pane) override;
    void openLinkApart(const std::string& url) override;
    bool recordTypedAddress(int pane, const std::string& text) override;

    void buildPane(std::unique_ptr<BrowserControl> browser);
    void buildEditMenu();
    // Gives the pane the window's size and keeps the logos at the right.
    void fitPane(int width, int height);
    void onTitleChange();

    DetachedWindowHost& host_;
    BrowserFactory& browsers_;
    HistoryModel& history_;
    WindowHandle handle_ = 0;
    bool closed_ = false;
    bool closing_ = false;
    std::unique_ptr<Pane> pane_;
    Gtk::Image productLogo_;
    Gtk::EventBox makerLogoBox_;
    Gtk::Image makerLogo_;
    int fittedWidth_ = -1, fittedHeight_ = -1;
    sigc::connection resizeIdle_;
    Gtk::Menu editMenu_;
    std::vector<sigc::connection> connections_;
    // This window's own latest navigation, for the popup blocker.
    NavigationRecord navigation_;
    int askingForWindow_ = 0;
    sigc::connection releaseIdle_;
};

// The spelling of the window's own controls: pane 1's names.
PaneNames detachedWindowNames();
// The policy of the detached window's pane.
PanePolicy detachedWindowPolicy();

}  // namespace tp
