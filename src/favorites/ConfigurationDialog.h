#pragma once

#include <gtkmm.h>

namespace tp {

// The configuration dialog: start and search pages of the panes, the pages
// opened at start-up, the typed history and the favorites.
class ConfigurationDialog : public Gtk::Window {
  public:
    ConfigurationDialog();
};

}  // namespace tp
