#include "pane/HistoryModel.h"

#include <gtk/gtk.h>

#include <iostream>

#include "pane/HistoryFileWriter.h"
#include "platform/Dialogs.h"

namespace tp {

namespace {

// A flat GtkTreeModel whose rows are the entries of a TypedHistory. An iter
// holds the row index; the stamp changes whenever rows come or go, which
// makes older iters invalid as the interface requires.
struct EntryList {
    GObject parent;
    const TypedHistory* history;
    gint stamp;
};
struct EntryListClass {
    GObjectClass parent;
};

void entryListInterface(GtkTreeModelIface* iface);

G_DEFINE_TYPE_WITH_CODE(EntryList, entry_list, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, entryListInterface))

void entry_list_class_init(EntryListClass*) {}
void entry_list_init(EntryList* self) {
    self->history = nullptr;
    self->stamp = g_random_int();
}

EntryList* self(GtkTreeModel* model) { return reinterpret_cast<EntryList*>(model); }
gint rows(GtkTreeModel* model) {
    const TypedHistory* history = self(model)->history;
    return history ? static_cast<gint>(history->size()) : 0;
}

gboolean setIter(GtkTreeModel* model, GtkTreeIter* iter, gint index) {
    if (index < 0 || index >= rows(model)) {
        iter->stamp = 0;
        return FALSE;
    }
    iter->stamp = self(model)->stamp;
    iter->user_data = GINT_TO_POINTER(index);
    return TRUE;
}
gint indexOf(GtkTreeIter* iter) { return GPOINTER_TO_INT(iter->user_data); }

void entryListInterface(GtkTreeModelIface* iface) {
    iface->get_flags = [](GtkTreeModel*) { return GtkTreeModelFlags(GTK_TREE_MODEL_LIST_ONLY); };
    iface->get_n_columns = [](GtkTreeModel*) { return 1; };
    iface->get_column_type = [](GtkTreeModel*, gint) { return G_TYPE_STRING; };
    iface->get_iter = [](GtkTreeModel* m, GtkTreeIter* iter, GtkTreePath* path) {
        return gtk_tree_path_get_depth(path) == 1
                   ? setIter(m, iter, gtk_tree_path_get_indices(path)[0])
                   : FALSE;
    };
    iface->get_path = [](GtkTreeModel*, GtkTreeIter* iter) {
        return gtk_tree_path_new_from_indices(indexOf(iter), -1);
    };
    iface->get_value = [](GtkTreeModel* m, GtkTreeIter* iter, gint, GValue* value) {
        g_value_init(value, G_TYPE_STRING);
        const gint i = indexOf(iter);
        if (i >= 0 && i < rows(m))
            g_value_set_string(value,
                               self(m)->history->entries().cString(static_cast<std::size_t>(i)));
    };
    iface->iter_next = [](GtkTreeModel* m, GtkTreeIter* iter) {
        return setIter(m, iter, indexOf(iter) + 1);
    };
    iface->iter_previous = [](GtkTreeModel* m, GtkTreeIter* iter) {
        return setIter(m, iter, indexOf(iter) - 1);
    };
    iface->iter_children = [](GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent) {
        return parent ? FALSE : setIter(m, iter, 0);
    };
    iface->iter_has_child = [](GtkTreeModel*, GtkTreeIter*) { return FALSE; };
    iface->iter_n_children = [](GtkTreeModel* m, GtkTreeIter* iter) { return iter ? 0 : rows(m); };
    iface->iter_nth_child = [](GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
        return parent ? FALSE : setIter(m, iter, n);
    };
    iface->iter_parent = [](GtkTreeModel*, GtkTreeIter*, GtkTreeIter*) { return FALSE; };
}

// Views only need row signals when there are views; a bulk load before the
// first list is shown sends none.
bool anyoneListening(GObject* model, const char* signal) {
    return g_signal_has_handler_pending(model, g_signal_lookup(signal, GTK_TYPE_TREE_MODEL), 0,
                                        FALSE);
}

void announceInserted(GObject* raw, gint index) {
    GtkTreeModel* model = GTK_TREE_MODEL(raw);
    GtkTreeIter iter;
    setIter(model, &iter, index);
    GtkTreePath* path = gtk_tree_path_new_from_indices(index, -1);
    gtk_tree_model_row_inserted(model, path, &iter);
    gtk_tree_path_free(path);
}

void announceDeleted(GObject* raw, gint count) {
    // Deleting the first row again and again, as a list store does when it
    // is cleared from the front.
    GtkTreePath* path = gtk_tree_path_new_from_indices(0, -1);
    for (gint i = 0; i < count; ++i) gtk_tree_model_row_deleted(GTK_TREE_MODEL(raw), path);
    gtk_tree_path_free(path);
}

}  // namespace

HistoryModel::HistoryModel() {
    auto* list = static_cast<EntryList*>(g_object_new(entry_list_get_type(), nullptr));
    list->history = &history_;
    raw_ = G_OBJECT(list);
    treeModel_ = Glib::wrap(GTK_TREE_MODEL(raw_), true);
    lateFailure_.connect([this] {
        for (int n = lateFailures_.exchange(0); n > 0; --n)
            showErrorBox("Cannot create file " + writerPath_);
    });
}

HistoryModel::~HistoryModel() {
    // Every address recorded reaches the file before the program ends.
    writer_.reset();
    if (lateFailures_ > 0) std::cerr << "Cannot create file " << writerPath_ << std::endl;
    // Views may outlive us for a moment; they must find an empty list, not
    // a dangling one.
    reinterpret_cast<EntryList*>(raw_)->history = nullptr;
    treeModel_.reset();
    g_object_unref(raw_);
}

void HistoryModel::assign(TypedHistory loaded) {
    const gint before = static_cast<gint>(history_.size());
    history_.clear();
    auto* list = reinterpret_cast<EntryList*>(raw_);
    ++list->stamp;
    if (before > 0 && anyoneListening(raw_, "row-deleted")) announceDeleted(raw_, before);
    history_ = std::move(loaded);
    ++list->stamp;
    // Views only need row signals when there are views; a load before the
    // first list is shown sends none.
    if (anyoneListening(raw_, "row-inserted"))
        for (gint i = 0; i < static_cast<gint>(history_.size()); ++i) announceInserted(raw_, i);
    changed_.emit();
}

void HistoryModel::assign(const std::vector<std::string>& entries) {
    TypedHistory loaded;
    loaded.assign(entries);
    assign(std::move(loaded));
}

std::size_t HistoryModel::add(std::string_view entry) {
    const std::size_t at = history_.add(entry);
    ++reinterpret_cast<EntryList*>(raw_)->stamp;
    announceInserted(raw_, static_cast<gint>(at));
    changed_.emit();
    return at;
}

void HistoryModel::clear() {
    const gint count = static_cast<gint>(history_.size());
    history_.clear();
    ++reinterpret_cast<EntryList*>(raw_)->stamp;
    if (count > 0 && anyoneListening(raw_, "row-deleted")) announceDeleted(raw_, count);
    changed_.emit();
}

bool HistoryModel::save(const std::string& path) {
    if (!writer_ || writer_->path() != path) {
        writer_.reset();
        writerPath_ = path;
        writer_ = std::make_unique<HistoryFileWriter>(path);
        writer_->onLateFailure = [this] {
            ++lateFailures_;
            lateFailure_.emit();
        };
    }
    return writer_->save(history_);
}

void HistoryModel::finishSaving() {
    if (writer_) writer_->finish();
}

}  // namespace tp
