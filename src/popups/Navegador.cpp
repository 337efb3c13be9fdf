/*
 * Gives TNav its widget name, its title and a default size of 800 by 600.
 */
#include "popups/Navegador.h"

namespace tp {

TNav::TNav() {
    set_name("Nav");
    set_title("Zeredezu Tetrapane");
    set_default_size(800, 600);
}

}  // namespace tp
