#pragma once
// Pointer clicks for the tests, sent through the toolkit's own dispatch
// (gtk_main_do_event) to the innermost window under the point, as the X
// server's events arrive: grabs, gestures, focus and the window's handlers
// all see them, and a control is pressed only where it is drawn. Unlike
// XTest, nothing is shared with other programs on the display, so tests
// running side by side cannot move each other's pointer.
#include <gtkmm.h>

namespace tp::test {

// The steps of a click or a drag, at (x, y) in `widget`'s coordinates; false
// when the widget is not on the screen. Between a press and its release every
// event goes to the window that took the press, as the X server's implicit
// grab sends them, so a drag may leave the widget it started on.
bool pressAt(Gtk::Widget& widget, int x, int y, guint button = 1);
bool moveTo(Gtk::Widget& widget, int x, int y);
bool releaseAt(Gtk::Widget& widget, int x, int y, guint button = 1);

// Press and release `button` at (x, y) in `widget`'s coordinates; false when
// the widget is not on the screen there.
bool clickAt(Gtk::Widget& widget, int x, int y, guint button = 1);
// The same at the middle of the widget.
bool clickWidget(Gtk::Widget& widget, guint button = 1);
// A click on a tree view's row, in the middle of its cell in `column`.
bool clickRow(Gtk::TreeView& tree, const Gtk::TreeModel::Path& path, int column = 0);

}  // namespace tp::test
