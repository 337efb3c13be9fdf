#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace tp {

// The first widget named `name` in the tree under `root` (root included),
// internal children too; nullptr when there is none.
Gtk::Widget* findWidget(Gtk::Widget& root, const std::string& name);

}  // namespace tp
