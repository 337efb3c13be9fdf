#pragma once

#include <gdkmm/pixbuf.h>

#include <string>

namespace tp {

// The program's pictures, decoded once from the JPEGs built into the
// executable. A picture with a companion "NAME-mask" takes that gray picture
// as its transparency. An unknown name gives a 1x1 transparent picture, so a
// missing file never stops the program.
Glib::RefPtr<Gdk::Pixbuf> artwork(const std::string& name);

}  // namespace tp
