// The main window's favorites menu: building it, popping it up for a pane or
// a detached window, and its two actions.
#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "favorites/ConfigurationDialog.h"
#include "favorites/FavoritesStore.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"
#include "platform/MenuPlacement.h"
#include "platform/TextUtil.h"

namespace tp {

void MainWindow::RebuildFavoritesMenu() {
    Gtk::Menu& menu = favoritesMenu_.menu();
    if (!menu.get_attach_widget()) {
        menu.attach_to_widget(*this);
        favoritesMenu_.onAdd = [this] { addToFavorites(); };
        favoritesMenu_.onOpen = [this](std::size_t item) { openFavorite(item); };
    }
    // Where the other browser keeps its favorites can change between runs of
    // the menu, so it is looked up every time.
    explorerFavoritesFolder_ = otherBrowserFavoritesFolder();
    favoritesMenu_.rebuild(paths_.favoritesRoot(), explorerFavoritesFolder_);
}

void MainWindow::showFavorites(int pane) { popUpFavorites({pane, 0}); }

void MainWindow::showFavoritesFor(WindowHandle window) { popUpFavorites({0, window}); }

std::string MainWindow::chosenFavoriteAddress() { return favoriteAddress_; }

void MainWindow::fillFavoriteFields(const std::string& title, const std::string& address) {
    if (ConfigurationDialog* dialog = windows_.configuration)
        dialog->setFavoriteFields(title, address);
}

void MainWindow::popUpFavorites(FavoritesTarget target) {
    favoritesTarget_ = target;
    Gtk::Menu& menu = favoritesMenu_.menu();
    // Under the favorites button that asked, when the keyboard asked.
    Gtk::Widget* anchor = nullptr;
    if (target.pane >= 1 && target.pane <= 4) {
        anchor = &pane(target.pane).commandAnchor(PaneNames::forMainPane(target.pane).favorites);
    } else if (DetachedWindow* w = detachedWindow(target.window); w && w->pane()) {
        anchor = &w->pane()->commandAnchor(detachedWindowNames().favorites);
    }
    if (anchor) {
        popUpMenuFor(menu, *anchor);
        return;
    }
    // No button to place it by: where the pointer is.
    Glib::RefPtr<Gdk::Window> window = get_window();
    if (!window) return;
    int x = 0, y = 0;
    Gdk::ModifierType mask;
    window->get_device_position(get_display()->get_default_seat()->get_pointer(), x, y, mask);
    menu.popup_at_rect(window, Gdk::Rectangle(x, y, 1, 1), Gdk::GRAVITY_NORTH_WEST,
                       Gdk::GRAVITY_NORTH_WEST, nullptr);
}

void MainWindow::openFavorite(std::size_t item) {
    const std::vector<std::string>& paths = favoritesMenu_.paths();
    if (item >= paths.size()) return;
    favoriteAddress_ = readShortcutAddress(paths[item]);
    if (trimBlanks(favoriteAddress_).empty()) return;
    if (const int n = favoritesTarget_.pane; n >= 1 && n <= 4)
        pane(n).browser().Navigate(favoriteAddress_);
    else
        WindowTable::sendMessage(favoritesTarget_.window, WM_FAV_OPEN);
}

void MainWindow::addToFavorites() {
    ConfigurationDialog* dialog = windows_.configuration;
    if (const int n = favoritesTarget_.pane; n >= 1 && n <= 4) {
        if (dialog) dialog->setFavoriteFields(pane(n).pageTitle(), pane(n).browser().LocationURL());
    } else {
        // The detached window fills the fields itself before the send returns.
        WindowTable::sendMessage(favoritesTarget_.window, WM_FAV_FILL);
    }
    processMessages();
    OpenConfigurationDialog(ConfigurationDialog::Favorites);
}

}  // namespace tp
