// The main window's side of the configuration dialog: opening it on a page,
// and what the dialog reads and sets in this window.
#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "favorites/ConfigurationDialog.h"
#include "platform/Dialogs.h"
#include "platform/TextUtil.h"

namespace tp {

namespace {

class MainWindowConfigurationHost : public ConfigurationHost {
  public:
    MainWindowConfigurationHost(MainWindow& window, std::string defaultStartPage)
        : window_(window), defaultStartPage_(std::move(defaultStartPage)) {}

    std::string addressText(int pane) override { return window_.pane(pane).addressBox().text(); }
    HistoryModel& typedHistory() override { return window_.history(); }
    void setHomePage(int pane, const std::string& address) override {
        // In memory the home page is never blank: an empty one means the
        // built-in start page, as when the settings are read at start-up.
        window_.settings().startPages.at(pane - 1) =
            trimBlanks(address).empty() ? defaultStartPage_ : address;
    }
    void setSearchPage(int pane, const std::string& address) override {
        window_.settings().searchPages.at(pane - 1) = address;
    }
    std::vector<WindowHandle> detachedWindowHandles() override {
        return window_.detachedWindowHandles();
    }
    void rebuildFavoritesMenu() override { window_.RebuildFavoritesMenu(); }
    std::string explorerFavoritesFolder() override { return window_.explorerFavoritesFolder(); }

  private:
    MainWindow& window_;
    std::string defaultStartPage_;
};

}  // namespace

ConfigurationHost& MainWindow::configurationHost() {
    if (!configurationHost_)
        configurationHost_ =
            std::make_unique<MainWindowConfigurationHost>(*this, paths_.defaultStartPage());
    return *configurationHost_;
}

void MainWindow::OpenConfigurationDialog(int page) {
    ConfigurationDialog* dialog = windows_.configuration;
    if (!dialog) return;
    dialog->selectPage(page);
    // Owned by this window, window managers that offer to minimise the
    // dialog minimise the two together, rather than leave this window
    // blocked behind a dialog that is off the screen.
    dialog->set_transient_for(*this);
    dialogs().showModal(*dialog);
}

std::vector<WindowHandle> MainWindow::detachedWindowHandles() const {
    // The taskbar buttons' tags: the windows the user can see listed.
    std::vector<WindowHandle> handles;
    for (const auto& button : taskbar_->buttons()) handles.push_back(button->tag());
    return handles;
}

}  // namespace tp
