#include "pane/HistoryModel.h"

#include <gtk/gtk.h>

namespace tp {

namespace {
struct Columns : Gtk::TreeModelColumnRecord {
    Columns() { add(text); }
    Gtk::TreeModelColumn<Glib::ustring> text;
};
Columns& columns() {
    static Columns c;
    return c;
}
}  // namespace

const Gtk::TreeModelColumn<Glib::ustring>& HistoryModel::textColumn() { return columns().text; }

HistoryModel::HistoryModel() : store_(Gtk::ListStore::create(columns())) {}

void HistoryModel::assign(std::vector<std::string> entries) {
    history_.assign(std::move(entries));
    store_->clear();
    // Straight to the C store: a hundred thousand rows go in a few
    // milliseconds this way, far slower through the wrappers.
    GtkListStore* raw = store_->gobj();
    for (const std::string& e : history_.entries())
        gtk_list_store_insert_with_values(raw, nullptr, -1, 0, e.c_str(), -1);
}

std::size_t HistoryModel::add(const std::string& entry) {
    const std::size_t at = history_.add(entry);
    gtk_list_store_insert_with_values(store_->gobj(), nullptr, static_cast<int>(at), 0,
                                      history_.entries()[at].c_str(), -1);
    return at;
}

void HistoryModel::clear() {
    history_.clear();
    store_->clear();
}

}  // namespace tp
