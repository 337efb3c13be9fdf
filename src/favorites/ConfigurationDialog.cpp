#include "favorites/ConfigurationDialog.h"

namespace tp {

ConfigurationDialog::ConfigurationDialog() {
    set_name("configuracion");
    set_title("Configuration");
    set_default_size(560, 420);
    set_position(Gtk::WIN_POS_CENTER);
}

}  // namespace tp
