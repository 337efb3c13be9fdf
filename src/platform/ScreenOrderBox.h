#pragma once

#include <gtkmm.h>

namespace tp {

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
