/*
 * Builds a hidden window whose four named pictures, each loaded from the artwork of the same name,
 * are packed into one box so other windows can share them.
 */
#include "app/ImageStore.h"

#include "platform/Artwork.h"

namespace tp {

ImageStore::ImageStore() {
    set_name("Recursos");
    starPressedPicture.set_name("centroon");
    starPressedPicture.set(artwork("centroon"));
    starRestingPicture.set_name("centrooff");
    starRestingPicture.set(artwork("centrooff"));
    blockerOnPicture.set_name("NoPopupON");
    blockerOnPicture.set(artwork("NoPopupON"));
    blockerOffPicture.set_name("NoPopupOFF");
    blockerOffPicture.set(artwork("NoPopupOFF"));
    for (Gtk::Image* i :
         {&starPressedPicture, &starRestingPicture, &blockerOnPicture, &blockerOffPicture})
        box_.pack_start(*i);
    add(box_);
}

}  // namespace tp
