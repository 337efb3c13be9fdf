/*
 * Builds the edit popup menu from a fixed table of widget name, caption and command, appending one
 * item per row in table order.
 */
#include "pane/EditMenu.h"

namespace tp {

void fillEditMenu(Gtk::Menu& menu, std::function<void(ExecCommand)> run) {
    menu.set_name("PopupMenu1");
    struct Item {
        const char* name;
        const char* design;
        ExecCommand command;
    } items[] = {{"Copiar1", "Copiar", ExecCommand::Copy},
                 {"Cortar1", "Cortar", ExecCommand::Cut},
                 {"Pegar1", "Pegar", ExecCommand::Paste},
                 {"Seleccionartodo1", "Seleccionar todo", ExecCommand::SelectAll},
                 {"Borrarseleccin1", "Borrar selecci\u00f3n", ExecCommand::ClearSelection}};
    for (const Item& i : items) {
        auto* item = Gtk::manage(new Gtk::MenuItem(i.design));
        item->set_name(i.name);
        // The command and `run` are copied into each handler, so every item keeps its own after
        // the local table goes.
        const ExecCommand command = i.command;
        item->signal_activate().connect([run, command] { run(command); });
        menu.append(*item);
    }
    menu.show_all();
}

}  // namespace tp
