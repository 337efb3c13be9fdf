#pragma once

namespace tp {

// Adds CSS for the whole screen, above the theme: how the program's named
// controls look.
void addStyleSheet(const char* css);

}  // namespace tp
