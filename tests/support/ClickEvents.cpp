/*
 * Clicks a widget by sending a synthetic press and release through gtk_main_do_event, the same
 * dispatch that real pointer events take. clickMiddleOf turns the widget's centre into toplevel
 * coordinates. innermostAt walks down to the deepest visible child window under that point and
 * converts the point into that window's coordinates. sendButtonEvent then builds each event with
 * root coordinates and the default seat's pointer as device.
 */
#include "ClickEvents.h"

namespace tp::test {

namespace {

// The innermost visible window under (x, y) of `window`, and the point in it.
GdkWindow* innermostAt(GdkWindow* window, int& x, int& y) {
    // Each pass goes one level deeper and ends when no visible child holds the point; e.g. (30,
    // 40) over a child at (10, 10) of size 50x50 becomes (20, 30) in that child.
    for (;;) {
        GdkWindow* inside = nullptr;
        // Children are listed topmost first.
        for (GList* l = gdk_window_peek_children(window); l; l = l->next) {
            auto* child = GDK_WINDOW(l->data);
            if (!gdk_window_is_visible(child)) continue;
            int cx = 0, cy = 0;
            gdk_window_get_position(child, &cx, &cy);
            // Bounds are half-open, so a point on a child's right or bottom edge falls outside it.
            if (x >= cx && y >= cy && x < cx + gdk_window_get_width(child) &&
                y < cy + gdk_window_get_height(child)) {
                inside = child;
                x -= cx;
                y -= cy;
                // The first hit is the topmost child, so lower siblings it covers are never
                // chosen.
                break;
            }
        }
        if (!inside) return window;
        window = inside;
    }
}

void sendButtonEvent(GdkWindow* window, GdkEventType type, int x, int y, guint button) {
    GdkEvent* e = gdk_event_new(type);
    e->button.window = GDK_WINDOW(g_object_ref(window));
    e->button.x = x;
    e->button.y = y;
    int ox = 0, oy = 0;
    gdk_window_get_origin(window, &ox, &oy);
    e->button.x_root = ox + x;
    e->button.y_root = oy + y;
    e->button.button = button;
    e->button.time = GDK_CURRENT_TIME;
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    gdk_event_set_device(e, pointer);
    gdk_event_set_source_device(e, pointer);
    // A release reports the button still held, as real releases do: button 1 gives
    // GDK_BUTTON1_MASK, button 3 gives that mask shifted by 2, which is GDK_BUTTON3_MASK.
    if (type == GDK_BUTTON_RELEASE) e->button.state = GDK_BUTTON1_MASK << (button - 1);
    gtk_main_do_event(e);
    gdk_event_free(e);
}

}  // namespace

void clickMiddleOf(Gtk::Widget& w, guint button) {
    GtkWidget* top = gtk_widget_get_toplevel(w.gobj());
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(w.gobj(), top, w.get_allocated_width() / 2,
                                     w.get_allocated_height() / 2, &x, &y);
    // x and y arrive in toplevel coordinates and come back in target's coordinates.
    GdkWindow* target = innermostAt(gtk_widget_get_window(top), x, y);
    sendButtonEvent(target, GDK_BUTTON_PRESS, x, y, button);
    sendButtonEvent(target, GDK_BUTTON_RELEASE, x, y, button);
}

}  // namespace tp::test
