#pragma once

#include <gtkmm/widget.h>

#include <span>

namespace tp {

// Each window is designed with Spanish texts and puts English ones on its
// controls when it is created, from one table per window.
enum class TextProperty { Caption, Hint, MenuCaption };

struct EnglishText {
    const char* control;
    TextProperty property;
    const char* text;
};

// Applies a table to the widgets under `root`, found by name; a control that
// is not there yet is skipped.
void applyTexts(Gtk::Widget& root, std::span<const EnglishText> table);

}  // namespace tp
