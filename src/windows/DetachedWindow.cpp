#include "windows/DetachedWindow.h"

#include "pane/EditMenu.h"
#include "pane/HistoryModel.h"
#include "pane/PaneShortcuts.h"
#include "platform/Artwork.h"
#include "platform/EventLoop.h"
#include "platform/ImageButton.h"
#include "platform/TextTable.h"
#include "platform/WidgetPointer.h"
#include "platform/WindowFront.h"

namespace tp {

namespace {

constexpr int kWidth = 799;
constexpr int kHeight = 642;
constexpr int kAddressWidth = 383;

std::span<const EnglishText> detachedWindowEnglishTexts() {
    static const EnglishText table[] = {
        {"go1", TextProperty::Hint, "Go"},
        {"bn1", TextProperty::Hint, "View the four browsers"},
        {"at1", TextProperty::Hint, "Previous page"},
        {"ad1", TextProperty::Hint, "Next page"},
        {"re1", TextProperty::Hint, "Reload"},
        {"ho1", TextProperty::Hint, "Home"},
        {"bu1", TextProperty::Hint, "Search in internet"},
        {"st1", TextProperty::Hint, "Stop"},
        {"sa1", TextProperty::Hint, "Save page..."},
        {"im1", TextProperty::Hint, "Print"},
        {"fa1", TextProperty::Hint, "Favorites..."},
        {"but1", TextProperty::Hint, "Search text..."},
        {"ed1", TextProperty::Hint, "Edit"},
        {"di1", TextProperty::Hint, "Show my PC files"},
        {"an1", TextProperty::Hint, "Reload in a new browser window"},
        {"Copiar1", TextProperty::MenuCaption, "Copy"},
        {"Cortar1", TextProperty::MenuCaption, "Cut"},
        {"Pegar1", TextProperty::MenuCaption, "Paste"},
        {"Seleccionartodo1", TextProperty::MenuCaption, "Select all"},
        {"Borrarseleccin1", TextProperty::MenuCaption, "Delete selection"},
    };
    return table;
}

// The detached window's keyboard hook. As in the main window, a right double
// click is dropped so the page never gets one; everything else, Enter
// included, reaches the engine's view directly. It keeps no reference to the
// window, so it stays harmless in the hook slot after the window has gone.
bool detachedKeyboardHook(GdkEvent* event) {
    return event->type == GDK_2BUTTON_PRESS && event->button.button == 3;
}

}  // namespace

PaneNames detachedWindowNames() { return PaneNames::forMainPane(1); }

PanePolicy detachedWindowPolicy() {
    PanePolicy p;
    p.number = 1;
    p.toolbarHeight = 56;
    p.toolbarLeft = 4;
    p.fixedAddressWidth = kAddressWidth;
    p.blankStartPage = false;
    return p;
}

DetachedWindow::DetachedWindow(DetachedWindowHost& host, BrowserFactory& browsers,
                               HistoryModel& history)
    : host_(host), browsers_(browsers), history_(history) {
    set_name("Nav");
    set_title("Zeredezu Tetrapane");
    set_default_size(kWidth, kHeight);
    set_position(Gtk::WIN_POS_CENTER);
    // Listed only on the main window's own taskbar.
    set_skip_taskbar_hint(true);
    set_skip_pager_hint(true);
    handle_ = WindowTable::add([this](unsigned message) { onMessage(message); });

    installMessageHook(detachedKeyboardHook);
    property_is_active().signal_changed().connect([this] {
        if (is_active()) installMessageHook(detachedKeyboardHook);
    });
    buildEditMenu();
    signal_key_press_event().connect(sigc::mem_fun(*this, &DetachedWindow::onShortcutKey), false);
}

// The panes' shortcuts work here too, on the window's one pane; Ctrl+W
// closes the window as its close box does.
bool DetachedWindow::onShortcutKey(GdkEventKey* event) {
    if (event->type != GDK_KEY_PRESS) return false;
    if (isQuitShortcut(*event)) {
        host_.closeProgram();
        return true;
    }
    const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if (modifiers == GDK_CONTROL_MASK &&
        (event->keyval == GDK_KEY_w || event->keyval == GDK_KEY_W)) {
        close();
        return true;
    }
    if (!pane_ || !pane_->hasFocusWithin()) return false;
    auto command = paneShortcut(*event, pane_->addressEntry().is_focus());
    return command && pane_->runCommand(*command);
}

DetachedWindow::~DetachedWindow() {
    releaseIdle_.disconnect();
    for (auto& c : connections_) c.disconnect();
    resizeIdle_.disconnect();
    WindowTable::remove(handle_);
    if (pane_) remove();
    pane_.reset();
}

void DetachedWindow::buildEditMenu() {
    fillEditMenu(editMenu_, [this](ExecCommand command) {
        if (!pane_) return;
        pane_->browser().GrabFocus();
        pane_->browser().ExecWB(command, ExecOption::Default);
    });
    editMenu_.attach_to_widget(*this);
    applyTexts(editMenu_, detachedWindowEnglishTexts());
}

void DetachedWindow::adoptBrowser(std::unique_ptr<BrowserControl> browser) {
    if (pane_ || closed_ || !browser) return;
    buildPane(std::move(browser));
}

void DetachedWindow::ensureBrowser() {
    if (pane_ || closed_) return;
    buildPane(browsers_.create());
}

void DetachedWindow::buildPane(std::unique_ptr<BrowserControl> browser) {
    pane_ = std::make_unique<Pane>(detachedWindowNames(), detachedWindowPolicy(),
                                   std::move(browser), history_, static_cast<PaneHost&>(*this));
    // Screen readers name the window's one pane by its caption.
    pane_->setAccessibleName(get_title());
    connections_.push_back(property_title().signal_changed().connect([this] {
        if (pane_) pane_->setAccessibleName(get_title());
    }));
    // The window's design text stays until the first status text arrives.
    pane_->statusLabel().set_text("Preparado");

    Gtk::Layout& toolbar = pane_->toolbarLayout();
    productLogo_.set_name("Image2");
    productLogo_.set(artwork("logo"));
    toolbar.put(productLogo_, 560, 14);
    makerLogo_.set(artwork("makerlogo"));
    makerLogoBox_.set_name("Image1");
    makerLogoBox_.set_visible_window(false);
    makerLogoBox_.add(makerLogo_);
    makerLogoBox_.add_events(Gdk::BUTTON_RELEASE_MASK);
    makerLogoBox_.set_can_focus(true);
    setPointer(makerLogoBox_, Gdk::HAND2);
    // The logo has no hint; screen readers still get a push button with a name.
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(makerLogoBox_.gobj()))) {
        atk_object_set_role(a, ATK_ROLE_PUSH_BUTTON);
        atk_object_set_name(a, "Maker's web site");
    }
    makerLogoBox_.signal_button_release_event().connect([this](GdkEventButton* e) {
        if (e->button == 1) host_.openMakerSite();
        return true;
    });
    makerLogoBox_.signal_key_press_event().connect([this](GdkEventKey* e) {
        if (!isActivationKey(e->keyval)) return false;
        host_.openMakerSite();
        return true;
    });
    toolbar.put(makerLogoBox_, 700, 2);
    productLogo_.show();
    makerLogo_.show();
    makerLogoBox_.show();
    fitPane(kWidth, kHeight);
    // The pane's frame gets the window's size; the pane inside follows it.
    // Moving children while the toolkit hands out sizes is not allowed, so
    // that happens right after.
    connections_.push_back(
        pane_->frame().signal_size_allocate().connect([this](Gtk::Allocation& a) {
            const int w = a.get_width(), h = a.get_height();
            if (w == fittedWidth_ && h == fittedHeight_) return;
            resizeIdle_.disconnect();
            resizeIdle_ = Glib::signal_idle().connect([this, w, h] {
                fitPane(w, h);
                return false;
            });
        }));

    applyTexts(pane_->frame(), detachedWindowEnglishTexts());

    BrowserControl& b = pane_->browser();
    // Connected after the pane's own handlers: the address box already
    // shows the new address when the taskbar button is redrawn.
    connections_.push_back(b.TitleChange.connect([this](const std::string&) { onTitleChange(); }));
    // New windows: the main window's blocker decides the window's requests;
    // its own latest navigation names a blocked one that has no address.
    connections_.push_back(b.BeforeNavigate2.connect([this](const std::string& url) {
        if (pane_) recordNavigation(navigation_, url);
    }));
    connections_.push_back(b.NewWindow2.connect([this](NewWindowRequest& request) {
        if (!pane_) return;
        // Opening the new window runs pending events, and this window may be
        // closed meanwhile. Its browser is then still inside the engine's
        // request, so it is released once that is over, never inside it.
        ++askingForWindow_;
        host_.detachedNewWindow(pane_->browser(), navigation_, request);
        --askingForWindow_;
        if (closed_ && askingForWindow_ == 0 && pane_ && !releaseIdle_.connected())
            releaseIdle_ = Glib::signal_idle().connect([this] {
                remove();
                pane_.reset();
                host_.detachedWindowClosed(handle_);
                return false;
            });
    }));

    add(pane_->frame());
    pane_->frame().show();
}

void DetachedWindow::fitPane(int width, int height) {
    if (!pane_) return;
    fittedWidth_ = width;
    fittedHeight_ = height;
    Gtk::Layout& toolbar = pane_->toolbarLayout();
    const int makerLeft = std::max(width - 96, 420);
    toolbar.move(makerLogoBox_, makerLeft, 2);
    const int productLeft = std::max(makerLeft - 150, 420);
    toolbar.move(productLogo_, productLeft, 14);
    pane_->setSize(width, height);
}

void DetachedWindow::on_show() {
    ensureBrowser();
    Gtk::Window::on_show();
}

bool DetachedWindow::on_delete_event(GdkEventAny*) {
    closeWindow();
    return true;
}

void DetachedWindow::closeWindow() {
    if (closed_) return;
    closed_ = true;
    closing_ = true;
    // From now on the handle is unknown: later messages to it are ignored.
    WindowTable::remove(handle_);
    hide();
    // A hidden page would go on running scripts and playing sound, and hold
    // a web process; release it now.
    for (auto& c : connections_) c.disconnect();
    connections_.clear();
    resizeIdle_.disconnect();
    if (pane_ && askingForWindow_ == 0) {
        remove();
        pane_.reset();
    }
    host_.detachedWindowClosed(handle_);
    closing_ = false;
}

std::string DetachedWindow::pageTitle() const { return pane_ ? pane_->pageTitle() : std::string(); }

void DetachedWindow::onTitleChange() {
    if (!pane_) return;
    host_.detachedAddressChanged(handle_, pane_->browser().LocationURL());
}

void DetachedWindow::onMessage(unsigned message) {
    switch (message) {
        case WM_WINDOW_RESTORE:
            show();
            unmaximize();
            deiconify();
            // Sent for a click on the window's taskbar button.
            present(userActionTime());
            break;
        case WM_WINDOW_MAXIMIZE:
            show();
            maximize();
            break;
        case WM_WINDOW_MINIMIZE:
            // Hidden completely: only the taskbar button is left of it.
            hide();
            break;
        case WM_FAV_OPEN:
            if (pane_) pane_->browser().Navigate(host_.chosenFavoriteAddress());
            break;
        case WM_FAV_FILL:
            host_.fillFavoriteFields(pageTitle(),
                                     pane_ ? pane_->browser().LocationURL() : std::string());
            break;
        case WM_HISTORY_CLEAR:
            // The address lists are one shared list; clearing it here clears
            // it for every box, which is what the history deletion wants.
            history_.clear();
            break;
        case WM_CLOSE:
            closeWindow();
            break;
        default:
            break;
    }
}

// --- where the window differs from a main pane ----------------------------

std::string DetachedWindow::homeAddress(int) { return host_.homeAddress(); }
std::string DetachedWindow::searchAddress(int) { return host_.searchAddress(); }
void DetachedWindow::configureSearchers() { host_.configureSearchers(); }

void DetachedWindow::showEditMenu(int) {
    // At the edit button itself, not at the pointer.
    Gtk::Widget* anchor = pane_ ? &pane_->button("ed1") : static_cast<Gtk::Widget*>(this);
    editMenu_.popup_at_widget(anchor, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

void DetachedWindow::maximizePane(int) { host_.raiseMainWindow(); }
void DetachedWindow::showFourPanes() {}
void DetachedWindow::showFavorites(int) { host_.showFavoritesFor(handle_); }

void DetachedWindow::openInNewWindow(int) {
    if (!pane_) return;
    const std::string address = pane_->browser().LocationURL();
    host_.openDetachedWindow(address, address, address);
}

// A middle click or Ctrl+click on a link: the user asked for it, so it is
// never judged as a popup.
void DetachedWindow::openLinkApart(const std::string& url) {
    host_.openDetachedWindow(url, url, url);
}

bool DetachedWindow::recordTypedAddress(int, const std::string& text) {
    return host_.recordDetachedTypedAddress(text);
}

}  // namespace tp
