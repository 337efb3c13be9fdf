/*
 * Presents the typed history followed by the fixed suggestions as one flat GtkTreeModel, built as
 * a small GObject type whose interface functions read rows only through ChoiceList::size and at.
 * The constructor makes that object, points it back at the list and wraps it once for gtkmm, then
 * forwards each row inserted into or deleted from the history model under the same path, bumping
 * the stamp first so older iters stop matching. The destructor disconnects those handlers and
 * detaches the object from the list before dropping its references.
 */
#include "pane/ChoiceList.h"

#include <gtk/gtk.h>
#include <gtkmm/treepath.h>

namespace tp {

namespace {

// A flat GtkTreeModel over a ChoiceList. An iter holds the row index; the
// stamp changes whenever rows come or go, which makes older iters invalid.
struct ChoiceRows {
    GObject parent;
    // Null once the ChoiceList is gone, so every row count then reads zero.
    const ChoiceList* list;
    gint stamp;
};
struct ChoiceRowsClass {
    GObjectClass parent;
};

void choiceRowsInterface(GtkTreeModelIface* iface);

G_DEFINE_TYPE_WITH_CODE(ChoiceRows, choice_rows, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, choiceRowsInterface))

void choice_rows_class_init(ChoiceRowsClass*) {}
void choice_rows_init(ChoiceRows* self) {
    self->list = nullptr;
    // Starts at a random value; setIter copies it into each valid iter, and every row change
    // increments it.
    self->stamp = g_random_int();
}

// Valid because the GObject header is the struct's first member.
ChoiceRows* self(GtkTreeModel* model) { return reinterpret_cast<ChoiceRows*>(model); }
gint rows(GtkTreeModel* model) {
    const ChoiceList* list = self(model)->list;
    return list ? static_cast<gint>(list->size()) : 0;
}

// Fills `iter` for row `index`, or gives it stamp 0 and returns FALSE when the index is outside 0
// .. size - 1; iter_next and iter_previous rely on this to stop at the ends, e.g. iter_next from
// the last of 5 rows asks for index 5 and gets FALSE.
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

void choiceRowsInterface(GtkTreeModelIface* iface) {
    iface->get_flags = [](GtkTreeModel*) { return GtkTreeModelFlags(GTK_TREE_MODEL_LIST_ONLY); };
    iface->get_n_columns = [](GtkTreeModel*) { return 1; };
    iface->get_column_type = [](GtkTreeModel*, gint) { return G_TYPE_STRING; };
    // Only depth-one paths name rows in a flat list.
    iface->get_iter = [](GtkTreeModel* m, GtkTreeIter* iter, GtkTreePath* path) {
        return gtk_tree_path_get_depth(path) == 1
                   ? setIter(m, iter, gtk_tree_path_get_indices(path)[0])
                   : FALSE;
    };
    iface->get_path = [](GtkTreeModel*, GtkTreeIter* iter) {
        return gtk_tree_path_new_from_indices(indexOf(iter), -1);
    };
    // The value is always initialised as a string; for an out-of-range row or a detached list it
    // is left empty.
    iface->get_value = [](GtkTreeModel* m, GtkTreeIter* iter, gint, GValue* value) {
        g_value_init(value, G_TYPE_STRING);
        const gint i = indexOf(iter);
        if (i >= 0 && i < rows(m)) g_value_set_string(value, self(m)->list->at(i).c_str());
    };
    iface->iter_next = [](GtkTreeModel* m, GtkTreeIter* iter) {
        return setIter(m, iter, indexOf(iter) + 1);
    };
    iface->iter_previous = [](GtkTreeModel* m, GtkTreeIter* iter) {
        return setIter(m, iter, indexOf(iter) - 1);
    };
    // Only the root has children, so a non-null parent never has any.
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

}  // namespace

ChoiceList::ChoiceList(HistoryModel& history, std::vector<std::string> suggestions)
    : history_(history), suggestions_(std::move(suggestions)) {
    auto* rowsObject = static_cast<ChoiceRows*>(g_object_new(choice_rows_get_type(), nullptr));
    rowsObject->list = this;
    raw_ = G_OBJECT(rowsObject);
    // Passing true adds a reference for the wrapper; the one from g_object_new stays with raw_ and
    // is released in the destructor.
    treeModel_ = Glib::wrap(GTK_TREE_MODEL(raw_), true);
    // The history's rows come first, so its row numbers are ours: its
    // changes are passed on as they come.
    auto source = history_.treeModel();
    connections_.push_back(source->signal_row_inserted().connect(
        [this](const Gtk::TreeModel::Path& path, const Gtk::TreeModel::iterator&) {
            auto* rowsObject = reinterpret_cast<ChoiceRows*>(raw_);
            ++rowsObject->stamp;
            GtkTreeIter iter;
            // When the row cannot be made valid no insertion is announced.
            if (setIter(GTK_TREE_MODEL(raw_), &iter, path[0]))
                gtk_tree_model_row_inserted(GTK_TREE_MODEL(raw_),
                                            const_cast<GtkTreePath*>(path.gobj()), &iter);
        }));
    connections_.push_back(
        source->signal_row_deleted().connect([this](const Gtk::TreeModel::Path& path) {
            ++reinterpret_cast<ChoiceRows*>(raw_)->stamp;
            gtk_tree_model_row_deleted(GTK_TREE_MODEL(raw_), const_cast<GtkTreePath*>(path.gobj()));
        }));
}

ChoiceList::~ChoiceList() {
    for (auto& c : connections_) c.disconnect();
    // Views may outlive us for a moment; they must find no rows.
    reinterpret_cast<ChoiceRows*>(raw_)->list = nullptr;
    // The wrapper's reference goes first, then the object's own.
    treeModel_.reset();
    g_object_unref(raw_);
}

std::size_t ChoiceList::size() const { return history_.entries().size() + suggestions_.size(); }

// With 3 history entries, row 4 is suggestions_.at(1); a row past both throws std::out_of_range.
const std::string& ChoiceList::at(std::size_t row) const {
    const auto& entries = history_.entries();
    return row < entries.size() ? entries[row] : suggestions_.at(row - entries.size());
}

}  // namespace tp
