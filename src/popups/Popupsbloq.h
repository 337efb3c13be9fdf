#pragma once

#include <gtkmm.h>

namespace tp {

// The blocked-popups dialog: lists the addresses the popup blocker cancelled
// during this run. Created hidden at start-up; it keeps its state.
class TPopupsBloqueados : public Gtk::Window {
public:
    TPopupsBloqueados();
};

}  // namespace tp
