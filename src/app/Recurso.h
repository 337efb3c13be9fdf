#pragma once

#include <gtkmm.h>

namespace tp {

// The hidden image store: pictures that several windows share.
class TRecursos : public Gtk::Window {
public:
    TRecursos();

    Gtk::Image centroon;    // star handle, pressed
    Gtk::Image centrooff;   // star handle, at rest
    Gtk::Image NoPopupON;   // popup blocker on
    Gtk::Image NoPopupOFF;  // popup blocker off

private:
    Gtk::Box box_;
};

}  // namespace tp
