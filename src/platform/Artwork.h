#pragma once

#include <cairomm/context.h>
#include <gdkmm/pixbuf.h>

#include <string>

namespace tp {

// The program's pictures, decoded once from the JPEGs built into the
// executable. A picture with a companion "NAME-mask" takes that gray picture
// as its transparency. An unknown name gives a 1x1 transparent picture, so a
// missing file never stops the program.
Glib::RefPtr<Gdk::Pixbuf> artwork(const std::string& name);

// Paints a picture stretched over (0, 0, width, height). The picture is turned
// into a drawing surface once and kept, so repeated redraws (toolbars redraw
// with every progress step) cost no conversion.
void paintStretched(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& name, double width,
                    double height);

}  // namespace tp
