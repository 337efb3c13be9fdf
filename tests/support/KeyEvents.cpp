/*
 * Builds one key event on the window's GdkWindow and adds the first hardware keycode the keymap
 * lists for keyval, then dispatches it through gtk_main_do_event.
 */
#include "KeyEvents.h"

namespace tp::test {

void sendKeyEvent(Gtk::Window& window, guint keyval, unsigned state, GdkEventType type) {
    GdkEvent* e = gdk_event_new(type);
    e->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
    e->key.keyval = keyval;
    e->key.state = state;
    e->key.time = GDK_CURRENT_TIME;
    GdkKeymapKey* keys = nullptr;
    gint n = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                          keyval, &keys, &n) &&
        n > 0)
        e->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    // Freed on both paths.
    g_free(keys);
    gdk_event_set_device(
        e, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(e);
    gdk_event_free(e);
}

}  // namespace tp::test
