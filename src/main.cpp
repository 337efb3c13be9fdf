// Zeredezu Tetrapane: four live browser panes in one window.
#include <gtkmm.h>

#include "app/Application.h"
#include "browser/WebKitBrowser.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"

int main(int, char** argv) {
    // The program takes no arguments; the toolkit gets none either.
    int argc = 1;
    tp::prepareWebEngine();
    Gtk::Main kit(argc, argv);
    Glib::set_application_name(tp::kApplicationTitle);
    tp::installEventLoopFilters();
    try {
        tp::installStyleSheet();
        tp::configureWebEngine();
        tp::WebKitBrowserFactory browsers;
        tp::Application app(tp::Paths::forExecutable(), browsers);
        app.run();
    } catch (const std::exception& e) {
        tp::showErrorBox(e.what());
    } catch (...) {
        tp::showErrorBox("");
    }
    return 0;
}
