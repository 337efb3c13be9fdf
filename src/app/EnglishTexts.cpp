/*
 * Holds the main window's English texts as rows of widget name, property and text, and applies
 * them by looking up each named widget under a root. Controls that repeat once per pane have four
 * rows whose names end in 1 to 4. MainWindow applies the same table to the window, its edit menu
 * and its taskbar menu. A row whose widget is not under the given root is skipped, so one table
 * serves all three roots.
 */
#include "app/EnglishTexts.h"

#include <gtkmm.h>

#include "platform/WidgetLookup.h"

namespace tp {

// The table is static, so the span returned keeps pointing at live storage after the function
// returns.
std::span<const EnglishText> mainWindowEnglishTexts() {
    // Each row is looked up on its own, so their order does not matter. If two rows named the same
    // widget and property, the later row's text would be the one left.
    static const EnglishText table[] = {
        {"Label1", TextProperty::Caption, "Donate to..."},
        {"bt1", TextProperty::Hint, "Maximize this browser"},
        {"bt2", TextProperty::Hint, "Maximize this browser"},
        {"bt3", TextProperty::Hint, "Maximize this browser"},
        {"bt4", TextProperty::Hint, "Maximize this browser"},
        {"bt1234", TextProperty::Hint, "View the four browsers"},
        {"go1", TextProperty::Hint, "Go"},
        {"go2", TextProperty::Hint, "Go"},
        {"go3", TextProperty::Hint, "Go"},
        {"go4", TextProperty::Hint, "Go"},
        {"bn1", TextProperty::Hint, "Maximize this browser"},
        {"bn2", TextProperty::Hint, "Maximize this browser"},
        {"bn3", TextProperty::Hint, "Maximize this browser"},
        {"bn4", TextProperty::Hint, "Maximize this browser"},
        {"at1", TextProperty::Hint, "Previous page"},
        {"at2", TextProperty::Hint, "Previous page"},
        {"at3", TextProperty::Hint, "Previous page"},
        {"at4", TextProperty::Hint, "Previous page"},
        {"ad1", TextProperty::Hint, "Next page"},
        {"ad2", TextProperty::Hint, "Next page"},
        {"ad3", TextProperty::Hint, "Next page"},
        {"ad4", TextProperty::Hint, "Next page"},
        {"re1", TextProperty::Hint, "Reload"},
        {"re2", TextProperty::Hint, "Reload"},
        {"re3", TextProperty::Hint, "Reload"},
        {"re4", TextProperty::Hint, "Reload"},
        {"ho1", TextProperty::Hint, "Home"},
        {"ho2", TextProperty::Hint, "Home"},
        {"ho3", TextProperty::Hint, "Home"},
        {"ho4", TextProperty::Hint, "Home"},
        {"bu1", TextProperty::Hint, "Search in internet"},
        {"bu2", TextProperty::Hint, "Search in internet"},
        {"bu3", TextProperty::Hint, "Search in internet"},
        {"bu4", TextProperty::Hint, "Search in internet"},
        {"st1", TextProperty::Hint, "Stop"},
        {"st2", TextProperty::Hint, "Stop"},
        {"st3", TextProperty::Hint, "Stop"},
        {"st4", TextProperty::Hint, "Stop"},
        {"sa1", TextProperty::Hint, "Save page..."},
        {"sa2", TextProperty::Hint, "Save page..."},
        {"sa3", TextProperty::Hint, "Save page..."},
        {"sa4", TextProperty::Hint, "Save page..."},
        {"im1", TextProperty::Hint, "Print"},
        {"im2", TextProperty::Hint, "Print"},
        {"im3", TextProperty::Hint, "Print"},
        {"im4", TextProperty::Hint, "Print"},
        {"fa1", TextProperty::Hint, "Favorites..."},
        {"fa2", TextProperty::Hint, "Favorites..."},
        {"fa3", TextProperty::Hint, "Favorites..."},
        {"fa4", TextProperty::Hint, "Favorites..."},
        {"but1", TextProperty::Hint, "Search text..."},
        {"but2", TextProperty::Hint, "Search text..."},
        {"but3", TextProperty::Hint, "Search text..."},
        {"but4", TextProperty::Hint, "Search text..."},
        {"ed1", TextProperty::Hint, "Edit"},
        {"ed2", TextProperty::Hint, "Edit"},
        {"ed3", TextProperty::Hint, "Edit"},
        {"ed4", TextProperty::Hint, "Edit"},
        {"di1", TextProperty::Hint, "Show my PC files"},
        {"di2", TextProperty::Hint, "Show my PC files"},
        {"di3", TextProperty::Hint, "Show my PC files"},
        {"di4", TextProperty::Hint, "Show my PC files"},
        {"an1", TextProperty::Hint, "Reload in a new browser window"},
        {"an2", TextProperty::Hint, "Reload in a new browser window"},
        {"an3", TextProperty::Hint, "Reload in a new browser window"},
        {"an4", TextProperty::Hint, "Reload in a new browser window"},
        {"to1", TextProperty::Hint, "Show the four browsers"},
        {"to2", TextProperty::Hint, "Show the four browsers"},
        {"to3", TextProperty::Hint, "Show the four browsers"},
        {"to4", TextProperty::Hint, "Show the four browsers"},
        {"Label10", TextProperty::Caption, "Ready."},
        {"Label12", TextProperty::Caption, "Ready."},
        {"Label14", TextProperty::Caption, "Ready."},
        {"Label16", TextProperty::Caption, "Ready."},
        {"Guaradarpgina1", TextProperty::MenuCaption, "Save web page"},
        {"Navegador11", TextProperty::MenuCaption, "Browser 1"},
        {"Navegador21", TextProperty::MenuCaption, "Browser 2"},
        {"Navegador31", TextProperty::MenuCaption, "Browser 3"},
        {"Navegador41", TextProperty::MenuCaption, "Browser 4"},
        {"Configuracin1", TextProperty::MenuCaption, "Configuration..."},
        {"Organizarfavoritos1", TextProperty::MenuCaption, "Organize favorites..."},
        {"Popups1", TextProperty::MenuCaption, "Popups windows..."},
        {"Seguridad1", TextProperty::MenuCaption, "Security..."},
        {"Ayuda1", TextProperty::MenuCaption, "Help"},
        {"Contactar1", TextProperty::MenuCaption, "Contact..."},
        {"Acercade1", TextProperty::MenuCaption, "About..."},
        {"Copiar1", TextProperty::MenuCaption, "Copy"},
        {"Cortar1", TextProperty::MenuCaption, "Cut"},
        {"Pegar1", TextProperty::MenuCaption, "Paste"},
        {"Seleccionartodo1", TextProperty::MenuCaption, "Select all"},
        {"Borrarseleccin1", TextProperty::MenuCaption, "Delete selection"},
        {"Restaurar1", TextProperty::MenuCaption, "Restore"},
        {"Maximizar1", TextProperty::MenuCaption, "Maximize"},
        {"Minimizar1", TextProperty::MenuCaption, "Minimize"},
        {"Abrirestapginasiemprealiniciar1", TextProperty::MenuCaption, "Open this web site when program startup"},
        {"Cerrartodaslasventanas1", TextProperty::MenuCaption, "Close all windows"},
        {"Cerrar1", TextProperty::MenuCaption, "Close this window"},
    };
    // The array converts to a span that covers all of its rows.
    return table;
}

void applyTexts(Gtk::Widget& root, std::span<const EnglishText> table) {
    for (const EnglishText& row : table) {
        // Widgets are found by the name they were given with set_name, not by type or position.
        Gtk::Widget* w = findWidget(root, row.control);
        // A name with no widget under this root is skipped without any complaint. This is how the
        // edit-menu and taskbar-menu passes ignore the rows meant for the window.
        if (!w) continue;
        switch (row.property) {
            // A tooltip can go on any widget, so hint rows need no type check.
            case TextProperty::Hint: w->set_tooltip_text(row.text); break;
            case TextProperty::Caption:
                // A caption row changes only a Gtk::Label; a widget of any other type is left as
                // it is. For example, the row named Label1 finds the donation link's label and
                // replaces its "Donar..." with "Donate to...".
                if (auto* label = dynamic_cast<Gtk::Label*>(w)) label->set_text(row.text);
                break;
            case TextProperty::MenuCaption:
                // A menu-caption row only touches a Gtk::MenuItem, where it replaces the item's
                // label.
                if (auto* item = dynamic_cast<Gtk::MenuItem*>(w)) item->set_label(row.text);
                break;
        }
    }
}

}  // namespace tp
