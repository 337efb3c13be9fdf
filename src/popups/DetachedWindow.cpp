/*
 * Gives the detached window its name, its title and a default size of 800 by 600.
 */
#include "popups/DetachedWindow.h"

namespace tp {

DetachedWindow::DetachedWindow() {
    set_name("Nav");
    set_title("Zeredezu Tetrapane");
    set_default_size(800, 600);
}

}  // namespace tp
