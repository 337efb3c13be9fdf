#pragma once

#include <gtkmm.h>

namespace tp {

// The blocked-popups dialog: lists the addresses the popup blocker cancelled
// during this run. Created hidden at start-up; it keeps its state.
class BlockedPopupsDialog : public Gtk::Window {
  public:
    BlockedPopupsDialog();
};

}  // namespace tp
