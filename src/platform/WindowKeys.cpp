/*
 * Hides the window on Escape; the handler is connected before the default one, so Escape is used
 * up first.
 */
#include "platform/WindowKeys.h"

#include <gtkmm.h>

namespace tp {

void closeOnEscape(Gtk::Window& window) {
    window.signal_key_press_event().connect(
        [&window](GdkEventKey* e) {
            if (e->keyval != GDK_KEY_Escape) return false;
            window.hide();
            return true;
        },
        false);
}

}  // namespace tp
