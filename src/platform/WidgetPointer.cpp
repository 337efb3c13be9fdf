#include "platform/WidgetPointer.h"

namespace tp {

namespace {

// The window through which `box` receives the mouse: its own when it has a
// visible one, otherwise its input-only child of the parent's window.
GdkWindow* inputWindowOf(Gtk::EventBox& box) {
    GdkWindow* window = box.gobj() ? gtk_widget_get_window(GTK_WIDGET(box.gobj())) : nullptr;
    if (!window || box.get_visible_window()) return window;
    for (GList* l = gdk_window_peek_children(window); l; l = l->next) {
        gpointer owner = nullptr;
        gdk_window_get_user_data(GDK_WINDOW(l->data), &owner);
        if (owner == box.gobj()) return GDK_WINDOW(l->data);
    }
    return nullptr;
}

}  // namespace

void setPointer(Gtk::EventBox& box, Gdk::CursorType type) {
    auto apply = [&box, type] {
        if (GdkWindow* input = inputWindowOf(box)) {
            auto cursor = Gdk::Cursor::create(box.get_display(), type);
            gdk_window_set_cursor(input, cursor->gobj());
        }
    };
    // The handler runs after the box's own realization, which makes the
    // input window.
    box.signal_realize().connect(apply);
    if (box.get_realized()) apply();
}

GdkCursor* pointerOf(Gtk::EventBox& box) {
    GdkWindow* input = inputWindowOf(box);
    return input ? gdk_window_get_cursor(input) : nullptr;
}

}  // namespace tp
