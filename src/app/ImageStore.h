#pragma once

#include <gtkmm.h>

namespace tp {

// The hidden image store: pictures that several windows share.
class ImageStore : public Gtk::Window {
  public:
    ImageStore();

    Gtk::Image starPressedPicture;  // star handle, pressed
    Gtk::Image starRestingPicture;  // star handle, at rest
    Gtk::Image blockerOnPicture;    // popup blocker on
    Gtk::Image blockerOffPicture;   // popup blocker off

  private:
    Gtk::Box box_;
};

}  // namespace tp
