#pragma once

#include <gtkmm/eventbox.h>

namespace tp {

// The pointer shown over `box` from its realization on. An event box without
// a window of its own catches the mouse through an input-only window; the
// pointer belongs on that one, not on the parent's window that get_window()
// returns, or it would spread over the whole parent.
void setPointer(Gtk::EventBox& box, Gdk::CursorType type);
// The pointer over `box` now; NULL while it has none (or is not realized).
GdkCursor* pointerOf(Gtk::EventBox& box);

}  // namespace tp
