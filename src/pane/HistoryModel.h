#pragma once

#include <gtkmm/treemodel.h>

#include <string>
#include <vector>

#include "pane/TypedHistory.h"

namespace tp {

// The typed history as the address boxes show it: the sorted entries, seen
// by the list views through a tree model that reads them in place. Boxes
// that share one model show the same list by construction, and loading a
// hundred thousand entries copies nothing into the toolkit.
class HistoryModel {
public:
    HistoryModel();
    ~HistoryModel();
    HistoryModel(const HistoryModel&) = delete;
    HistoryModel& operator=(const HistoryModel&) = delete;

    const TypedHistory& history() const { return history_; }
    const std::vector<std::string>& entries() const { return history_.entries(); }
    // A list model with one text column (column 0) over the entries.
    Glib::RefPtr<Gtk::TreeModel> treeModel() const { return treeModel_; }

    void assign(std::vector<std::string> entries);
    std::size_t add(const std::string& entry);
    void clear();

private:
    TypedHistory history_;
    struct _GObject* raw_ = nullptr;
    Glib::RefPtr<Gtk::TreeModel> treeModel_;
};

}  // namespace tp
