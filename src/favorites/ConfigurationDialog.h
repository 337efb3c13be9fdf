#pragma once

#include <gtkmm.h>

#include <array>
#include <memory>
#include <string>

#include "favorites/FavoritesPage.h"
#include "pane/AddressBox.h"
#include "platform/Paths.h"

namespace tp {

class ConfigurationHost;

// The configuration dialog: start and search pages of the panes, the pages
// opened at start-up, the typed history and the favorites. It is made once
// and hidden between uses; its callers choose the page and show it modally.
// Every showing reloads pages 0, 1 and 3 from the settings file and the
// history, so what was typed and not confirmed with OK is gone.
class ConfigurationDialog : public Gtk::Window {
  public:
    ConfigurationDialog(const Paths& paths, ConfigurationHost& host);
    ~ConfigurationDialog() override;

    enum Page { HomePages = 0, Searchers = 1, Favorites = 2, History = 3 };
    void selectPage(int page) { pages_.set_current_page(page); }
    int currentPage() const { return pages_.get_current_page(); }

    // The title and address of the favorite to add, on the favorites page.
    // The favorites menu fills them, for a detached window through that
    // window, before the dialog is shown.
    void setFavoriteFields(const std::string& title, const std::string& address) {
        favorites_.setFavoriteFields(title, address);
    }
    std::string favoriteTitle() const { return favorites_.favoriteTitle(); }
    std::string favoriteAddress() const { return favorites_.favoriteAddress(); }
    FavoritesPage& favoritesPage() { return favorites_; }

    // The buttons' actions.
    void confirm();  // OK
    void cancel();
    void takeCurrentAddress(int pane);
    void addStartupPage();
    void deleteStartupPages();
    void deleteAllStartupPages();
    void deleteHistory();

  protected:
    // Every showing starts from what the settings file holds.
    void on_show() override;
    void on_realize() override;
    // The close box hides the dialog: it is made once and kept for the run.
    bool on_delete_event(GdkEventAny* event) override;

  private:
    void buildHomePage();
    void buildSearchPage();
    void buildHistoryPage();
    void loadFromSettings();
    std::string comboText(int index) const;
    void fillMemo();

    struct ListColumns : Gtk::TreeModelColumnRecord {
        Gtk::TreeModelColumn<Glib::ustring> text;
        ListColumns() { add(text); }
    };

    Paths paths_;
    ConfigurationHost& host_;
    bool loading_ = false;
    bool memoFilled_ = false;

    Gtk::Box root_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Notebook pages_;
    Gtk::Box homePage_{Gtk::ORIENTATION_VERTICAL, 6};
    Gtk::Box searchPage_{Gtk::ORIENTATION_VERTICAL, 6};
    FavoritesPage favorites_;
    Gtk::Box historyPage_{Gtk::ORIENTATION_VERTICAL, 6};
    Gtk::ButtonBox buttons_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Button okButton_, cancelButton_;

    // ComboBox1..4 (home pages) and ComboBox5..8 (search pages): fields
    // with the typed history as their drop-down list, shown lazily by the
    // address box so a long history opens the dialog at once.
    std::array<std::unique_ptr<AddressBox>, 8> combos_;
    Gtk::Entry startupEntry_;
    ListColumns listColumns_;
    Glib::RefPtr<Gtk::ListStore> startupPages_;
    Gtk::TreeView startupList_;
    Gtk::TextView memo_;
};

}  // namespace tp
