#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "pane/ChoiceList.h"
#include "pane/HistoryModel.h"

namespace tp {

// An address field with a drop-down list of the typed history. The list is a
// list view in a popup of its own over the shared history model, so that a
// history of a hundred thousand addresses opens at once and typing never
// waits for it. The field keeps the keyboard while the list is open.
class AddressBox : public Gtk::Box {
public:
    AddressBox(const std::string& name, HistoryModel& model);
    ~AddressBox() override;

    Gtk::Entry& entry() { return entry_; }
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
    std::size_t rowCount() const { return model_.entries().size() + suggestions_.size(); }
    const std::string& rowText(std::size_t row) const {
        const auto& entries = model_.entries();
        return row < entries.size() ? entries[row] : suggestions_[row - entries.size()];
    }

    HistoryModel& model_;
    std::vector<std::string> suggestions_;
    // Made with the list, so the history's changes cost nothing until then.
    std::unique_ptr<ChoiceList> choices_;
    Gtk::Entry entry_;
    Gtk::Button arrow_;
    std::unique_ptr<Gtk::Window> popup_;
    Gtk::ScrolledWindow* scroller_ = nullptr;
    Gtk::TreeView* view_ = nullptr;
    bool settingText_ = false;
    std::vector<sigc::connection> connections_;
};

}  // namespace tp
