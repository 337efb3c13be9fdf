#pragma once

#include <gtkmm.h>

namespace tp {

// Opens `menu` where the user's action points: at the pointer for a mouse
// click, under `anchor` when a key (or nothing at all) asked for it, so a
// keyboard user finds the menu by the control they were on.
void popUpMenuFor(Gtk::Menu& menu, Gtk::Widget& anchor);

}  // namespace tp
