/*
 * Builds a hidden window that owns the four shared images, each loaded by its artwork name and
 * packed into one box.
 */
#include "app/Recurso.h"

#include "platform/Artwork.h"

namespace tp {

TRecursos::TRecursos() {
    set_name("Recursos");
    centroon.set_name("centroon");
    centroon.set(artwork("centroon"));
    centrooff.set_name("centrooff");
    centrooff.set(artwork("centrooff"));
    NoPopupON.set_name("NoPopupON");
    NoPopupON.set(artwork("NoPopupON"));
    NoPopupOFF.set_name("NoPopupOFF");
    NoPopupOFF.set(artwork("NoPopupOFF"));
    for (Gtk::Image* i : {&centroon, &centrooff, &NoPopupON, &NoPopupOFF}) box_.pack_start(*i);
    add(box_);
}

}  // namespace tp
