#pragma once

#include <gtkmm.h>

#include <functional>

#include "browser/BrowserControl.h"

namespace tp {

// Fills a window's edit menu (PopupMenu1) with its five items, in their
// order, under their design captions; choosing one runs `run` with its
// command. The window attaches the menu and applies its English texts.
void fillEditMenu(Gtk::Menu& menu, std::function<void(ExecCommand)> run);

}  // namespace tp
