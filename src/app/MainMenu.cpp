/*
 * Builds the main window's popup menu and connects each item to a command, most of which call back
 * into MainWindow. It owns the security window and clears that window's engine hooks when the
 * browser factory is not the WebKit one. popUpAndWait runs the main loop until the menu closes, so
 * the caller blocks for as long as the menu is open. The file also defines
 * MainWindow::connectMakerLinks, which turns two event boxes into links that the mouse and the
 * keyboard can activate.
 */
#include "app/MainMenu.h"

#include "app/AppWindows.h"
#include "app/Constants.h"
#include "app/MainWindow.h"
#include "app/MakerSite.h"
#include "app/SecurityWindow.h"
#include "browser/WebKitBrowser.h"
#include "info/AboutBox.h"
#include "info/HelpWindow.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/MenuPlacement.h"
#include "platform/WidgetPointer.h"
#include "windows/BlockedPopupsDialog.h"

namespace tp {

std::string contactQuestion(const std::string& host, const std::string& domain) {
    // contact() passes makerSiteName() as both host and domain, so the same name appears twice in
    // the question.
    return "To contact us, please visit \"" + host + "\"\n" +
           "or select at main menu \"Contact\".\n\n" + "\u00bfDo you really want to visit " +
           domain + " now?";
}

MainMenu::MainMenu(MainWindow& main, AppWindows& windows) : main_(main), windows_(windows) {
    menu_.set_name("PopupMenuPrincipal");
    add(menu_, "Guaradarpgina1", "Save web page").set_submenu(saveMenu_);
    saveMenu_.set_name("Guaradarpgina1Menu");
    // Each n is captured by value. For n = 3 the item is named "Navegador31", reads "Browser 3"
    // and saves pane 3.
    for (int n = 1; n <= 4; ++n)
        add(saveMenu_, ("Navegador" + std::to_string(n) + "1").c_str(),
            ("Browser " + std::to_string(n)).c_str())
            .signal_activate()
            .connect([this, n] { main_.saveWebPage(n); });
    add(menu_, "Configuracin1", "Configuration...").signal_activate().connect([this] {
        openConfiguration();
    });
    add(menu_, "Organizarfavoritos1", "Organize favorites...").signal_activate().connect([this] {
        organizeFavorites();
    });
    add(menu_, "Popups1", "Popups windows...").signal_activate().connect([this] {
        showBlockedPopups();
    });
    auto& security = add(menu_, "Seguridad1", "Security...");
    security.signal_activate().connect([this] { showSecurity(); });
    // Gtk::manage hands the separator to the menu it is appended to, so nothing here deletes it.
    auto* n6 = Gtk::manage(new Gtk::SeparatorMenuItem);
    n6->set_name("N6");
    menu_.append(*n6);
    add(menu_, "Ayuda1", "Help").signal_activate().connect([this] { showHelp(); });
    auto* n7 = Gtk::manage(new Gtk::SeparatorMenuItem);
    n7->set_name("N7");
    menu_.append(*n7);
    add(menu_, "Contactar1", "Contact...").signal_activate().connect([this] { contact(); });
    add(menu_, "Acercade1", "About...").signal_activate().connect([this] { showAbout(); });
    menu_.show_all();
    saveMenu_.show_all();
    menu_.attach_to_widget(main_);

    // The security window reads its stored settings from the same settings file as the main
    // window.
    security_ = std::make_unique<SecurityWindow>(main_.paths().settingsFile());
    // The stored privacy settings reach the engine at start-up; a program running on test
    // doubles has no engine to tell.
    if (!dynamic_cast<WebKitBrowserFactory*>(&main_.browserFactory())) {
        // The hooks are emptied before load() below, so that loading does not push settings to an
        // engine that is not there.
        security_->apply = nullptr;
        security_->clear = nullptr;
    }
    security_->load();
}

MainMenu::~MainMenu() = default;

Gtk::MenuItem& MainMenu::add(Gtk::MenuShell& shell, const char* name, const char* caption) {
    // A managed item belongs to the shell it is appended to; the reference returned stays valid
    // for as long as the menu does.
    auto* item = Gtk::manage(new Gtk::MenuItem(caption));
    item->set_name(name);
    shell.append(*item);
    return *item;
}

void MainMenu::popUpAndWait(Gtk::Widget& button) {
    popUpMenuFor(menu_, button);
    // The menu is not modal in this toolkit; the button's rise waits for it as if it were.
    // An item's command runs inside this loop, after the menu has gone.
    while (menu_.get_visible()) g_main_context_iteration(nullptr, TRUE);
}

void MainMenu::openConfiguration() { main_.OpenConfigurationDialog(0); }

// The configuration dialog opens on page 2 here and page 0 above; MainWindow::configureSearchers
// asks for page 1.
void MainMenu::organizeFavorites() { main_.OpenConfigurationDialog(2); }

void MainMenu::showBlockedPopups() { main_.showBlockedPopups(); }

void MainMenu::showSecurity() {
    // Set as transient each time before present(), so the security window stays above the main
    // window.
    security_->set_transient_for(main_);
    security_->present();
}

void MainMenu::showHelp() {
    // The conversion goes through OnDemand::get(), which builds the help window on first use. The
    // null check covers a missing maker.
    if (windows_.help) dialogs().showModal(*windows_.help);
}

void MainMenu::contact() {
    if (dialogs().messageBox(contactQuestion(makerSiteName(), makerSiteName()), "Confirmation",
                             Buttons::YesNo, Icon::Warning) == Answer::Yes)
        main_.OpenMakerSite();
}

void MainMenu::showAbout() {
    if (windows_.about) dialogs().showModal(*windows_.about);
}

}  // namespace tp

namespace tp {

// The donation address is read when the link is clicked, because ApplyEnglishTexts sets it after
// this connection is made.
void MainWindow::connectMakerLinks() {
    auto link = [](Gtk::EventBox& box, const std::string& hint, std::function<void()> command) {
        // The boxes have no window of their own, so the button and key events have to be asked for
        // before the handlers below receive anything.
        box.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::KEY_PRESS_MASK);
        box.set_can_focus(true);
        setPointer(box, Gdk::HAND2);
        box.set_tooltip_text(hint);
        makeAccessiblePushButton(box);
        box.signal_button_release_event().connect([command](GdkEventButton* e) {
            // Only the left button activates; other buttons return false and the event goes on.
            if (e->button != 1) return false;
            command();
            return true;
        });
        box.signal_key_press_event().connect([command](GdkEventKey* e) {
            // Only activation keys run the command; any other key passes on to other handlers.
            if (!isActivationKey(e->keyval)) return false;
            command();
            return true;
        });
    };
    link(donateLinkBox_, "Donate to...",
         [this] { OpenDetachedWindow(makerSiteName(), "", donationAddress_); });
    link(makerLogoBox_, makerSiteName(), [this] { OpenMakerSite(); });
}

}  // namespace tp
