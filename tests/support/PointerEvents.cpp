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

// Clicks far apart in time, so that two in a row never make a double click.
guint32 nextTime(guint32 step) {
    static guint32 time = 1;
    time += step;
    return time;
}

// While a button is held, the X server sends every pointer event to the
// window that took the press (its implicit grab); so do these.
GdkWindow* held = nullptr;

// The window under (x, y) of `widget` and the point in its coordinates, or
// the held window with the point in its coordinates.
GdkWindow* target(Gtk::Widget& widget, int x, int y, int& wx, int& wy) {
    Gtk::Widget* top = widget.get_toplevel();
    if (!top || !top->get_realized() || !widget.get_is_drawable()) return nullptr;
    int tx = 0, ty = 0;
    if (!widget.translate_coordinates(*top, x, y, tx, ty)) return nullptr;
    if (!held) {
        wx = tx;
        wy = ty;
        return innermostAt(top->get_window()->gobj(), wx, wy);
    }
    int topX = 0, topY = 0, heldX = 0, heldY = 0;
    gdk_window_get_origin(top->get_window()->gobj(), &topX, &topY);
    gdk_window_get_origin(held, &heldX, &heldY);
    wx = topX + tx - heldX;
    wy = topY + ty - heldY;
    return held;
}

}  // namespace

bool pressAt(Gtk::Widget& widget, int x, int y, guint button) {
    int wx = 0, wy = 0;
    GdkWindow* window = target(widget, x, y, wx, wy);
    if (!window) return false;
    const guint32 time = nextTime(10000);
    // The pointer arrives first: some controls light up what lies under it
    // (a tree's expander arrow) and act only on what is lit.
    dispatchMotion(window, wx, wy, time - 100);
    held = GDK_WINDOW(g_object_ref(window));
    dispatchButton(window, GDK_BUTTON_PRESS, wx, wy, button, time);
    return true;
}

bool moveTo(Gtk::Widget& widget, int x, int y) {
    int wx = 0, wy = 0;
    GdkWindow* window = target(widget, x, y, wx, wy);
    if (!window) return false;
    dispatchMotion(window, wx, wy, nextTime(50));
    return true;
}

bool releaseAt(Gtk::Widget& widget, int x, int y, guint button) {
    int wx = 0, wy = 0;
    GdkWindow* window = target(widget, x, y, wx, wy);
    if (!window) return false;
    dispatchButton(window, GDK_BUTTON_RELEASE, wx, wy, button, nextTime(50));
    if (held) g_object_unref(held);
    held = nullptr;
    return true;
}

bool clickAt(Gtk::Widget& widget, int x, int y, guint button) {
    return pressAt(widget, x, y, button) && releaseAt(widget, x, y, button);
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
