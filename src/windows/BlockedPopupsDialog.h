#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/BrowserControl.h"
#include "windows/DetachedWindow.h"
#include "windows/DetachedWindowHost.h"

namespace tp {

class HistoryModel;
class PopupBlocker;

// The blocked-popups dialog: the blocked list the main window keeps, with
// its total, refreshed, cleared, or one address opened in a detached window.
// Created hidden at start-up; shown without being modal.
//
// Its list is a view over a list model that each refresh brings up to date
// by appending only the lines it has not shown yet, so a page that opens
// thousands of popups never costs a copy of the whole list per block.
class BlockedPopupsDialog : public Gtk::Window {
  public:
    BlockedPopupsDialog();
    ~BlockedPopupsDialog() override;

    // What the dialog works on; until then it shows an empty list.
    struct Source {
        const PopupBlocker* blocker = nullptr;
        // Empties the main window's list and resets its counter text.
        std::function<void()> clear;
        DetachedWindowHost* windows = nullptr;
        BrowserFactory* browsers = nullptr;
        HistoryModel* history = nullptr;
    };
    void attach(Source source);

    // The three buttons: "Refresh list", "Clear list", "Navigate to URL".
    void refresh();
    void clearList();
    void navigateToSelected();

    // The window opened last by "Navigate to URL", while it is open.
    DetachedWindow* lastWindow();
    Gtk::TreeView& list() { return list_; }
    std::size_t rowCount() const;

  protected:
    void on_show() override;

  private:
    Source source_;
    Gtk::Box content_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Label heading_;  // Label1
    Gtk::Label total_;    // Label2
    Gtk::ScrolledWindow scroller_;
    Gtk::TreeView list_;  // ListBox1
    Gtk::TreeModelColumn<Glib::ustring> lineColumn_;
    Gtk::TreeModelColumnRecord columns_;
    Glib::RefPtr<Gtk::ListStore> store_;
    Gtk::ButtonBox buttons_{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Button refreshButton_, navigateButton_, clearButton_;
    // How far the list shows the blocked list: its length, and which
    // clearing of it the rows belong to.
    std::size_t shown_ = 0;
    std::size_t shownClearing_ = 0;
    // Windows opened from here belong to the dialog and live as long as it.
    std::vector<std::unique_ptr<DetachedWindow>> windows_;
};

}  // namespace tp
