#pragma once

namespace Gtk {
class Window;
}

namespace tp {

// Escape hides `window`, as its close button does.
void closeOnEscape(Gtk::Window& window);

}  // namespace tp
