#include "pane/Pane.h"

#include "pane/DownloadText.h"
#include "pane/PaneRules.h"
#include "pane/SearchQuery.h"
#include "platform/Artwork.h"
#include "platform/Dialogs.h"
#include "platform/TextUtil.h"

namespace tp {

namespace {

// The address box stands 30 pixels right of the toolbar's left edge.
constexpr int kAddressOffset = 30;
constexpr int kRowTwoTop = 31;

std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

PaneNames PaneNames::forMainPane(int n) {
    PaneNames p;
    p.frame = numbered("Panel", 2 + n);
    p.toolbar = numbered("Panel", 6 + n);
    p.content = numbered("Panel", 10 + n);
    p.announcementBar = numbered("Panel", 14 + n);
    p.announcementButton = numbered("Button", n);
    p.bannerStrip = numbered("Panel", 18 + n);
    p.bannerBrowser = numbered("CppWebBrowser", 5 + n);
    static const int statusBars[] = {24, 23, 25, 26};
    p.statusBar = numbered("Panel", statusBars[n - 1]);
    p.lock = numbered("candado", n);
    p.progressPanel = numbered("Panel", 26 + n);
    p.progressBar = numbered("ProgressBar", n);
    p.percentLabel = numbered("Label", 1 + n);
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

Pane::Pane(const PaneNames& names, const PanePolicy& policy,
           std::unique_ptr<BrowserControl> browser, HistoryModel& history, PaneHost& host)
    : names_(names),
      policy_(policy),
      host_(host),
      browser_(std::move(browser)),
      addressBox_(names.addressBox, history) {
    frame_.set_name(names_.frame);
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
    announcementClose_.signal_clicked().connect([this] {
        announcementBar_.hide();
        fitBanner();
    });
    announcementRow_.pack_end(announcementClose_, false, false);
    announcementBar_.add(announcementRow_);
    announcementRow_.show_all();
    announcementBar_.get_style_context()->add_class("tp-announcement");
    bannerStrip_.set_name(names_.bannerStrip);
    contentBox_.pack_start(announcementBar_, false, false);
    contentBox_.pack_start(bannerStrip_, false, false);
    Gtk::Widget& view = browser_->widget();
    view.set_name(names_.browser);
    viewClip_ = std::make_unique<ViewClip>(view);
    contentBox_.pack_start(*viewClip_, true, true);
    view.show();
    viewClip_->show();
    content_.add(contentBox_);
    contentBox_.show();
    inner_.pack_start(content_, true, true);
    content_.show();

    buildStatusBar();
    inner_.pack_end(statusBar_, false, false);

    connectBrowser();
}

Pane::~Pane() {
    for (auto& c : connections_) c.disconnect();
    // The browser's widget lives in our box; take it out before the browser
    // (which owns it) goes.
    viewClip_->remove(browser_->widget());
    if (bannerBrowser_) bannerStrip_.remove(bannerBrowser_->widget());
}

ImageButton& Pane::addButton(const std::string& name, const std::string& picture, int x, int y,
                             int w, int h) {
    auto button = std::make_unique<ImageButton>(name, picture, w, h);
    toolbar_.put(*button, x, y);
    button->show();
    buttons_.push_back(std::move(button));
    return *buttons_.back();
}

ImageButton& Pane::button(const std::string& name) {
    for (auto& b : buttons_)
        if (b->get_name() == name) return *b;
    throw std::out_of_range("no button " + name);
}

void Pane::buildToolbar() {
    toolbar_.set_name(names_.toolbar);
    toolbar_.set_size_request(-1, policy_.toolbarHeight);
    toolbar_.signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>& cr) {
            paintStretched(cr, "barra", toolbar_.get_allocated_width(),
                           toolbar_.get_allocated_height());
            return false;
        },
        false);

    addressBox_.set_size_request(400, 24);
    addressBox_.onEnter = [this] { goToTypedAddress(); };
    addressBox_.onPick = [this](const std::string& entry) { pickTypedAddress(entry); };
    if (policy_.fixedAddressWidth > 0) addressBox_.set_size_request(policy_.fixedAddressWidth, 24);
    const int x0 = policy_.toolbarLeft;
    toolbar_.put(addressBox_, x0 + kAddressOffset, 3);
    addressBox_.onEscape = [this] { onTitleChange(); };
    addressBox_.show();

    auto& go = addButton(names_.go, "go", x0, 3, 24, 24);
    go.setCommand([this] { goToTypedAddress(); });

    const int n = policy_.number;
    const int y = kRowTwoTop;
    // Button x positions below are the main pane's (left edge 12); a
    // detached window's row stands further left by the difference.
    const int dx = x0 - 12;
    auto addRowButton = [&](const std::string& name, const std::string& picture, int x,
                            int h) -> ImageButton& {
        return addButton(name, picture, x + dx, y, 24, h);
    };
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
    addRowButton(names_.showFour, "max1234", 419, 25).setCommand([this] { host_.showFourPanes(); });
    setShowFourVisible(false);
    toolbar_.show();
}

void Pane::buildStatusBar() {
    statusBar_.set_name(names_.statusBar);
    statusBar_.get_style_context()->add_class("tp-statusbar");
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
    progressPanel_.show_all();
    progressPanel_.hide();

    statusLabel_.set_name(names_.statusLabel);
    statusLabel_.get_style_context()->add_class("tp-status");
    statusLabel_.set_xalign(0);
    statusLabel_.set_ellipsize(Pango::ELLIPSIZE_END);
    statusLabel_.set_margin_start(4);
    statusLabel_.show();

    lock_.set_name(names_.lock);
    lock_.get_style_context()->add_class("tp-lock");
    lock_.set_size_request(55, -1);
    lockPicture_.set(artwork("securezone"));
    lock_.add(lockPicture_);
    lockPicture_.show();

    statusRow_.pack_start(progressPanel_, false, false);
    statusRow_.pack_start(statusLabel_, true, true);
    statusRow_.pack_end(lock_, false, false);
    statusRow_.show();
    statusBar_.add(statusRow_);
    statusBar_.show();
}

void Pane::connectBrowser() {
    BrowserControl& b = *browser_;
    connections_.push_back(
        b.StatusTextChange.connect([this](const std::string& t) { statusLabel_.set_text(t); }));
    connections_.push_back(b.TitleChange.connect([this](const std::string&) { onTitleChange(); }));
    connections_.push_back(b.ProgressChange.connect(
        [this](int progress, int maximum) { onProgressChange(progress, maximum); }));
    connections_.push_back(b.DownloadBegin.connect([this] { progressPanel_.show(); }));
    connections_.push_back(b.DownloadComplete.connect([this] { progressPanel_.hide(); }));
    connections_.push_back(
        b.SetSecureLockIcon.connect([this](int level) { lock_.set_visible(level > 0); }));
    connections_.push_back(b.NavigateComplete2.connect([this] { onNavigateComplete(); }));
    connections_.push_back(
        b.OpenLinkApart.connect([this](const std::string& url) { host_.openLinkApart(url); }));
    connections_.push_back(b.DownloadProgress.connect(
        [this](const DownloadReport& r) { statusLabel_.set_text(downloadStatusText(r)); }));
    offerLinkMenu();
}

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
    addressBox_.setText(policy_.blankStartPage ? addressToShow(location) : location);
}

void Pane::goToTypedAddress() {
    // The text goes to the browser exactly as typed: not trimmed, nothing
    // added, also when it is empty.
    const std::string text = addressBox_.text();
    if (!host_.recordTypedAddress(policy_.number, text)) return;
    browser_->Navigate(typedTarget(text));
    browser_->GrabFocus();
}

void Pane::pickTypedAddress(const std::string& entry) {
    browser_->Navigate(typedTarget(entry));
    browser_->GrabFocus();
}

std::string Pane::typedTarget(const std::string& text) {
    if (!isClearlyNotAnAddress(text)) return text;
    return searchAddressFor(host_.searchAddress(policy_.number), text).value_or(text);
}

void Pane::onProgressChange(int progress, int maximum) {
    auto view = acceptProgress(progress, maximum);
    if (!view) return;
    progressBar_.set_fraction(static_cast<double>(view->position) / view->maximum);
    percentLabel_.set_text(view->percent);
}

void Pane::onNavigateComplete() {
    if (auto title = browser_->DocumentTitle()) pageTitle_ = *title;
}

void Pane::search() {
    // A search page may be a template for queries; the button loads it with
    // no query in it.
    const std::string address = withoutPlaceholder(host_.searchAddress(policy_.number));
    if (!trimControls(address).empty()) {
        browser_->Navigate(address);
        return;
    }
    if (dialogs().messageBox(kNoSearchEngineQuestion, "Confirmation", Buttons::YesNo,
                             Icon::Warning) == Answer::Yes)
        host_.configureSearchers();
}

void Pane::setSize(int width, int height) {
    inner_.set_size_request(std::max(width, 0), std::max(height, 0));
    layoutToolbar(width);
    paneHeight_ = height;
    fitBanner();
}

void Pane::layoutToolbar(int width) {
    if (policy_.fixedAddressWidth > 0) return;
    const int w =
        std::max(width - policy_.toolbarLeft - kAddressOffset - policy_.addressRightMargin, 60);
    int current = 0, height = 0;
    addressBox_.get_size_request(current, height);
    if (current != w) addressBox_.set_size_request(w, 24);
}

void Pane::setAddressWidth(int width) { addressBox_.set_size_request(std::max(width, 60), 24); }

bool Pane::hasFocusWithin() const {
    auto* window = dynamic_cast<const Gtk::Window*>(frame_.get_toplevel());
    const Gtk::Widget* focus = window ? window->get_focus() : nullptr;
    return focus && (focus == &frame_ || focus->is_ancestor(const_cast<Gtk::Layout&>(frame_)));
}

void Pane::setShowFourVisible(bool visible) { button(names_.showFour).set_visible(visible); }

}  // namespace tp
