#pragma once

#include <gdkmm/pixbuf.h>

namespace tp {

// The small pictures of the favorites menu and the favorites tree, in the
// order the two share them: a favorite, a folder, an open folder.
enum class FavoritePicture { Favorite = 0, Folder = 1, OpenFolder = 2 };

// Drawn once (16 by 16 pixels) and shared by every item that shows it.
Glib::RefPtr<Gdk::Pixbuf> favoritePicture(FavoritePicture which);

}  // namespace tp
