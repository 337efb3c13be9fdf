#pragma once

#include <gtkmm.h>

namespace tp {

// The help window, shown modally at the first start and from the menu.
class Tayuda : public Gtk::Window {
public:
    Tayuda();

private:
    Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Button button1_{"Cerrar"};
};

}  // namespace tp
