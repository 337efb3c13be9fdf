#pragma once

#include <gtkmm.h>

namespace tp {

// Opens `menu` where the user's action points: at the pointer for a mouse
// click, under `anchor` when a key (or nothing at all) asked for it, so a
// keyboard user finds the menu by the control they were on.
void popUpMenuFor(Gtk::Menu& menu, Gtk::Widget& anchor);

// A row of controls whose Tab order follows the screen, left to right,
// whatever their vertical centres are: the toolkit's own order goes by
// height first, so a control one pixel higher would jump the queue.
class ScreenOrderBox : public Gtk::Box {
  public:
    using Gtk::Box::Box;

  protected:
    bool on_focus(Gtk::DirectionType direction) override;
};

}  // namespace tp
