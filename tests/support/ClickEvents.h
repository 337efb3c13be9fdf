#pragma once
// Pointer clicks for the tests, sent through the toolkit's own dispatch as the
// X server's events go: to the innermost window under the point, from where
// the toolkit hands the click on up the widgets that do not take it.
#include <gtkmm.h>

namespace tp::test {

// Presses and lets go `button` over the middle of `w` (which must be shown).
void clickMiddleOf(Gtk::Widget& w, guint button = 1);

}  // namespace tp::test
