/*
 * Builds the program's windows, hands them to one another and tears them down. start() makes the
 * main window first, then the signal handler, image store, blocked-popups dialog and spare
 * detached window, putting each one in windows_ as soon as it exists. It also registers makers so
 * that the configuration, about and help windows are built on first use. Owned holds the
 * unique_ptr that owns each window, so the pointers in windows_ only borrow, and they last as long
 * as Owned keeps its entries. Addresses handed over before start() wait in startAddresses_ and
 * open after the main window's first showing.
 */
#include "app/Application.h"

#include <gtkmm.h>

#include <utility>

#include "app/Constants.h"
#include "app/ImageStore.h"
#include "app/MainWindow.h"
#include "app/MakerSite.h"
#include "favorites/ConfigurationDialog.h"
#include "info/AboutBox.h"
#include "info/HelpWindow.h"
#include "platform/CloseSignals.h"
#include "platform/StyleSheet.h"
#include "windows/BlockedPopupsDialog.h"
#include "windows/DetachedWindow.h"

namespace tp {

// Defined here and not in the header, so Application.h needs only forward declarations of the
// window classes.
struct Application::Owned {
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<ImageStore> images;
    std::unique_ptr<BlockedPopupsDialog> blockedPopups;
    std::unique_ptr<DetachedWindow> detached;
    std::unique_ptr<ConfigurationDialog> configuration;
    std::unique_ptr<AboutBox> about;
    std::unique_ptr<HelpWindow> help;
    // Its callbacks capture a raw pointer to the main window, so it has to go before that window
    // does.
    std::unique_ptr<CloseOnSignal> closeOnSignal;
};

Application::Application(const Paths& paths, BrowserFactory& browsers)
    : paths_(paths), browsers_(browsers), owned_(std::make_unique<Owned>()) {}

Application::~Application() {
    // First, so that a signal arriving during teardown cannot call into windows that are being
    // destroyed.
    owned_->closeOnSignal.reset();
    // The detached windows and dialogs go before the main window, which owns them.
    windows_.help = nullptr;
    windows_.about = nullptr;
    windows_.configuration = nullptr;
    // Clearing the makers matters: once the cached pointer is null, any later get() or operator->
    // would call the maker again and rebuild a window out of an Owned that is being emptied.
    windows_.help.setMaker(nullptr);
    windows_.about.setMaker(nullptr);
    windows_.configuration.setMaker(nullptr);
    // The remaining windows go in the reverse order of their creation, and the main window goes
    // last.
    owned_->help.reset();
    owned_->about.reset();
    owned_->configuration.reset();
    owned_->detached.reset();
    owned_->blockedPopups.reset();
    owned_->images.reset();
    owned_->main.reset();
}

void Application::start() {
    Owned& o = *owned_;
    // The main window receives windows_ by reference, but every other entry is still null at this
    // point.
    o.main = std::make_unique<MainWindow>(paths_, browsers_, windows_);
    windows_.main = o.main.get();
    // A desktop logout or a Ctrl+C closes the program as the close box does,
    // whatever window is up (see CloseSignals.h).
    o.closeOnSignal =
        std::make_unique<CloseOnSignal>([main = o.main.get()] { main->writeSettingsForClosing(); },
                                        [main = o.main.get()] { main->closeAsCloseBox(); });
    // Runs after the signal handler is installed. writeSettingsForClosing writes only once
    // onCreate has set settingsRead_, so a signal that arrives before this finishes does not
    // overwrite the settings file.
    o.main->onCreate();
    o.images = std::make_unique<ImageStore>();
    windows_.images = o.images.get();
    o.blockedPopups = std::make_unique<BlockedPopupsDialog>();
    windows_.blockedPopups = o.blockedPopups.get();
    // The dialog is given the blocker, a way to empty the blocked list, the main window, the
    // browser factory and the shared history.
    o.blockedPopups->attach({&o.main->popupBlocker(),
                             [main = o.main.get()] { main->clearBlockedList(); }, o.main.get(),
                             &browsers_, &o.main->history()});
    // The spare detached window: made hidden with the others and never shown,
    // so it never makes a browser.
    o.detached = std::make_unique<DetachedWindow>(*o.main, browsers_, o.main->history());
    windows_.detached = o.detached.get();
    // Made when first asked for (see OnDemand).
    windows_.configuration.setMaker([this] {
        Owned& o = *owned_;
        o.configuration =
            std::make_unique<ConfigurationDialog>(paths_, o.main->configurationHost());
        // OnDemand caches this pointer; ownership stays with Owned::configuration.
        return o.configuration.get();
    });
    windows_.about.setMaker([this] {
        Owned& o = *owned_;
        o.about = std::make_unique<AboutBox>(kAboutVersion, makerSiteName(),
                                             [main = o.main.get()] { main->OpenMakerSite(); });
        return o.about.get();
    });
    windows_.help.setMaker([this] {
        Owned& o = *owned_;
        o.help = std::make_unique<HelpWindow>();
        return o.help.get();
    });

    // The makers have to be registered before this call, because the first showing can open the
    // help window through windows_.help.
    o.main->ShowFirstTime();
    // std::exchange empties startAddresses_ before the call. The main window exists now, so
    // openAddresses opens the queued addresses instead of appending them again.
    openAddresses(std::exchange(startAddresses_, {}));
}

void Application::openAddresses(const std::vector<std::string>& addresses,
                                const std::string& startupId) {
    MainWindow* main = owned_->main.get();
    // Before start() there is no main window, so the addresses are queued.
    if (!main) {
        startAddresses_.insert(startAddresses_.end(), addresses.begin(), addresses.end());
        return;
    }
    // The windows the user asked for, not the main window, end up in front.
    main->openHandedOver(addresses, startupId);
}

void Application::run() {
    start();
    // If start() left the main window hidden, run() returns without entering the event loop.
    if (owned_->main->get_visible()) Gtk::Main::run(*owned_->main);
}

void installStyleSheet() {
    // The class names are the ones widgets add through add_class, for example tp-version on the
    // version label and tp-link on the donation link.
    static const char* css = R"css(
        .tp-address, .tp-address entry, .tp-address button {
            font-weight: bold; font-size: 13px;
            color: rgb(52, 89, 135); background-color: rgb(237, 242, 248);
            background-image: none; min-height: 18px; padding-top: 0; padding-bottom: 0;
        }
        .tp-statusbar { background-color: rgb(224, 233, 243); }
        .tp-status { font-size: 11px; color: rgb(52, 89, 135); }
        .tp-lock { background-color: white; }
        .tp-progress trough, .tp-progress progress { min-height: 8px; }
        .tp-panearea { background-color: rgb(214, 224, 238); }
        .tp-version { font-size: 10px; font-weight: bold; color: rgb(52, 89, 135); }
        .tp-counter { font-size: 11px; color: rgb(180, 40, 40); }
        .tp-link { font-size: 11px; color: rgb(30, 80, 200); }
        .tp-announcement { background-color: rgb(255, 248, 214); }
        .tp-more-tools { min-width: 0; min-height: 0; padding: 0; font-weight: bold;
                         font-size: 16px; color: rgb(52, 89, 135); }
    )css";
    addStyleSheet(css);
}

}  // namespace tp
