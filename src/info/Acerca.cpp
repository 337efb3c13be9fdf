#include "info/Acerca.h"

namespace tp {

Tacercade::Tacercade() {
    set_name("acercade");
    set_title("Acerca de...");
    set_resizable(false);
    set_position(Gtk::WIN_POS_CENTER);
}

}  // namespace tp
