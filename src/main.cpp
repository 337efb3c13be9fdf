// Zeredezu Tetrapane: four live browser panes in one window.
#include <gtkmm.h>

#include "app/Application.h"
#include "app/SingleInstance.h"
#include "browser/WebKitBrowser.h"
#include "platform/CloseSignals.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"

int main(int argc, char** argv) {
    // First of all: a signal during start-up must not kill us.
    tp::installCloseSignals();
    const tp::Paths paths = tp::Paths::forExecutable();
    // A copy already running with our settings file gets our addresses and
    // comes to the front; we end with its answer.
    tp::SingleInstance instance(paths.settingsFolder());
    if (instance.anotherCopyRuns()) return instance.handOver(argc, argv);

    // The arguments are addresses; the toolkit gets none.
    int kitArgc = 1;
    tp::prepareWebEngine();
    Gtk::Main kit(kitArgc, argv);
    Glib::set_application_name(tp::kApplicationTitle);
    // The icon the desktop entry installs, named after the window's class.
    Gtk::Window::set_default_icon_name("tetrapane");
    tp::installEventLoopFilters();
    try {
        tp::installStyleSheet();
        tp::configureWebEngine();
        tp::WebKitBrowserFactory browsers;
        tp::Application app(paths, browsers);
        std::vector<std::string> addresses;
        for (int i = 1; i < argc; ++i)
            addresses.push_back(tp::commandLineAddress(argv[i], Glib::get_current_dir()));
        app.openAddresses(addresses);
        instance.onAddresses = [&app](const std::vector<std::string>& more,
                                      const std::string& startupId) {
            app.openAddresses(more, startupId);
        };
        app.run();
        instance.onAddresses = nullptr;
    } catch (const std::exception& e) {
        tp::showErrorBox(e.what());
    } catch (...) {
        tp::showErrorBox("");
    }
    return 0;
}
