#include "app/MainWindow.h"

#include <filesystem>

#include "app/AppWindows.h"
#include "app/Constants.h"
#include "app/EnglishTexts.h"
#include "app/ImageStore.h"
#include "app/MainMenu.h"
#include "app/MakerSite.h"
#include "info/HelpWindow.h"
#include "pane/EditMenu.h"
#include "platform/Artwork.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"
#include "platform/MenuPlacement.h"
#include "platform/WidgetLookup.h"

namespace tp {

namespace {

constexpr int kTopBarHeight = 33;
// The smallest main window a stored size may ask for.
constexpr int kMinimumWidth = 640, kMinimumHeight = 480;
constexpr std::size_t kMostStartupWindows = 20;

constexpr int kDesignWidth = 960;
constexpr int kDesignHeight = 600;
// The smallest window that still shows every control of the top bar and
// every pane's toolbar commands (some in "More tools").
constexpr int kLeastWidth = 640;
constexpr int kLeastHeight = 480;

// The work area of the monitor the window first shows on (the primary one,
// else the first).
ScreenArea workArea() {
    Glib::RefPtr<Gdk::Display> display = Gdk::Display::get_default();
    if (!display) return {0, 0, 1024, 768};
    Glib::RefPtr<Gdk::Monitor> monitor = display->get_primary_monitor();
    if (!monitor && display->get_n_monitors() > 0) monitor = display->get_monitor(0);
    if (!monitor) return {0, 0, 1024, 768};
    Gdk::Rectangle r;
    monitor->get_workarea(r);
    return {r.get_x(), r.get_y(), r.get_width(), r.get_height()};
}

// Paints a picture stretched over a whole widget, under its children.
void stretchBackground(Gtk::Widget& widget, const std::string& picture) {
    widget.signal_draw().connect(
        [&widget, picture](const Cairo::RefPtr<Cairo::Context>& cr) {
            paintStretched(cr, picture, widget.get_allocated_width(),
                           widget.get_allocated_height());
            return false;
        },
        false);
}

}  // namespace

MainWindow::MainWindow(const Paths& paths, BrowserFactory& browsers, AppWindows& windows)
    : paths_(paths), browsers_(browsers), windows_(windows) {
    set_name("Form1");
    set_title(kMainCaption);
    set_default_size(kDesignWidth, kDesignHeight);
    set_size_request(kLeastWidth, kLeastHeight);
    set_position(Gtk::WIN_POS_CENTER);

    buildTopBar();
    root_.pack_start(topBar_, false, false);

    for (int n = 1; n <= 4; ++n) {
        PanePolicy policy;
        policy.number = n;
        policy.toolbarHeight = n == 1 ? 57 : 56;
        policy.addressRightMargin = n == 1 ? 15 : 16;
        policy.linksToPanes = true;
        policy.readerNumber = n;
        panes_[n - 1] = std::make_unique<Pane>(PaneNames::forMainPane(n), policy, browsers.create(),
                                               history_, *this);
        paneArea_.addChild(panes_[n - 1]->frame());
        panes_[n - 1]->frame().show();
        connectPopupBlocker(n);
    }
    buildFocusFrame();
    buildStar();
    paneArea_.onResize = [this](int w, int h) { onPaneAreaResized(w, h); };
    root_.pack_start(paneArea_, true, true);
    paneArea_.show();

    buildTaskbar();
    root_.pack_start(taskbar_->strip(), false, false);  // hidden until a detached window exists
    add(root_);
    root_.show();

    // The panes' keyboard hook goes into the application's slot now and
    // again whenever this window becomes the active one.
    installMessageHook([this](GdkEvent* e) { return keyboardHook(e); });
    property_is_active().signal_changed().connect([this] {
        if (is_active()) onActivate();
    });

    buildEditMenu();
    // Shortcuts come before the focused control, which would take them as
    // typing (the page, the address box).
    signal_key_press_event().connect(sigc::mem_fun(*this, &MainWindow::onShortcutKey), false);
    mainMenu_ = std::make_unique<MainMenu>(*this, windows_);
    connectMakerLinks();

    // Centre the meeting point in the pane area of the design size.
    CenterX = centredStarEdge(kDesignWidth, kStarWidth) + kStarWidth / 2;
    CenterY = centredStarEdge(kDesignHeight - kTopBarHeight, kStarHeight) + kStarHeight / 2;

    loadTypedHistory();
}

void MainWindow::loadTypedHistory() {
    // The history lives in the folder the program was started from. A
    // writer killed half-way left its temporary copy behind.
    removeStaleTemporaries(TypedHistory::kFileName);
    TypedHistory loaded;
    switch (loadHistoryFile(TypedHistory::kFileName, loaded)) {
        case HistoryLoad::Missing:
            return;
        case HistoryLoad::Unreadable:
            throw std::runtime_error(std::string("Cannot open file ") + TypedHistory::kFileName);
        case HistoryLoad::TooLarge:
            // Rewriting it would cut it to what was read.
            historyKept_ = true;
            dialogs().messageBox(std::string("The file ") + TypedHistory::kFileName +
                                     " is too large to be read whole. It is left as it is: "
                                     "the addresses typed in this session will not be saved in it.",
                                 kApplicationTitle, Buttons::Ok, Icon::Warning);
            history_.assign(std::move(loaded));
            return;
        case HistoryLoad::Loaded:
            history_.assign(std::move(loaded));
            return;
    }
}

void MainWindow::buildEditMenu() {
    fillEditMenu(editMenu_, [this](ExecCommand command) { editCommand(command); });
    editMenu_.attach_to_widget(*this);
}

MainWindow::~MainWindow() {
    focusWatch_.disconnect();
    pageRest_.disconnect();
    reaper_.disconnect();
    taskbarIdle_.disconnect();
    blinkTimer_.disconnect();
    // The detached windows use this window's history and call back into it.
    detachedWindows_.clear();
    installMessageHook(nullptr);
    for (auto& p : panes_) {
        if (p) static_cast<Gtk::Container&>(paneArea_).remove(p->frame());
        p.reset();
    }
}

void MainWindow::buildTopBar() {
    topBar_.set_name("Panel1");
    topBar_.set_size_request(-1, kTopBarHeight);
    stretchBackground(topBar_, "topbar");
    // The fixed part takes what the window has to spare; how little it can
    // do with follows what its controls need (layoutTopBar).
    topBarLayout_.set_size_request(400, kTopBarHeight);
    topBar_.pack_start(topBarLayout_, true, true);

    logo_.set_name("Image2");
    logo_.set(artwork("logo"));
    topBarLayout_.put(logo_, 4, 0);
    versionLabel_.set_name("Label7");
    versionLabel_.set_text(kVersionLabel);
    versionLabel_.get_style_context()->add_class("tp-version");
    topBarLayout_.put(versionLabel_, 148, 12);

    auto addTop = [this](const std::string& name, const std::string& picture, int x, int w,
                         int h) -> ImageButton& {
        topButtons_.push_back(std::make_unique<ImageButton>(name, picture, w, h));
        topBarLayout_.put(*topButtons_.back(), x, 6);
        topDesignX_[topButtons_.back().get()] = x;
        return *topButtons_.back();
    };
    for (int n = 1; n <= 4; ++n)
        addTop("bt" + std::to_string(n), "max" + std::to_string(n), 208 + 28 * (n - 1), 24, 25)
            .setCommand([this, n] { maximizePane(n); });
    addTop("bt1234", "max1234", 320, 24, 25).setCommand([this] { showFourPanes(); });
    auto& menuButton = addTop("Image4", "MenuES", 408, 58, 26);
    menuButton.set_tooltip_text("Menu");
    menuButton.setCommand([this, &menuButton] { mainMenu_->popUpAndWait(menuButton); });
    addTop("NoPopup", "NoPopupOFF", 424, 76, 19).setCommand([this] { togglePopupBlocker(); });
    buildPopupBlocker();
    buildSearchField();

    donateLink_.set_name("Label1");
    donateLink_.set_text("Donar...");
    donateLink_.get_style_context()->add_class("tp-link");
    donateLinkBox_.set_visible_window(false);
    donateLinkBox_.add(donateLink_);
    makerLogo_.set_name("logofabricante");
    makerLogo_.set(artwork("makerlogo"));
    // The link and the maker's logo keep to the right-hand end.
    makerLogoBox_.set_visible_window(false);
    makerLogoBox_.add(makerLogo_);
    makerLogoBox_.set_margin_end(6);
    donateLinkBox_.set_margin_end(8);
    topBar_.pack_end(makerLogoBox_, false, false);
    topBar_.pack_end(donateLinkBox_, false, false);
    topBar_.show_all();
    topBarLayout_.show_all();
}

void MainWindow::ApplyEnglishTexts() {
    applyTexts(*this, mainWindowEnglishTexts());
    applyTexts(editMenu_, mainWindowEnglishTexts());
    applyTexts(taskbar_->menu(), mainWindowEnglishTexts());
    if (auto* menu = findWidget(*this, "Image4"))
        static_cast<ImageButton*>(menu)->setPicture("MenuEN");
    for (auto& p : panes_) {
        if (auto* lock = dynamic_cast<Gtk::Container*>(&p->lockIndicator()))
            for (Gtk::Widget* child : lock->get_children())
                if (auto* image = dynamic_cast<Gtk::Image*>(child))
                    image->set(artwork("securezone"));
    }
    donationAddress_ = makerDonationPage();
}

void MainWindow::onCreate() {
    ApplyEnglishTexts();
    paths_.ensureDataFolder();

    removeStaleTemporaries(paths_.settingsFile());
    ProfileFile file(paths_.settingsFile());
    // Said once, here; the closing then leaves the file alone without a word.
    if (!file.problem().empty())
        dialogs().messageBox(file.problem(), kApplicationTitle, Buttons::Ok, Icon::Warning);
    // Whatever the file says, the window comes up where it can be seen and
    // used; the closing then stores these bounds.
    placement_ = fitPlacement(readPlacement(file), workArea(), kMinimumWidth, kMinimumHeight);
    // The stored Top and Left are kept but not applied: the first showing
    // centres the window on the screen at the stored size.
    set_default_size(placement_.width, placement_.height);
    maximizeRequested_ = placement_.state == 2;
    if (maximizeRequested_) maximize();

    // Centre again in the pane area of the size just read.
    CenterX = centredStarEdge(placement_.width, kStarWidth) + kStarWidth / 2;
    CenterY = centredStarEdge(placement_.height - kTopBarHeight, kStarHeight) + kStarHeight / 2;

    settings_ = readMainSettings(file, paths_.defaultStartPage());
    // The pages go first: their engines load them while the rest of the
    // start-up runs, instead of after it.
    for (int n = 1; n <= 4; ++n) pane(n).browser().Navigate(settings_.startPages[n - 1]);
    RebuildFavoritesMenu();
    const std::vector<std::string> startupPages = readStartupPages(file);
    // Each window holds a web engine; a list of thousands would open windows
    // until memory ran out. The list itself stays as the user left it.
    const std::size_t opened = std::min(startupPages.size(), kMostStartupWindows);
    startupPagesNotOpened_ = startupPages.size() - opened;
    for (std::size_t i = 0; i < opened; ++i) {
        const std::string& page = startupPages[i];
        DetachedOpening opening;
        // The mark of a start-up page, on the caption before it is shown.
        opening.beforeShow = [](DetachedWindow& w) { w.set_title("* " + w.get_title()); };
        OpenDetachedWindow(page, page, page, std::move(opening));
    }
    LayoutTaskbar();
    showPopupBlockerState();

    settingsRead_ = true;
}

void MainWindow::ShowFirstTime() {
    if (!shown_) {
        shown_ = true;
        onFirstShow();
    }
    show();
}

void MainWindow::onFirstShow() {
    pane(1).browser().GrabFocus();
    if (startupPagesNotOpened_ > 0)
        dialogs().messageBox(std::to_string(startupPagesNotOpened_) +
                                 " pages of the start-up list were not opened: at most " +
                                 std::to_string(kMostStartupWindows) +
                                 " windows open at start-up. The list is kept as it is.",
                             kApplicationTitle, Buttons::Ok, Icon::Warning);
    FetchAnnouncements();
    if (settings_.showHelp && windows_.help) dialogs().showModal(*windows_.help);
}

void MainWindow::onActivate() {
    installMessageHook([this](GdkEvent* e) { return keyboardHook(e); });
}

bool MainWindow::on_delete_event(GdkEventAny*) {
    closeAsCloseBox();
    return true;
}

void MainWindow::closeAsCloseBox() {
    onClose();
    hide();
}

void MainWindow::writeSettingsForClosing() {
    if (settingsRead_) onClose();
}

void MainWindow::onClose() {
    paths_.ensureDataFolder();
    if (auto w = get_window()) {
        get_position(placement_.left, placement_.top);
        get_size(placement_.width, placement_.height);
        const auto state = w->get_state();
        placement_.state = (state & Gdk::WINDOW_STATE_MAXIMIZED)   ? 2
                           : (state & Gdk::WINDOW_STATE_ICONIFIED) ? 1
                                                                   : 0;
    }
    try {
        ProfileFile file(paths_.settingsFile());
        writeOnClose(file, placement_, settings_, paths_.defaultStartPage());
    } catch (const ProfileNotReadError&) {
        // The file was not read whole; the user heard of it at the start.
    } catch (const ProfileWriteError& e) {
        // The user hears of it, and the program still closes.
        showErrorBox(e.what());
    }
}

void MainWindow::showPopupBlockerState() {
    if (auto* sw = dynamic_cast<ImageButton*>(findWidget(topBar_, "NoPopup")))
        sw->setPicture(popupBlockerOn() ? "NoPopupON" : "NoPopupOFF");
    blockedCounterBox_.set_visible(popupBlockerOn());
    nameBlockerControls();
}

// --- pane host ------------------------------------------------------------

std::string MainWindow::homeAddress(int n) { return settings_.startPages.at(n - 1); }
std::string MainWindow::searchAddress(int n) { return settings_.searchPages.at(n - 1); }

void MainWindow::configureSearchers() { OpenConfigurationDialog(1); }

void MainWindow::showEditMenu(int n) {
    editTarget_ = n;
    // At the pointer, wherever the button was pressed; under the button
    // when the keyboard pressed it.
    popUpMenuFor(editMenu_, pane(n).commandAnchor(PaneNames::forMainPane(n).edit));
}

void MainWindow::editCommand(ExecCommand command) {
    if (editTarget_ < 1 || editTarget_ > 4) return;
    Pane& p = pane(editTarget_);
    p.browser().GrabFocus();
    p.browser().ExecWB(command, ExecOption::Default);
}

void MainWindow::saveWebPage(int n) {
    pane(n).browser().ExecWB(ExecCommand::SaveAs, ExecOption::Default);
}

void MainWindow::openInNewWindow(int n) {
    const std::string address = pane(n).browser().LocationURL();
    OpenDetachedWindow(address, address, address);
}

bool MainWindow::recordTypedAddress(int, const std::string& text) {
    if (!shouldRecord(history_.history(), text)) return true;
    // All four boxes show the one shared list, so one addition reaches them all.
    history_.add(text);
    return saveTypedHistory();
}

bool MainWindow::saveTypedHistory() {
    // A file too large to have been read whole is never written back.
    if (historyKept_) return true;
    // Nor is one the user made read-only: the rename would replace it all
    // the same. The user hears so once; the addresses stay in the lists and
    // the pages load.
    if (ownerMayNotWrite(TypedHistory::kFileName)) {
        if (!toldHistoryReadOnly_) {
            toldHistoryReadOnly_ = true;
            showErrorBox("Unable to write to " +
                         (std::filesystem::current_path() / TypedHistory::kFileName).string());
        }
        return true;
    }
    // The file is made here and written by the history's own thread.
    if (history_.save(TypedHistory::kFileName)) return true;
    showErrorBox(std::string("Cannot create file ") + TypedHistory::kFileName);
    return false;
}

// --- keyboard hook --------------------------------------------------------

bool MainWindow::keyboardHook(GdkEvent* event) {
    // A right double click is dropped: the page gets a single right press
    // (its context menu) and never a double one. Every other event goes on
    // as usual. Enter and the other keys need no help to reach the page
    // here: the engine's view takes its key events directly, so the hook
    // passes them through untouched.
    return event->type == GDK_2BUTTON_PRESS && event->button.button == 3;
}

}  // namespace tp
