#pragma once

#include <string>
#include <vector>

#include "platform/WindowTable.h"

namespace tp {

class HistoryModel;

// What the configuration dialog needs of the main window. The dialog sits
// below the main window, so it reaches it through this; the main window's
// side lives in app/MainWindowConfiguration.cpp.
class ConfigurationHost {
  public:
    virtual ~ConfigurationHost() = default;
    // The text of pane N's address box (1 to 4).
    virtual std::string addressText(int pane) = 0;
    // The typed history that the address boxes show.
    virtual HistoryModel& typedHistory() = 0;
    // The in-memory home and search pages of pane N.
    virtual void setHomePage(int pane, const std::string& address) = 0;
    virtual void setSearchPage(int pane, const std::string& address) = 0;
    // The detached browser windows listed on the window taskbar.
    virtual std::vector<WindowHandle> detachedWindowHandles() = 0;
    virtual void rebuildFavoritesMenu() = 0;
    // The other browser's favorites folder as found at the last rebuild.
    virtual std::string explorerFavoritesFolder() = 0;
};

}  // namespace tp
