#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>

namespace tp {

// The small pictures of the favorites menu and the favorites tree, in the
// order the two share them: a favorite, a folder, an open folder.
enum class FavoritePicture { Favorite = 0, Folder = 1, OpenFolder = 2 };

// Drawn once (16 by 16 pixels) and shared by every item that shows it.
Glib::RefPtr<Gdk::Pixbuf> favoritePicture(FavoritePicture which);

// One of the configuration dialog's pictures from the program's artwork, as a
// named control (managed by its container) that screen readers announce by
// what it shows.
Gtk::Image& pagePicture(const char* widgetName, const char* artworkName,
                        const char* accessibleName);

// Gives a text button of the configuration dialog the dialog's lower button
// height, so the fields and buttons of a page fit its fixed size.
inline void compactButton(Gtk::Button& button) {
    button.get_style_context()->add_class("tp-compact");
}

}  // namespace tp
