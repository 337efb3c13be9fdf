#pragma once

#include <gtkmm/liststore.h>

#include <string>
#include <vector>

#include "pane/TypedHistory.h"

namespace tp {

// The typed history as the address boxes show it: the sorted entries and a
// list store that mirrors them row for row. Boxes that share one model show
// the same list by construction.
class HistoryModel {
public:
    HistoryModel();

    const TypedHistory& history() const { return history_; }
    const std::vector<std::string>& entries() const { return history_.entries(); }
    Glib::RefPtr<Gtk::ListStore> store() const { return store_; }
    // The store's only column: the entry text.
    static const Gtk::TreeModelColumn<Glib::ustring>& textColumn();

    void assign(std::vector<std::string> entries);
    std::size_t add(const std::string& entry);
    void clear();

private:
    TypedHistory history_;
    Glib::RefPtr<Gtk::ListStore> store_;
};

}  // namespace tp
