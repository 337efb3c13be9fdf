// Zeredezu Tetrapane: four live browser panes in one window.
#include <gtkmm.h>

#include <iostream>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/SingleInstance.h"
#include "browser/WebKitBrowser.h"
#include "platform/CloseSignals.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"

int main(int argc, char** argv) {
    // --help, --version and mistakes are answered before anything needs a
    // display or the session bus: they work over SSH and in a bare terminal.
    const tp::CommandLine command = tp::parseCommandLine(argc, argv);
    if (command.action != tp::CommandLine::Action::Run)
        return tp::answerCommandLine(command, std::cout, std::cerr);

    // First of all for a running program: a signal during start-up must not kill us.
    tp::installCloseSignals();
    const tp::Paths paths = tp::Paths::forExecutable();
    // A copy already running with our settings file gets our addresses and
    // comes to the front; we end with its answer.
    tp::SingleInstance instance(paths.settingsFolder());
    if (instance.anotherCopyRuns()) return instance.handOver(argv[0], command.addresses);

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
        for (const std::string& address : command.addresses)
            addresses.push_back(tp::commandLineAddress(address, Glib::get_current_dir()));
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
