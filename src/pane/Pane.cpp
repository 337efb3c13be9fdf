/*
 * Builds one browser pane, which has three parts: a toolbar of fixed-position buttons with the
 * address box, a content frame, and a status strip. The content frame stacks an announcement bar,
 * a banner strip and the clipped browser view. The constructor builds these parts in order and
 * then connects the browser's signals, keeping each connection so the destructor can cut it.
 * setSize drives the layout. The button row is laid out again only when the width changes, and
 * buttons that do not fit hide behind "More tools", whose menu is rebuilt from the hidden buttons
 * on each click. Button commands go either to the browser or to the host, together with the pane's
 * policy number.
 */
#include "pane/Pane.h"

#include <algorithm>
#include <cmath>

#include "pane/DownloadText.h"
#include "pane/PaneRules.h"
#include "pane/SearchQuery.h"
#include "platform/Artwork.h"
#include "platform/Dialogs.h"
#include "platform/MenuPlacement.h"
#include "platform/TextUtil.h"

namespace tp {

namespace {

// The address box stands 30 pixels right of the toolbar's left edge.
constexpr int kAddressOffset = 30;
// The y of the second toolbar row; the row buttons and "More tools" all sit at this height.
constexpr int kRowTwoTop = 31;
// Also the width used in the fit test: a button fits when its left edge plus 24 is at most the
// toolbar width minus kRowRightMargin.
constexpr int kRowButtonWidth = 24;
// What the last button keeps clear of the toolbar's right edge.
constexpr int kRowRightMargin = 2;
// Serves as both the tooltip and the accessible name of the overflow button.
constexpr const char* kMoreToolsName = "More tools";

// ATK_ROLE_INVALID keeps the widget's own role.
void setAccessibleName(Gtk::Widget& widget, const std::string& name, AtkRole role) {
    // A widget without an accessible object is left unnamed.
    if (AtkObject* a = gtk_widget_get_accessible(widget.gobj())) {
        if (role != ATK_ROLE_INVALID) atk_object_set_role(a, role);
        atk_object_set_name(a, name.c_str());
    }
}

// For example, numbered("Panel", 5) gives "Panel5".
std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

// Takes n from 1 to 4, because the status bar name comes from a four-entry table indexed by n - 1.
// Most names are fixed offsets from n: for n = 2, the frame is "Panel4", the toolbar "Panel8" and
// the content "Panel12".
PaneNames PaneNames::forMainPane(int n) {
    PaneNames p;
    p.frame = numbered("Panel", 2 + n);
    p.toolbar = numbered("Panel", 6 + n);
    p.content = numbered("Panel", 10 + n);
    p.announcementBar = numbered("Panel", 14 + n);
    p.announcementButton = numbered("Button", n);
    p.bannerStrip = numbered("Panel", 18 + n);
    p.bannerBrowser = numbered("CppWebBrowser", 5 + n);
    // These names do not follow one offset: pane 1 gets "Panel24", pane 2 "Panel23", pane 3
    // "Panel25" and pane 4 "Panel26".
    static const int statusBars[] = {24, 23, 25, 26};
    p.statusBar = numbered("Panel", statusBars[n - 1]);
    p.lock = numbered("candado", n);
    p.progressPanel = numbered("Panel", 26 + n);
    p.progressBar = numbered("ProgressBar", n);
    p.percentLabel = numbered("Label", 1 + n);
    // For n = 1 this is "Label10", for n = 2 "Label12"; the percent label above gives "Label2" and
    // "Label3".
    p.statusLabel = numbered("Label", 8 + 2 * n);
    p.browser = numbered("CppWebBrowser", n);
    p.addressBox = numbered("ComboBox", n);
    p.toolbarBackground = numbered("barra", n);
    p.go = numbered("go", n);
    p.maximize = numbered("bn", n);
    p.back = numbered("at", n);
    p.forward = numbered("ad", n);
    p.reload = numbered("re", n);
    p.home = numbered("ho", n);
    p.search = numbered("bu", n);
    p.stop = numbered("st", n);
    p.save = numbered("sa", n);
    p.print = numbered("im", n);
    p.favorites = numbered("fa", n);
    p.find = numbered("but", n);
    p.edit = numbered("ed", n);
    p.disks = numbered("di", n);
    p.newWindow = numbered("an", n);
    p.showFour = numbered("to", n);
    return p;
}

// The toolbar is packed at the top, the content below it, and the status bar at the end. Browser
// signals are connected last, because their handlers write to labels and widgets that must exist
// first.
Pane::Pane(const PaneNames& names, const PanePolicy& policy,
           std::unique_ptr<BrowserControl> browser, HistoryModel& history, PaneHost& host)
    : names_(names),
      policy_(policy),
      host_(host),
      browser_(std::move(browser)),
      addressBox_(names.addressBox, history) {
    frame_.set_name(names_.frame);
    // frame_ is a Layout, so inner_ can be given a size larger than the frame and is cut at the
    // frame's edge.
    frame_.put(inner_, 0, 0);
    inner_.show();

    buildToolbar();
    inner_.pack_start(toolbar_, false, false);

    content_.set_name(names_.content);
    content_.set_shadow_type(Gtk::SHADOW_IN);
    announcementBar_.set_name(names_.announcementBar);
    announcementText_.set_xalign(0);
    announcementRow_.pack_start(announcementText_, true, true, 6);
    announcementClose_.set_name(names_.announcementButton);
    announcementClose_.set_relief(Gtk::RELIEF_NONE);
    // Closing the bar frees its height, so the banner's limit is computed again.
    announcementClose_.signal_clicked().connect([this] {
        announcementBar_.hide();
        fitBanner();
    });
    announcementRow_.pack_end(announcementClose_, false, false);
    announcementBar_.add(announcementRow_);
    announcementRow_.show_all();
    announcementBar_.get_style_context()->add_class("tp-announcement");
    bannerStrip_.set_name(names_.bannerStrip);
    // From top to bottom: announcement bar, banner strip, page. The bar and the strip are not
    // shown here, so they stay hidden until something fills them.
    contentBox_.pack_start(announcementBar_, false, false);
    contentBox_.pack_start(bannerStrip_, false, false);
    Gtk::Widget& view = browser_->widget();
    view.set_name(names_.browser);
    // The view sits inside a ViewClip, which holdPageSize uses to keep the page at its size.
    viewClip_ = std::make_unique<ViewClip>(view);
    contentBox_.pack_start(*viewClip_, true, true);
    view.show();
    viewClip_->show();
    content_.add(contentBox_);
    contentBox_.show();
    inner_.pack_start(content_, true, true);
    content_.show();

    buildStatusBar();
    // pack_end keeps the status strip at the bottom, whatever the content takes.
    inner_.pack_end(statusBar_, false, false);

    connectBrowser();
    nameForReaders();
}

// With readerNumber 2, the frame becomes "Browser 2", the entry "Address of browser 2", and the
// progress bar "Loading, browser 2". With 0, the names have no suffix and the frame is left for
// the window to name.
void Pane::nameForReaders() {
    const int n = policy_.readerNumber;
    const std::string of = n > 0 ? " of browser " + std::to_string(n) : "";
    if (n > 0) setAccessibleName("Browser " + std::to_string(n));
    tp::setAccessibleName(addressBox_.entry(), "Address" + of, ATK_ROLE_INVALID);
    tp::setAccessibleName(addressBox_.listButton(), "Typed addresses" + of, ATK_ROLE_PUSH_BUTTON);
    tp::setAccessibleName(progressBar_, n > 0 ? "Loading, browser " + std::to_string(n) : "Loading",
                          ATK_ROLE_PROGRESS_BAR);
}

void Pane::setAccessibleName(const std::string& name) {
    tp::setAccessibleName(frame_, name, ATK_ROLE_PANEL);
}

Pane::~Pane() {
    // Disconnecting first means no browser signal can reach a pane that is part-way through being
    // destroyed.
    for (auto& c : connections_) c.disconnect();
    // The browser's widget lives in our box; take it out before the browser
    // (which owns it) goes.
    viewClip_->remove(browser_->widget());
    // The banner's view is likewise taken out of the strip before bannerBrowser_ is destroyed with
    // the other members.
    if (bannerBrowser_) bannerStrip_.remove(bannerBrowser_->widget());
}

// buttons_ owns each button through a unique_ptr, so the returned reference stays valid when the
// vector grows.
ImageButton& Pane::addButton(const std::string& name, const std::string& picture, int x, int y,
                             int w, int h) {
    auto button = std::make_unique<ImageButton>(name, picture, w, h);
    toolbar_.put(*button, x, y);
    button->show();
    buttons_.push_back(std::move(button));
    return *buttons_.back();
}

// Searches linearly by widget name and returns the first match; a name that no button has throws
// std::out_of_range.
ImageButton& Pane::button(const std::string& name) {
    for (auto& b : buttons_)
        if (b->get_name() == name) return *b;
    throw std::out_of_range("no button " + name);
}

void Pane::buildToolbar() {
    toolbar_.set_name(names_.toolbar);
    toolbar_.set_size_request(-1, policy_.toolbarHeight);
    // The handler is connected before the default handler, and it returns false, so the stretched
    // background is painted first and the children draw over it.
    toolbar_.signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>& cr) {
            paintStretched(cr, "barra", toolbar_.get_allocated_width(),
                           toolbar_.get_allocated_height());
            return false;
        },
        false);

    // Starts 400 wide; a policy with a fixed width overrides this, and layoutToolbar then never
    // resizes the box.
    addressBox_.set_size_request(400, 24);
    addressBox_.onEnter = [this] { goToTypedAddress(); };
    addressBox_.onPick = [this](const std::string& entry) { pickTypedAddress(entry); };
    if (policy_.fixedAddressWidth > 0) addressBox_.set_size_request(policy_.fixedAddressWidth, 24);
    const int x0 = policy_.toolbarLeft;
    toolbar_.put(addressBox_, x0 + kAddressOffset, 3);
    // Escape puts the browser's current location back in the box, discarding what was typed.
    addressBox_.onEscape = [this] { onTitleChange(); };
    addressBox_.show();

    auto& go = addButton(names_.go, "go", x0, 3, 24, 24);
    go.setCommand([this] { goToTypedAddress(); });

    const int n = policy_.number;
    const int y = kRowTwoTop;
    // Button x positions below are the main pane's (left edge 12); a
    // detached window's row stands further left by the difference.
    const int dx = x0 - 12;
    // Each button is also recorded in row_ with its shifted left edge, in creation order. That
    // order is what layoutButtonRow keeps and what the "More tools" menu lists.
    auto addRowButton = [&](const std::string& name, const std::string& picture, int x,
                            int h) -> ImageButton& {
        ImageButton& b = addButton(name, picture, x + dx, y, kRowButtonWidth, h);
        row_.emplace_back(&b, x + dx);
        return b;
    };
    // The picture name carries the pane number, for example "max2".
    addRowButton(names_.maximize, "max" + std::to_string(n), 12, 25).setCommand([this] {
        host_.maximizePane(policy_.number);
    });
    addRowButton(names_.back, "back", 42, 26).setCommand([this] { browser_->GoBack(); });
    addRowButton(names_.forward, "forward", 71, 26).setCommand([this] { browser_->GoForward(); });
    addRowButton(names_.reload, "reload", 100, 26).setCommand([this] {
        browser_->Refresh2(REFRESH_COMPLETELY);
    });
    addRowButton(names_.home, "home", 129, 26)
        .setCommand([this] { browser_->Navigate(host_.homeAddress(policy_.number)); },
                    ImageButton::Rise::BeforeCommand);
    addRowButton(names_.search, "search", 158, 26)
        .setCommand([this] { search(); }, ImageButton::Rise::BeforeCommand);
    addRowButton(names_.stop, "stop", 187, 26).setCommand([this] { browser_->Stop(); });
    addRowButton(names_.save, "save", 216, 26).setCommand([this] {
        browser_->ExecWB(ExecCommand::SaveAs, ExecOption::Default);
    });
    addRowButton(names_.print, "print", 245, 26).setCommand([this] {
        browser_->ExecWB(ExecCommand::Print, ExecOption::PromptUser);
    });
    addRowButton(names_.favorites, "favorites", 274, 26).setCommand([this] {
        host_.showFavorites(policy_.number);
    });
    addRowButton(names_.find, "find", 303, 26).setCommand([this] { browser_->ShowFindDialog(); });
    addRowButton(names_.edit, "edit", 332, 26).setCommand([this] {
        host_.showEditMenu(policy_.number);
    });
    addRowButton(names_.disks, "disks", 361, 26).setCommand([this] {
        browser_->Navigate("\\");
        browser_->GrabFocus();
    });
    addRowButton(names_.newWindow, "newwindow", 390, 26).setCommand([this] {
        host_.openInNewWindow(policy_.number);
    });
    // This button starts hidden through setShowFourVisible(false) at the end of buildToolbar.
    addRowButton(names_.showFour, "max1234", 419, 25).setCommand([this] { host_.showFourPanes(); });

    moreTools_.set_name(names_.toolbar + "More");
    moreTools_.set_label("\u00bb");
    moreTools_.set_relief(Gtk::RELIEF_NONE);
    moreTools_.set_focus_on_click(false);
    moreTools_.set_tooltip_text(kMoreToolsName);
    moreTools_.get_style_context()->add_class("tp-more-tools");
    moreTools_.set_size_request(kRowButtonWidth, 26);
    tp::setAccessibleName(moreTools_, kMoreToolsName, ATK_ROLE_PUSH_BUTTON);
    moreTools_.signal_clicked().connect([this] { showMoreTools(); });
    // x 0 is only a starting place; layoutButtonRow moves the button to the first slot that
    // overflows.
    toolbar_.put(moreTools_, 0, y);
    moreMenu_.set_name(names_.toolbar + "MoreMenu");
    moreMenu_.attach_to_widget(moreTools_);
    // toolbarWidth_ is still -1 at this point, so this call only hides the button.
    setShowFourVisible(false);
    toolbar_.show();
}

void Pane::layoutButtonRow(int width) {
    // toolbarWidth_ is reset to -1 so that the next setSize lays the row out again even at the
    // same width.
    if (!frame_.get_visible()) {
        // Out of sight (another pane maximised) the row is whole; it is laid
        // out again at the size the pane has when it shows.
        for (auto& [button, x] : row_)
            button->set_visible(button->get_name() != names_.showFour || showFourWanted_);
        moreTools_.hide();
        toolbarWidth_ = -1;
        return;
    }
    // The show-four button counts only while it is wanted; otherwise it stays hidden and has no
    // slot.
    std::vector<std::pair<ImageButton*, int>> wanted;
    for (auto& entry : row_)
        if (entry.first->get_name() != names_.showFour || showFourWanted_) wanted.push_back(entry);
    // Take the default positions with show-four unwanted: the last button, at 390, fits when the
    // width is at least 416. At width 200 the limit is 198. The loop keeps five buttons (maximize
    // to home), because the next spot, search's at 158, still holds "More tools" (158 + 24 = 182 ≤
    // 198). The loop stops at stop's spot, since 187 + 24 = 211 > 198. The condition fit + 1 <
    // size leaves at least the last button in the menu.
    const int limit = width - kRowRightMargin;
    std::size_t fit = wanted.size();
    if (!wanted.empty() && wanted.back().second + kRowButtonWidth > limit) {
        // "More tools" takes the place of the first button that goes; it
        // stays on the row however narrow the pane, so nothing is lost.
        fit = 0;
        while (fit + 1 < wanted.size() && wanted[fit + 1].second + kRowButtonWidth <= limit) ++fit;
    }
    for (auto& entry : row_) {
        // Pairs are compared whole, so an unwanted show-four button is not found and is hidden.
        auto it = std::find(wanted.begin(), wanted.end(), entry);
        entry.first->set_visible(it != wanted.end() && std::size_t(it - wanted.begin()) < fit);
    }
    if (fit < wanted.size()) {
        // The button is moved only when its spot changes, which avoids needless relayouts.
        if (toolbar_.child_property_x(moreTools_) != wanted[fit].second)
            toolbar_.move(moreTools_, wanted[fit].second, kRowTwoTop);
        moreTools_.show();
    } else {
        moreTools_.hide();
    }
}

// Rebuilt on each click: the menu lists the hidden row buttons in row order, leaving out an
// unwanted show-four button.
void Pane::showMoreTools() {
    // Each old item was created with Gtk::manage; deleting it destroys it and takes it out of the
    // menu. The first time, there is nothing to delete.
    for (Gtk::Widget* item : moreMenu_.get_children()) delete item;
    for (auto& [button, x] : row_) {
        if (button->get_visible()) continue;
        if (button->get_name() == names_.showFour && !showFourWanted_) continue;
        // Each item's label is the button's tooltip text.
        auto* item = Gtk::manage(new Gtk::MenuItem(button->get_tooltip_text()));
        item->set_name(button->get_name() + "Item");
        ImageButton* b = button;
        // A press followed by a release runs the command along the same path a click on the button
        // takes. The raw pointer stays valid because buttons_ keeps every button for the pane's
        // life.
        item->signal_activate().connect([b] {
            b->press();
            b->release();
        });
        moreMenu_.append(*item);
    }
    moreMenu_.show_all();
    popUpMenuFor(moreMenu_, moreTools_);
}

Gtk::Widget& Pane::commandAnchor(const std::string& buttonName) {
    ImageButton& b = button(buttonName);
    // If the button is in the overflow menu, the menu anchors under "More tools" instead.
    return b.get_visible() ? static_cast<Gtk::Widget&>(b) : moreTools_;
}

void Pane::buildStatusBar() {
    statusBar_.set_name(names_.statusBar);
    statusBar_.get_style_context()->add_class("tp-statusbar");
    // kStatusBarHeight also enters fitBanner's room calculation, so changing it changes the
    // banner's limit.
    statusBar_.set_size_request(-1, kStatusBarHeight);

    progressPanel_.set_name(names_.progressPanel);
    progressPanel_.set_size_request(136, -1);
    progressBar_.set_name(names_.progressBar);
    progressBar_.set_size_request(81, 10);
    progressBar_.set_valign(Gtk::ALIGN_CENTER);
    progressBar_.get_style_context()->add_class("tp-progress");
    percentLabel_.set_name(names_.percentLabel);
    percentLabel_.get_style_context()->add_class("tp-status");
    progressPanel_.pack_start(progressBar_, false, false, 4);
    progressPanel_.pack_start(percentLabel_, false, false);
    // show_all marks the children visible before the panel itself is hidden, so DownloadBegin's
    // show() of the panel alone brings back both the bar and the label.
    progressPanel_.show_all();
    progressPanel_.hide();

    statusLabel_.set_name(names_.statusLabel);
    statusLabel_.get_style_context()->add_class("tp-status");
    statusLabel_.set_xalign(0);
    statusLabel_.set_ellipsize(Pango::ELLIPSIZE_END);
    statusLabel_.set_margin_start(4);
    statusLabel_.show();

    buildZoomIndicator();

    // lock_ is never shown here; it appears only when SetSecureLockIcon reports a level above 0.
    lock_.set_name(names_.lock);
    lock_.get_style_context()->add_class("tp-lock");
    lock_.set_size_request(55, -1);
    lockPicture_.set(artwork("securezone"));
    lock_.add(lockPicture_);
    lockPicture_.show();

    statusRow_.pack_start(progressPanel_, false, false);
    statusRow_.pack_start(statusLabel_, true, true);
    // Packed from the end, the zoom box sits at the far right with the lock just to its left.
    statusRow_.pack_end(zoomBox_, false, false);
    statusRow_.pack_end(lock_, false, false);
    statusRow_.show();
    statusBar_.add(statusRow_);
    statusBar_.show();
}

void Pane::buildZoomIndicator() {
    zoomBox_.set_name(names_.statusBar + "Zoom");
    zoomBox_.set_visible_window(false);
    zoomLabel_.get_style_context()->add_class("tp-status");
    zoomLabel_.set_margin_start(4);
    zoomLabel_.set_margin_end(4);
    zoomBox_.add(zoomLabel_);
    zoomLabel_.show();
    // The box has no visible window, so it must ask for these events to get clicks and keys.
    zoomBox_.add_events(Gdk::BUTTON_RELEASE_MASK | Gdk::KEY_PRESS_MASK);
    zoomBox_.set_can_focus(true);
    makeAccessiblePushButton(zoomBox_);
    drawFocusFrame(zoomBox_);
    auto reset = [this] { browser_->Zoom(ZoomStep::Reset); };
    // Only a release of button 1 resets; other buttons pass on.
    zoomBox_.signal_button_release_event().connect([reset](GdkEventButton* e) {
        if (e->button != 1) return false;
        reset();
        return true;
    });
    zoomBox_.signal_key_press_event().connect([reset](GdkEventKey* e) {
        if (!isActivationKey(e->keyval)) return false;
        reset();
        return true;
    });
}

void Pane::showZoom(double level) {
    // A level of 1.25 gives "125%" and a shown indicator. A level of 0.999 rounds to 100, so the
    // indicator is hidden.
    const long percent = std::lround(level * 100);
    zoomLabel_.set_text(std::to_string(percent) + "%");
    // The hint names the button for screen readers too: the level with it.
    zoomBox_.set_tooltip_text("Zoom " + zoomLabel_.get_text() + ": reset to 100%");
    zoomBox_.set_visible(percent != 100);
}

void Pane::connectBrowser() {
    BrowserControl& b = *browser_;
    connections_.push_back(
        b.StatusTextChange.connect([this](const std::string& t) { statusLabel_.set_text(t); }));
    // A title change also rewrites the address box, replacing any typed text with the browser's
    // location.
    connections_.push_back(b.TitleChange.connect([this](const std::string&) { onTitleChange(); }));
    connections_.push_back(b.ProgressChange.connect(
        [this](int progress, int maximum) { onProgressChange(progress, maximum); }));
    connections_.push_back(b.DownloadBegin.connect([this] { progressPanel_.show(); }));
    connections_.push_back(b.DownloadComplete.connect([this] { progressPanel_.hide(); }));
    connections_.push_back(
        b.SetSecureLockIcon.connect([this](int level) { lock_.set_visible(level > 0); }));
    connections_.push_back(b.NavigateComplete2.connect([this] { onNavigateComplete(); }));
    connections_.push_back(b.ZoomChange.connect([this](double level) { showZoom(level); }));
    connections_.push_back(
        b.OpenLinkApart.connect([this](const std::string& url) { host_.openLinkApart(url); }));
    connections_.push_back(b.DownloadProgress.connect(
        [this](const DownloadReport& r) { statusLabel_.set_text(downloadStatusText(r)); }));
    offerLinkMenu();
}

// For pane 2 with linksToPanes, the menu is panes 1, 3 and 4, then a new window. linkPanes_ is {1,
// 3, 4}, so item 1 opens pane 3 and item 3 (not less than 3) opens apart. Without linksToPanes,
// the only item, 0, opens apart.
void Pane::offerLinkMenu() {
    std::vector<std::string> items;
    if (policy_.linksToPanes)
        for (int target = 1; target <= 4; ++target)
            if (target != policy_.number) {
                linkPanes_.push_back(target);
                items.push_back("Open link in pane " + std::to_string(target));
            }
    items.push_back("Open link in new window");
    browser_->linkMenuItems = std::move(items);
    connections_.push_back(
        browser_->LinkMenuChosen.connect([this](std::size_t item, const std::string& url) {
            if (item < linkPanes_.size())
                host_.openLinkInPane(linkPanes_[item], url);
            else
                host_.openLinkApart(url);
        }));
}

void Pane::onTitleChange() {
    const std::string location = browser_->LocationURL();
    // With blankStartPage set, the location passes through addressToShow before it is shown;
    // otherwise it is shown as is.
    addressBox_.setText(policy_.blankStartPage ? addressToShow(location) : location);
}

void Pane::goToTypedAddress() {
    // The text goes to the browser exactly as typed: not trimmed, nothing
    // added, also when it is empty.
    const std::string text = addressBox_.text();
    // When recording fails, nothing is navigated and focus stays in the box.
    if (!host_.recordTypedAddress(policy_.number, text)) return;
    browser_->Navigate(typedTarget(text));
    browser_->GrabFocus();
}

// A pick from the list is not recorded; it goes straight to the browser.
void Pane::pickTypedAddress(const std::string& entry) {
    browser_->Navigate(typedTarget(entry));
    browser_->GrabFocus();
}

std::string Pane::typedTarget(const std::string& text) {
    // Only text that isClearlyNotAnAddress treats as a query becomes a search. An empty result
    // from searchAddressFor falls back to the text itself.
    if (!isClearlyNotAnAddress(text)) return text;
    return searchAddressFor(host_.searchAddress(policy_.number), text).value_or(text);
}

void Pane::onProgressChange(int progress, int maximum) {
    // A report that acceptProgress turns down changes neither the bar nor the percent label.
    auto view = acceptProgress(progress, maximum);
    if (!view) return;
    progressBar_.set_fraction(static_cast<double>(view->position) / view->maximum);
    percentLabel_.set_text(view->percent);
}

void Pane::onNavigateComplete() {
    // When the browser gives no title, the previous title is kept.
    if (auto title = browser_->DocumentTitle()) pageTitle_ = *title;
}

void Pane::search() {
    // A search page may be a template for queries; the button loads it with
    // no query in it.
    const std::string address = withoutPlaceholder(host_.searchAddress(policy_.number));
    // An address made only of control characters counts as none, and the user is asked to set up a
    // search engine.
    if (!trimControls(address).empty()) {
        browser_->Navigate(address);
        return;
    }
    if (dialogs().messageBox(kNoSearchEngineQuestion, "Confirmation", Buttons::YesNo,
                             Icon::Warning) == Answer::Yes)
        host_.configureSearchers();
}

void Pane::setSize(int width, int height) {
    // Negative sizes are clamped only for the size request. layoutToolbar and fitBanner see the
    // raw values, and fitBanner ignores a height of 0 or less.
    inner_.set_size_request(std::max(width, 0), std::max(height, 0));
    layoutToolbar(width);
    paneHeight_ = height;
    fitBanner();
}

void Pane::layoutToolbar(int width) {
    // The button row is laid out again only on a width change, but the address width is checked on
    // every call.
    if (width != toolbarWidth_) {
        toolbarWidth_ = width;
        layoutButtonRow(width);
    }
    if (policy_.fixedAddressWidth > 0) return;
    // For width 800 with toolbarLeft 12 and margin 16, the width is 800 - 12 - 30 - 16 = 742;
    // narrow panes stop at 60.
    const int w =
        std::max(width - policy_.toolbarLeft - kAddressOffset - policy_.addressRightMargin, 60);
    int current = 0, height = 0;
    addressBox_.get_size_request(current, height);
    // The size is requested only when it differs from the current request, which avoids a needless
    // resize.
    if (current != w) addressBox_.set_size_request(w, 24);
}

// Keeps the same 60-pixel floor and applies even when the policy fixes the width.
void Pane::setAddressWidth(int width) { addressBox_.set_size_request(std::max(width, 60), 24); }

bool Pane::hasFocusWithin() const {
    // Returns false when the frame is not in a window or the window has no focus widget; otherwise
    // true when the focus is the frame or lies inside it.
    auto* window = dynamic_cast<const Gtk::Window*>(frame_.get_toplevel());
    const Gtk::Widget* focus = window ? window->get_focus() : nullptr;
    return focus && (focus == &frame_ || focus->is_ancestor(const_cast<Gtk::Layout&>(frame_)));
}

void Pane::setShowFourVisible(bool visible) {
    showFourWanted_ = visible;
    // Before the first layout, or while hidden, the button is toggled directly. After that, the
    // row is laid out again at the last width so the overflow accounts for it.
    if (toolbarWidth_ < 0) {
        button(names_.showFour).set_visible(visible);
        return;
    }
    layoutButtonRow(toolbarWidth_);
}

}  // namespace tp
