#pragma once

#include <gtkmm/treemodel.h>

#include <string>
#include <vector>

#include "pane/HistoryModel.h"

namespace tp {

// The typed history followed by a fixed list of suggestions, as one list
// model (column 0, text) for a drop-down list. The history's entries are
// read in place and its changes reach the views; the suggestions come after
// them, whatever the history holds.
class ChoiceList {
  public:
    ChoiceList(HistoryModel& history, std::vector<std::string> suggestions);
    ~ChoiceList();
    ChoiceList(const ChoiceList&) = delete;
    ChoiceList& operator=(const ChoiceList&) = delete;

    std::size_t size() const;
    const std::string& at(std::size_t row) const;
    Glib::RefPtr<Gtk::TreeModel> treeModel() const { return treeModel_; }

  private:
    HistoryModel& history_;
    std::vector<std::string> suggestions_;
    struct _GObject* raw_ = nullptr;
    Glib::RefPtr<Gtk::TreeModel> treeModel_;
    std::vector<sigc::connection> connections_;
};

}  // namespace tp
