// The main window's side of new windows and the popup blocker: the switch,
// the counter label and its blink, and the new-window requests of the four
// panes and of the detached windows.
#include <ctime>

#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "platform/ImageButton.h"
#include "platform/WidgetLookup.h"
#include "platform/WidgetPointer.h"
#include "platform/WindowFront.h"
#include "windows/BlockedPopupsDialog.h"

namespace tp {

namespace {

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

void MainWindow::buildPopupBlocker() {
    if (Gtk::Widget* sw = topButtons_.empty() ? nullptr : topButtons_.back().get()) {
        topBarLayout_.move(*sw, 496, 10);
        topDesignX_[sw] = 496;
    }

    blockedCounter_.set_name("Label6");
    blockedCounter_.set_text(popupBlocker_.counter());
    // Its own look: light yellow behind it only while it blinks opaque.
    auto css = Gtk::CssProvider::create();
    css->load_from_data(
        "#Label6 { font-size: 11px; color: rgb(90, 136, 192); background-color: transparent; }"
        "#Label6.tp-opaque { background-color: rgb(249, 255, 125); }");
    blockedCounter_.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    blockedCounter_.set_ellipsize(Pango::ELLIPSIZE_END);
    blockedCounter_.set_xalign(0);
    blockedCounterBox_.set_name("Label6Click");
    blockedCounterBox_.set_visible_window(false);
    blockedCounterBox_.add(blockedCounter_);
    blockedCounterBox_.add_events(Gdk::BUTTON_RELEASE_MASK);
    blockedCounterBox_.set_can_focus(true);
    setPointer(blockedCounterBox_, Gdk::HAND2);
    // No hint on either control: screen readers hear the switch's state and
    // the counter's own text (nameBlockerControls).
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(blockedCounterBox_.gobj())))
        atk_object_set_role(a, ATK_ROLE_PUSH_BUTTON);
    blockedCounterBox_.signal_button_release_event().connect([this](GdkEventButton* e) {
        if (e->button == 1) showBlockedPopups();
        return true;
    });
    blockedCounterBox_.signal_key_press_event().connect([this](GdkEventKey* e) {
        if (!isActivationKey(e->keyval)) return false;
        showBlockedPopups();
        return true;
    });
    topBarLayout_.put(blockedCounterBox_, 580, 8);
}

void MainWindow::connectPopupBlocker(int n) {
    BrowserControl& b = pane(n).browser();
    b.BeforeNavigate2.connect(
        [this, n](const std::string& url) { recordNavigation(paneNavigations_[n - 1], url); });
    b.NewWindow2.connect([this, n, &b](NewWindowRequest& request) {
        onNewWindow(b, paneNavigations_[n - 1], request);
    });
}

void MainWindow::detachedNewWindow(BrowserControl& asking, const NavigationRecord& record,
                                   NewWindowRequest& request) {
    // The blocker applies to detached windows too, with the main window's
    // switch: a popup that was let through is no way around it.
    onNewWindow(asking, record, request);
}

void MainWindow::onNewWindow(BrowserControl& asking, const NavigationRecord& record,
                             NewWindowRequest& request) {
    request.cancel = false;
    request.host = nullptr;
    const WindowRequest asked{request.url, request.userGesture};
    if (popupBlocker_.decide(popupBlockerOn(), asked, record, localNow()) ==
        PopupBlocker::Outcome::Blocked) {
        // A blocked request opens no window at all: a copy of the asking page
        // in a new window would only ask again from there.
        request.cancel = true;
        showNewBlock();
        return;
    }
    const std::string current = asking.LocationURL();
    // The engine waits for the browser that hosts the new page: one made
    // related to the asking one, so the page it loads there is the requested
    // one and the two pages can script each other.
    DetachedOpening opening;
    opening.browser = browsers_.createRelated(asking);
    BrowserControl* hosted = opening.browser.get();
    opening.loadAddress = false;
    // A popup the user's click made comes to the front at once.
    if (request.userGesture) opening.userTime = userActionTime();
    // A window closed again while it opened took its browser with it.
    if (OpenDetachedWindow(current, current, current, std::move(opening))) request.host = hosted;
}

void MainWindow::showNewBlock() {
    blockedCounter_.set_text(popupBlocker_.counter());
    nameBlockerControls();
    // One timer for the blink, restarted by each block; a page asking in a
    // loop must not pile up timers.
    blinkTimer_.disconnect();
    blinkTimer_ = Glib::signal_timeout().connect(
        [this] {
            onBlinkTick();
            return popupBlocker_.blink().running();
        },
        Blink::kIntervalMs);
    if (windows_.blockedPopups && windows_.blockedPopups->get_visible())
        windows_.blockedPopups->refresh();
}

void MainWindow::onBlinkTick() { showCounterOpaque(popupBlocker_.blink().tick()); }

void MainWindow::showCounterOpaque(bool opaque) {
    auto style = blockedCounter_.get_style_context();
    if (opaque)
        style->add_class("tp-opaque");
    else
        style->remove_class("tp-opaque");
}

void MainWindow::togglePopupBlocker() {
    settings_.noPopupActive = !settings_.noPopupActive;
    showPopupBlockerState();
}

void MainWindow::showBlockedPopups() {
    if (!windows_.blockedPopups) return;
    windows_.blockedPopups->show();
    windows_.blockedPopups->present();
}

void MainWindow::clearBlockedList() {
    popupBlocker_.clear();
    blockedCounter_.set_text(popupBlocker_.counter());
    nameBlockerControls();
}

void MainWindow::nameBlockerControls() {
    if (Gtk::Widget* sw = findWidget(topBar_, "NoPopup"))
        if (AtkObject* a = gtk_widget_get_accessible(sw->gobj()))
            atk_object_set_name(a, popupBlockerOn() ? "Popup blocker: on" : "Popup blocker: off");
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(blockedCounterBox_.gobj())))
        atk_object_set_name(a, blockedCounter_.get_text().c_str());
}

}  // namespace tp
