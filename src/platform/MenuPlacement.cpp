/*
 * Pops up a menu at the pointer for a mouse-button event, else below the anchor if it is mapped,
 * else at the pointer.
 */
#include "platform/MenuPlacement.h"

namespace tp {

void popUpMenuFor(Gtk::Menu& menu, Gtk::Widget& anchor) {
    GdkEvent* trigger = gtk_get_current_event();
    const bool byPointer =
        trigger && (trigger->type == GDK_BUTTON_PRESS || trigger->type == GDK_BUTTON_RELEASE ||
                    trigger->type == GDK_2BUTTON_PRESS);
    if (byPointer)
        menu.popup_at_pointer(trigger);
    else if (anchor.get_mapped())
        menu.popup_at_widget(&anchor, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, trigger);
    else
        menu.popup_at_pointer(trigger);
    // gtk_get_current_event returns a copy that the caller must free.
    if (trigger) gdk_event_free(trigger);
}

}  // namespace tp
