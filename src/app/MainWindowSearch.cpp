// The main window's ways of using the four panes together: one query sent to
// every pane's own search page from the top bar's search field, links sent
// from one pane to another, and the keys that move between the panes.
#include "app/MainWindow.h"
#include "app/TopBarLayout.h"
#include "pane/SearchQuery.h"
#include "platform/Dialogs.h"
#include "platform/TextUtil.h"

namespace tp {

namespace {

constexpr const char* kSearchFieldName = "Search in the four browsers";
// The field stands right of the popup counter and keeps clear of it,
// whatever the counter says; it grows into a wider window up to this.
constexpr int kSearchGap = 10;
constexpr int kSearchMinWidth = 48;
constexpr int kSearchMaxWidth = 320;
constexpr int kSearchHeight = 22;
constexpr int kBarHeight = 33;
// Where the design puts the top bar's pictures and controls.
constexpr int kLogoX = 4;
constexpr int kVersionX = 148;
constexpr int kCounterX = 580;
constexpr int kRowStart = 4;
constexpr int kRowGap = 4;
// The least the counter is given: its text before the first block.
constexpr int kCounterLeast = 100;

constexpr unsigned kCtrl = GDK_CONTROL_MASK, kShift = GDK_SHIFT_MASK, kAlt = GDK_MOD1_MASK;

// The digit on the key, whatever Shift made of it ("!" is Shift+1 on many
// layouts): -1 when the key bears no digit.
int digitOf(const GdkEventKey& key) {
    auto digit = [](guint keyval) -> int {
        if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return static_cast<int>(keyval - GDK_KEY_0);
        if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
            return static_cast<int>(keyval - GDK_KEY_KP_0);
        return -1;
    };
    if (int d = digit(key.keyval); d >= 0) return d;
    guint plain = 0;
    if (gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_display_get_default()),
                                            key.hardware_keycode, GdkModifierType(0), key.group,
                                            &plain, nullptr, nullptr, nullptr))
        return digit(plain);
    return -1;
}

}  // namespace

void MainWindow::buildSearchField() {
    searchField_.set_name("SearchFourBrowsers");
    searchField_.set_tooltip_text(std::string(kSearchFieldName) + " (Ctrl+K)");
    searchField_.get_accessible()->set_name(kSearchFieldName);
    searchField_.set_width_chars(4);
    auto css = Gtk::CssProvider::create();
    css->load_from_data(
        "#SearchFourBrowsers { min-height: 0; padding-top: 0; padding-bottom: 0; "
        "font-size: 12px; }");
    searchField_.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    searchField_.set_size_request(kSearchMinWidth, kSearchHeight);
    searchField_.signal_activate().connect([this] { searchInFourPanes(searchField_.get_text()); });
    // The counter is on the bar already; the field starts where it does.
    topBarLayout_.put(searchField_, topBarLayout_.child_property_x(blockedCounterBox_),
                      (kBarHeight - kSearchHeight) / 2);
    // Placed once the bar has its width, and again whenever the counter's
    // text changes its width. A move made while the bar is being laid out
    // would be lost, so it waits for the layout to end; the slot goes with
    // the window.
    auto soon = [this] {
        Glib::signal_idle().connect_once(sigc::mem_fun(*this, &MainWindow::layoutTopBar));
    };
    topBarLayout_.signal_size_allocate().connect([soon](Gtk::Allocation&) { soon(); });
    blockedCounter_.property_label().signal_changed().connect(soon);
}

void MainWindow::layoutTopBar() {
    // The row from the maximise buttons to the popup counter stands at its
    // design places in a wide window; a narrower one closes it up from the
    // right, so the search field keeps its least width and nothing covers
    // anything. The logo and the version, which nobody clicks, make way
    // before any control does.
    int counterMin = 0, counterNatural = 0;
    blockedCounter_.get_preferred_width(counterMin, counterNatural);
    std::vector<BarSlot> row;
    std::vector<Gtk::Widget*> widgets;
    for (auto& b : topButtons_) {
        int w = 0, h = 0;
        b->get_size_request(w, h);
        row.push_back({designXOf(*b), w});
        widgets.push_back(b.get());
    }
    const int barWidth = topBarLayout_.get_allocated_width();
    const int limit = barWidth - kSearchGap - kSearchMinWidth - kSearchGap;
    // A counter grown long (many blocks) is cut short, its whole text in its
    // hint, before it would make the window wider than the least size.
    const int counterRoom = limit - closedUpWidth(row, kRowGap, kRowStart) - kRowGap;
    const int counterWidth =
        std::min(counterNatural, std::max(counterRoom, std::min(counterNatural, kCounterLeast)));
    int requestedCounter = 0, counterHeight = 0;
    blockedCounterBox_.get_size_request(requestedCounter, counterHeight);
    if (requestedCounter != counterWidth) blockedCounterBox_.set_size_request(counterWidth, -1);
    blockedCounterBox_.set_tooltip_text(counterWidth < counterNatural ? blockedCounter_.get_text()
                                                                      : Glib::ustring());
    row.push_back({kCounterX, counterWidth});
    widgets.push_back(&blockedCounterBox_);
    const std::vector<int> xs = closeUpRow(row, limit, kRowGap, kRowStart);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const int y = topBarLayout_.child_property_y(*widgets[i]);
        if (topBarLayout_.child_property_x(*widgets[i]) != xs[i])
            topBarLayout_.move(*widgets[i], xs[i], y);
    }
    int versionMin = 0, versionNatural = 0;
    versionLabel_.get_preferred_width(versionMin, versionNatural);
    versionLabel_.set_child_visible(xs.front() >= kVersionX + versionNatural + kRowGap);
    logo_.set_child_visible(xs.front() >= kLogoX + logo_.get_allocated_width() + kRowGap);
    // The least width that still holds all of it.
    row.back().width = std::min(counterNatural, kCounterLeast);
    const int least = closedUpWidth(row, kRowGap, kRowStart) + 2 * kSearchGap + kSearchMinWidth;
    int requested = 0, height = 0;
    topBarLayout_.get_size_request(requested, height);
    if (requested != least) topBarLayout_.set_size_request(least, kBarHeight);

    const int left = xs.back() + counterWidth + kSearchGap;
    const int room = barWidth - left - kSearchGap;
    const int width = std::clamp(room, kSearchMinWidth, kSearchMaxWidth);
    const int y = (kBarHeight - kSearchHeight) / 2;
    if (topBarLayout_.child_property_x(searchField_) != left ||
        topBarLayout_.child_property_y(searchField_) != y)
        topBarLayout_.move(searchField_, left, y);
    int w = 0, h = 0;
    searchField_.get_size_request(w, h);
    if (w != width) searchField_.set_size_request(width, kSearchHeight);
    // A cut-off word says less than the magnifier alone.
    searchField_.set_placeholder_text(width >= 140 ? "Search the four browsers" : "");
}

int MainWindow::designXOf(const Gtk::Widget& control) const {
    auto it = topDesignX_.find(&control);
    return it == topDesignX_.end() ? 0 : it->second;
}

void MainWindow::focusSearchField() {
    searchField_.grab_focus();
    searchField_.select_region(0, -1);
}

void MainWindow::searchInFourPanes(const std::string& query) {
    if (trimControls(query).empty()) return;
    bool searched = false;
    for (int n = 1; n <= 4; ++n)
        if (auto address = searchAddressFor(settings_.searchPages[n - 1], query)) {
            // The query is no address the user typed: the history keeps it out.
            pane(n).browser().Navigate(*address);
            searched = true;
        }
    if (!searched && dialogs().messageBox(kNoSearchEngineQuestion, "Confirmation", Buttons::YesNo,
                                          Icon::Warning) == Answer::Yes)
        configureSearchers();
}

void MainWindow::openLinkInPane(int target, const std::string& url) {
    if (target < 1 || target > 4) return;
    pane(target).browser().Navigate(url);
}

bool MainWindow::paneShown(int n) const { return ViewState == 1234 || ViewState == n; }

void MainWindow::focusPage(int n) {
    // A pane out of sight takes the maximised pane's place, as its button
    // on the top bar would do: the keyboard never goes where nobody sees.
    if (!paneShown(n)) maximizePane(n);
    pane(n).browser().GrabFocus();
}

void MainWindow::cycleAddressFocus(int step) {
    int current = 0;
    for (int n = 1; n <= 4; ++n)
        if (pane(n).hasFocusWithin()) current = n;
    int next = current;
    for (int tries = 0; tries < 4; ++tries) {
        next = current == 0 && tries == 0 ? (step > 0 ? 1 : 4) : (next - 1 + step + 4) % 4 + 1;
        if (paneShown(next)) break;
    }
    pane(next).runCommand(PaneCommand::FocusAddress);
}

bool MainWindow::onWindowShortcut(GdkEventKey* event) {
    const unsigned modifiers = event->state & (kCtrl | kShift | kAlt);
    const guint keyval = gdk_keyval_to_lower(event->keyval);
    if (keyval == GDK_KEY_k && modifiers == kCtrl) {
        focusSearchField();
        return true;
    }
    if (keyval == GDK_KEY_F6 && (modifiers & ~kShift) == 0) {
        cycleAddressFocus(modifiers & kShift ? -1 : 1);
        return true;
    }
    if (modifiers != kAlt && modifiers != (kCtrl | kShift)) return false;
    const int digit = digitOf(*event);
    if (modifiers == kAlt && digit >= 1 && digit <= 4) {
        focusPage(digit);
        return true;
    }
    if (modifiers == (kCtrl | kShift) && digit >= 0 && digit <= 4) {
        digit == 0 ? showFourPanes() : maximizePane(digit);
        return true;
    }
    return false;
}

}  // namespace tp
