#pragma once

#include <string>

#include "browser/BrowserControl.h"
#include "platform/WindowTable.h"
#include "windows/PopupBlocker.h"

namespace tp {

class DetachedWindow;

// What a detached window asks of the main window. The detached window sits
// below the main window in the layers, so it reaches it only through this.
class DetachedWindowHost {
  public:
    virtual ~DetachedWindowHost() = default;

    // Pane 1's home and search pages: a detached window uses pane 1's settings.
    virtual std::string homeAddress() = 0;
    virtual std::string searchAddress() = 0;
    virtual void configureSearchers() = 0;
    // The window's own "View the four browsers" button.
    virtual void raiseMainWindow() = 0;
    // Ctrl+Q: the program closes as by the main window's close box.
    virtual void closeProgram() = 0;
    // Records text typed in a detached window in the shared history and
    // rewrites the history file; false when the file could not be written.
    virtual bool recordDetachedTypedAddress(const std::string& text) = 0;
    virtual void openDetachedWindow(const std::string& label, const std::string& addressText,
                                    const std::string& address) = 0;
    virtual void openMakerSite() = 0;
    // The window's address changed: its taskbar button shows the new one.
    virtual void detachedAddressChanged(WindowHandle handle, const std::string& address) = 0;
    // The window has closed: its taskbar button goes and the window object
    // may be freed once the current event is over.
    virtual void detachedWindowClosed(WindowHandle handle) = 0;

    // Favorites: the favorites menu opened for this window (its handle is the
    // favorites target), the address chosen in it, and the configuration
    // dialog's title and address fields filled from the window.
    virtual void showFavoritesFor(WindowHandle handle) = 0;
    virtual std::string chosenFavoriteAddress() = 0;
    virtual void fillFavoriteFields(const std::string& title, const std::string& address) = 0;

    // A page in the window asks for a new window: the main window's popup
    // blocker decides (a block is listed under the window's own latest
    // navigation, `record`, when the request names no address), and a
    // request let through gets a related browser in a new window.
    virtual void detachedNewWindow(BrowserControl& asking, const NavigationRecord& record,
                                   NewWindowRequest& request) = 0;
};

}  // namespace tp
