/*
 * Sets the blocked-popups window's name and title, a default size of 480 by 320, and centred
 * placement.
 */
#include "popups/BlockedPopupsDialog.h"

namespace tp {

BlockedPopupsDialog::BlockedPopupsDialog() {
    set_name("PopupsBloqueados");
    set_title("Popups windows");
    set_default_size(480, 320);
    set_position(Gtk::WIN_POS_CENTER);
}

}  // namespace tp
