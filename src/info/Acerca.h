#pragma once

#include <gtkmm.h>

namespace tp {

// The about box.
class Tacercade : public Gtk::Window {
public:
    Tacercade();
};

}  // namespace tp
