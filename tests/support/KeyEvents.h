#pragma once
// Key events for the tests, sent through the toolkit's own dispatch to a
// window as the X server's events go, with the key's hardware code so that
// layout-dependent keys (Shift+1) resolve as on a keyboard.
#include <gtkmm.h>

namespace tp::test {

void sendKeyEvent(Gtk::Window& window, guint keyval, unsigned state, GdkEventType type);

inline void pressKey(Gtk::Window& window, guint keyval, unsigned state = 0) {
    sendKeyEvent(window, keyval, state, GDK_KEY_PRESS);
}

// Pressed and let go.
inline void typeKey(Gtk::Window& window, guint keyval, unsigned state = 0) {
    sendKeyEvent(window, keyval, state, GDK_KEY_PRESS);
    sendKeyEvent(window, keyval, state, GDK_KEY_RELEASE);
}

constexpr unsigned kCtrl = GDK_CONTROL_MASK, kShift = GDK_SHIFT_MASK, kAlt = GDK_MOD1_MASK;

}  // namespace tp::test
