/*
 * Draws the three 16-by-16 favorites pictures with cairo and builds the configuration dialog's
 * named images. Each picture is drawn into its own ARGB32 image surface and copied out as a pixbuf
 * on first request, then cached in a static array indexed by the enum's value, so later requests
 * return the same pixbuf. Coordinates end in .5 so that one-pixel strokes fall on pixel centres
 * and stay sharp.
 */
#include "favorites/FavoritePictures.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdkmm/general.h>

#include <array>
#include <cmath>

#include "platform/Artwork.h"

namespace tp {

namespace {

constexpr int kSize = 16;

// The folder back runs from y 3.5 to 13.5; the front drawn over it starts lower, leaving the tab
// and a strip of the back in view.
void folderBack(const Cairo::RefPtr<Cairo::Context>& cr) {
    // The tab and the back of the folder.
    cr->move_to(1.5, 3.5);
    cr->line_to(6.5, 3.5);
    cr->line_to(8, 5.5);
    cr->line_to(14.5, 5.5);
    cr->line_to(14.5, 13.5);
    cr->line_to(1.5, 13.5);
    cr->close_path();
    cr->set_source_rgb(0.93, 0.72, 0.25);
    // fill_preserve keeps the path so the outline is stroked along the same shape.
    cr->fill_preserve();
    cr->set_source_rgb(0.66, 0.47, 0.10);
    cr->set_line_width(1);
    cr->stroke();
}

void drawFavorite(const Cairo::RefPtr<Cairo::Context>& cr) {
    // A page with a star on it.
    cr->rectangle(2.5, 1.5, 10, 13);
    cr->set_source_rgb(1, 1, 1);
    cr->fill_preserve();
    cr->set_source_rgb(0.45, 0.55, 0.68);
    cr->set_line_width(1);
    cr->stroke();
    // Ten points alternate outer and inner radius 36 degrees apart, starting straight up; point 0
    // is (8.5, 3.5).
    const double cx = 8.5, cy = 9, outer = 5.5, inner = 2.3;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / 5;
        if (i == 0)
            cr->move_to(cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cr->line_to(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cr->close_path();
    cr->set_source_rgb(0.96, 0.58, 0.12);
    cr->fill_preserve();
    cr->set_source_rgb(0.82, 0.43, 0.07);
    cr->stroke();
}

void drawFolder(const Cairo::RefPtr<Cairo::Context>& cr) {
    folderBack(cr);
    cr->rectangle(1.5, 6.5, 13, 7);
    cr->set_source_rgb(0.98, 0.80, 0.35);
    cr->fill_preserve();
    cr->set_source_rgb(0.66, 0.47, 0.10);
    cr->stroke();
}

void drawOpenFolder(const Cairo::RefPtr<Cairo::Context>& cr) {
    folderBack(cr);
    // The front leans forward.
    cr->move_to(3.5, 7.5);
    cr->line_to(15.5, 7.5);
    cr->line_to(13.5, 13.5);
    cr->line_to(1.5, 13.5);
    cr->close_path();
    cr->set_source_rgb(0.98, 0.84, 0.45);
    cr->fill_preserve();
    cr->set_source_rgb(0.66, 0.47, 0.10);
    cr->stroke();
}

Glib::RefPtr<Gdk::Pixbuf> draw(FavoritePicture which) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kSize, kSize);
    auto cr = Cairo::Context::create(surface);
    switch (which) {
        case FavoritePicture::Favorite:
            drawFavorite(cr);
            break;
        case FavoritePicture::Folder:
            drawFolder(cr);
            break;
        case FavoritePicture::OpenFolder:
            drawOpenFolder(cr);
            break;
    }
    // Flushes pending drawing so the pixbuf copies finished pixels.
    surface->flush();
    return Gdk::Pixbuf::create(surface, 0, 0, kSize, kSize);
}

}  // namespace

Glib::RefPtr<Gdk::Pixbuf> favoritePicture(FavoritePicture which) {
    static std::array<Glib::RefPtr<Gdk::Pixbuf>, 3> pictures;
    // at() throws for a value outside 0 to 2.
    auto& picture = pictures.at(static_cast<std::size_t>(which));
    if (!picture) picture = draw(which);
    return picture;
}

Gtk::Image& pagePicture(const char* widgetName, const char* artworkName,
                        const char* accessibleName) {
    auto* image = Gtk::manage(new Gtk::Image(artwork(artworkName)));
    image->set_name(widgetName);
    image->set_valign(Gtk::ALIGN_CENTER);
    image->get_accessible()->set_name(accessibleName);
    return *image;
}

}  // namespace tp
