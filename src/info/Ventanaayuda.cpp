/*
 * Builds the help window, a fixed-size centred window whose one button hides it rather than
 * destroying it.
 */
#include "info/Ventanaayuda.h"

namespace tp {

Tayuda::Tayuda() {
    set_name("ayuda");
    set_title("Help");
    set_resizable(false);
    set_position(Gtk::WIN_POS_CENTER);
    button1_.set_name("Button1");
    button1_.signal_clicked().connect([this] { hide(); });
    box_.pack_end(button1_, false, false);
    add(box_);
    box_.show_all();
}

}  // namespace tp
