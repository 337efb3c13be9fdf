#pragma once

#include <gtkmm.h>

#include <string>

namespace tp {

// The configuration dialog: start and search pages of the panes, the pages
// opened at start-up, the typed history and the favorites. Its pages are
// chosen by the caller before the dialog is shown modally.
class ConfigurationDialog : public Gtk::Window {
  public:
    ConfigurationDialog();

    enum Page { HomePages = 0, Searchers = 1, Favorites = 2, History = 3 };
    void selectPage(int page) { pages_.set_current_page(page); }
    int currentPage() const { return pages_.get_current_page(); }

    // The title and address of the favorite to add, on the favorites page.
    // The favorites menu fills them, for a detached window through that
    // window, before the dialog is shown.
    void setFavoriteFields(const std::string& title, const std::string& address);
    std::string favoriteTitle() const { return favoriteTitle_.get_text(); }
    std::string favoriteAddress() const { return favoriteAddress_.get_text(); }

  protected:
    // The close box hides the dialog: it is made once and kept for the run.
    bool on_delete_event(GdkEventAny* event) override;

  private:
    void buildFavoritesPage();

    Gtk::Box root_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Notebook pages_;
    Gtk::Box homePage_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Box searchPage_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Box favoritesPage_{Gtk::ORIENTATION_VERTICAL, 6};
    Gtk::Box historyPage_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Label favoritesHeading_;
    Gtk::Frame addGroup_;
    Gtk::Grid addGrid_;
    Gtk::Label titleLabel_, addressLabel_;
    Gtk::Entry favoriteTitle_, favoriteAddress_;
};

}  // namespace tp
