/*
 * Finds a named widget with a depth-first walk of the GTK tree, using gtk_container_forall so that
 * internal children are searched too.
 */
#include "platform/WidgetLookup.h"

#include <gtk/gtk.h>

namespace tp {

namespace {
struct Search {
    const std::string* name;
    GtkWidget* found;
};

void visit(GtkWidget* w, gpointer data) {
    auto* s = static_cast<Search*>(data);
    // Once a match is stored, every later visit returns at once, so the first match in depth-first
    // order wins.
    if (s->found) return;
    if (*s->name == gtk_widget_get_name(w)) {
        s->found = w;
        return;
    }
    if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), visit, data);
}
}  // namespace

Gtk::Widget* findWidget(Gtk::Widget& root, const std::string& name) {
    Search s{&name, nullptr};
    visit(root.gobj(), &s);
    return s.found ? Glib::wrap(s.found) : nullptr;
}

}  // namespace tp
