/*
 * Sets each table row's English text on the widget of that name under the root, as its tooltip,
 * label text or menu item label.
 */
#include "platform/TextTable.h"

#include <gtkmm.h>

#include "platform/WidgetLookup.h"

namespace tp {

void applyTexts(Gtk::Widget& root, std::span<const EnglishText> table) {
    for (const EnglishText& row : table) {
        Gtk::Widget* w = findWidget(root, row.control);
        if (!w) continue;
        switch (row.property) {
            case TextProperty::Hint: w->set_tooltip_text(row.text); break;
            case TextProperty::Caption:
                // A Caption row on a widget that is not a Label, or a MenuCaption row on one that
                // is not a MenuItem, is ignored.
                if (auto* label = dynamic_cast<Gtk::Label*>(w)) label->set_text(row.text);
                break;
            case TextProperty::MenuCaption:
                if (auto* item = dynamic_cast<Gtk::MenuItem*>(w)) item->set_label(row.text);
                break;
        }
    }
}

}  // namespace tp
