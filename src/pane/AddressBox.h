#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pane/HistoryModel.h"

namespace tp {

// An address field with a drop-down list of the typed history. The list is a
// list view in a popup of its own that holds only the rows on show, with a
// scroll bar over the whole history beside it: a history of a million
// addresses opens at once, costs the toolkit nothing per address, and typing
// never waits for it. The field keeps the keyboard while the list is open.
class AddressBox : public Gtk::Box {
  public:
    AddressBox(const std::string& name, HistoryModel& model);
    ~AddressBox() override;

    Gtk::Entry& entry() { return entry_; }
    Gtk::Button& listButton() { return arrow_; }
    std::string text() const { return entry_.get_text(); }
    void setText(const std::string& text);

    bool isListOpen() const { return popup_ && popup_->get_visible(); }
    void openList();
    void closeList();
    // The highlighted row of the open list, or -1.
    int selectedIndex() const;
    // Moves the highlight by `delta` rows (opening the list) and shows that
    // entry in the field.
    void moveSelection(int delta);
    // Picks the entry at `index` as a click in the list does.
    void pick(int index);

    // Whether typing opens the list (a pane's box, where the list shows
    // where the typed text falls). Off, the list opens from the arrow button
    // or Alt+Down only, as a toolkit combo box's does: a list dropped over
    // the fields below would take the click meant for them.
    void setListOpensOnTyping(bool opens) { listOpensOnTyping_ = opens; }

    // Entries the list offers after the typed history (the searcher boxes'
    // well-known engines).
    void setSuggestions(std::vector<std::string> suggestions);

    // Enter in the field.
    std::function<void()> onEnter;
    // Escape: the list has closed; the box shows the page's address again.
    std::function<void()> onEscape;
    // An entry chosen from the list (the list has closed by then).
    std::function<void(const std::string&)> onPick;

  private:
    void buildPopup();
    void positionPopup();
    bool onKeyPress(GdkEventKey* event);
    void onTextChanged();
    void select(int index, bool showInField);
    // The history's rows, then the suggestions'.
    int count() const { return static_cast<int>(model_.entries().size() + suggestions_.size()); }
    std::string rowText(int row) const;
    int visibleRows() const;
    // Shows the rows from `top` on (moved into range) and the highlight.
    void showRowsFrom(int top);
    void onHistoryChanged();
    bool onListScroll(GdkEventScroll* event);

    struct RowColumns : Gtk::TreeModelColumnRecord {
        Gtk::TreeModelColumn<Glib::ustring> text;
        RowColumns() { add(text); }
    };

    HistoryModel& model_;
    bool listOpensOnTyping_ = true;
    std::vector<std::string> suggestions_;
    Gtk::Entry entry_;
    Gtk::Button arrow_;
    std::unique_ptr<Gtk::Window> popup_;
    Gtk::TreeView* view_ = nullptr;
    Gtk::Scrollbar* scrollbar_ = nullptr;
    RowColumns rowColumns_;
    // The rows on show: entries top_ .. top_ + visibleRows() - 1.
    Glib::RefPtr<Gtk::ListStore> rows_;
    Glib::RefPtr<Gtk::Adjustment> position_;
    int top_ = 0;
    // The highlighted entry of the whole list, or -1.
    int selected_ = -1;
    bool settingText_ = false;
    bool scrolling_ = false;
    std::vector<sigc::connection> connections_;
};

}  // namespace tp
