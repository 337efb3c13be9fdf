#include "PointerEvents.h"

namespace tp::test {

namespace {

// The innermost visible window under (x, y), given in `window`'s
// coordinates, which become that window's. Children come topmost first.
GdkWindow* innermostAt(GdkWindow* window, int& x, int& y) {
    for (GList* l = gdk_window_peek_children(window); l; l = l->next) {
        GdkWindow* child = GDK_WINDOW(l->data);
        if (!gdk_window_is_visible(child)) continue;
        int cx = 0, cy = 0;
        gdk_window_get_position(child, &cx, &cy);
        if (x >= cx && y >= cy && x < cx + gdk_window_get_width(child) &&
            y < cy + gdk_window_get_height(child)) {
            x -= cx;
            y -= cy;
            return innermostAt(child, x, y);
        }
    }
    return window;
}

// Where and when a pointer event happens, for motion and button events alike.
template <typename Event>
void place(Event& e, GdkWindow* window, int x, int y, guint32 time) {
    e.window = GDK_WINDOW(g_object_ref(window));
    e.time = time;
    e.x = x;
    e.y = y;
    int ox = 0, oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    e.x_root = ox + x;
    e.y_root = oy + y;
}

// From the seat's pointer, through the toolkit's dispatch; then freed.
void dispatch(GdkEvent* e) {
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    gdk_event_set_device(e, pointer);
    gdk_event_set_source_device(e, pointer);
    gtk_main_do_event(e);
    gdk_event_free(e);
}

void dispatchMotion(GdkWindow* window, int x, int y, guint32 time) {
    GdkEvent* e = gdk_event_new(GDK_MOTION_NOTIFY);
    place(e->motion, window, x, y, time);
    dispatch(e);
}

void dispatchButton(GdkWindow* window, GdkEventType type, int x, int y, guint button,
                    guint32 time) {
    GdkEvent* e = gdk_event_new(type);
    place(e->button, window, x, y, time);
    e->button.button = button;
    if (type == GDK_BUTTON_RELEASE) e->button.state = GDK_BUTTON1_MASK << (button - 1);
    dispatch(e);
}

}  // namespace

bool clickAt(Gtk::Widget& widget, int x, int y, guint button) {
    Gtk::Widget* top = widget.get_toplevel();
    if (!top || !top->get_realized() || !widget.get_is_drawable()) return false;
    int tx = 0, ty = 0;
    if (!widget.translate_coordinates(*top, x, y, tx, ty)) return false;
    GdkWindow* window = innermostAt(top->get_window()->gobj(), tx, ty);
    // Clicks far apart in time, so that two in a row never make a double
    // click.
    static guint32 time = 1;
    time += 10000;
    // The pointer arrives first: some controls light up what lies under it
    // (a tree's expander arrow) and act only on what is lit.
    dispatchMotion(window, tx, ty, time - 100);
    dispatchButton(window, GDK_BUTTON_PRESS, tx, ty, button, time);
    dispatchButton(window, GDK_BUTTON_RELEASE, tx, ty, button, time + 50);
    return true;
}

bool clickWidget(Gtk::Widget& widget, guint button) {
    return clickAt(widget, widget.get_allocated_width() / 2, widget.get_allocated_height() / 2,
                   button);
}

bool clickRow(Gtk::TreeView& tree, const Gtk::TreeModel::Path& path, int column) {
    Gdk::Rectangle cell;
    tree.get_cell_area(path, *tree.get_column(column), cell);
    if (cell.get_height() <= 0) return false;
    int wx = 0, wy = 0;
    tree.convert_bin_window_to_widget_coords(cell.get_x() + cell.get_width() / 2,
                                             cell.get_y() + cell.get_height() / 2, wx, wy);
    return clickAt(tree, wx, wy);
}

}  // namespace tp::test
