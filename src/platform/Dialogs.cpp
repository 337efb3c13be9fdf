/*
 * Supplies the GTK implementation of Dialogs behind a pointer that tests can swap. dialogs()
 * returns the replacement set by setDialogs, or else a single static GtkDialogs. Message boxes and
 * the save chooser block in their own run() loops, parented to whichever toplevel is active.
 * showModal instead runs a nested main loop that ends when the window is hidden.
 */
#include "platform/Dialogs.h"

#include <gtkmm.h>

#include "platform/UserFolders.h"

namespace tp {

namespace {

class GtkDialogs : public Dialogs {
  public:
    Answer messageBox(const std::string& text, const std::string& caption, Buttons buttons,
                      Icon icon) override {
        // Icon::None keeps MESSAGE_OTHER and no picture.
        Gtk::MessageType type = Gtk::MESSAGE_OTHER;
        const char* iconName = nullptr;
        switch (icon) {
            case Icon::Information:
                type = Gtk::MESSAGE_INFO;
                iconName = "dialog-information";
                break;
            case Icon::Warning:
                type = Gtk::MESSAGE_WARNING;
                iconName = "dialog-warning";
                break;
            case Icon::Error:
                type = Gtk::MESSAGE_ERROR;
                iconName = "dialog-error";
                break;
            case Icon::None:
                break;
        }
        // The text is not read as markup, and the final true makes the box modal.
        Gtk::MessageDialog box(text, false, type,
                               buttons == Buttons::YesNo ? Gtk::BUTTONS_YES_NO : Gtk::BUTTONS_OK,
                               true);
        // GTK 3 draws no icon for the message type; the question boxes need
        // their warning sign, so the picture is set explicitly.
        Gtk::Image picture;
        if (iconName) {
            picture.set_from_icon_name(iconName, Gtk::ICON_SIZE_DIALOG);
            picture.set_name("MessageIcon");
            box.set_image(picture);
            picture.show();
        }
        box.set_title(caption);
        box.set_position(Gtk::WIN_POS_CENTER);
        if (auto* parent = activeWindow()) box.set_transient_for(*parent);
        // Any response but Yes, closing the box included, counts as No.
        int response = box.run();
        if (buttons == Buttons::YesNo)
            return response == Gtk::RESPONSE_YES ? Answer::Yes : Answer::No;
        return Answer::Ok;
    }

    void showModal(Gtk::Window& window) override {
        Glib::RefPtr<Glib::MainLoop> loop = Glib::MainLoop::create();
        // The lambda holds its own reference to the loop, and hiding the window quits it.
        // Disconnecting afterwards stops a later hide from quitting a loop that has already
        // finished.
        sigc::connection hidden = window.signal_hide().connect([loop] { loop->quit(); });
        window.set_modal(true);
        window.show();
        window.present();
        loop->run();
        hidden.disconnect();
        // Cleared so that a later non-modal showing of the same window is not modal.
        window.set_modal(false);
    }

    std::optional<std::string> chooseSaveFile(const std::string& title,
                                              const std::string& suggestedName) override {
        Gtk::FileChooserDialog chooser(title, Gtk::FILE_CHOOSER_ACTION_SAVE);
        chooser.add_button("_Cancel", Gtk::RESPONSE_CANCEL);
        chooser.add_button("_Save", Gtk::RESPONSE_ACCEPT);
        chooser.set_do_overwrite_confirmation(true);
        chooser.set_current_folder(downloadFolder());
        chooser.set_current_name(suggestedName);
        if (auto* parent = activeWindow()) chooser.set_transient_for(*parent);
        // Cancelling or closing the chooser gives nullopt.
        if (chooser.run() != Gtk::RESPONSE_ACCEPT) return std::nullopt;
        return chooser.get_filename();
    }

  private:
    // The first active toplevel. With none, the dialog has no parent and is centred on the screen.
    static Gtk::Window* activeWindow() {
        for (Gtk::Window* w : Gtk::Window::list_toplevels())
            if (w->is_active()) return w;
        return nullptr;
    }
};

GtkDialogs& realDialogs() {
    static GtkDialogs instance;
    return instance;
}

// Null means the real dialogs are in use.
Dialogs* current = nullptr;

}  // namespace

Dialogs& dialogs() { return current ? *current : realDialogs(); }

void setDialogs(Dialogs* replacement) { current = replacement; }

// Goes through dialogs(), so a test's replacement receives error boxes too.
void showErrorBox(const std::string& message) {
    dialogs().messageBox(message, kApplicationTitle, Buttons::Ok, Icon::Error);
}

}  // namespace tp
