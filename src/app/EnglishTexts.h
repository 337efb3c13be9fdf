#pragma once

#include <gtkmm/widget.h>

#include <span>

namespace tp {

enum class TextProperty { Caption, Hint, MenuCaption };

struct EnglishText {
    const char* control;
    TextProperty property;
    const char* text;
};

// The main window's English texts, replacing its Spanish design texts.
std::span<const EnglishText> mainWindowEnglishTexts();

// Applies a table to the widgets under `root`, found by name; a control that
// is not there yet is skipped.
void applyTexts(Gtk::Widget& root, std::span<const EnglishText> table);

}  // namespace tp
