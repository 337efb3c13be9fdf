#pragma once

#include <gtkmm.h>

namespace tp {

// A detached browser window. The program creates one at start-up and more on
// demand; each is listed on the main window's taskbar.
class DetachedWindow : public Gtk::Window {
  public:
    DetachedWindow();
};

}  // namespace tp
