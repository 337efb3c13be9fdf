// The announcement bar and the banner strip of a pane. Both stay hidden unless the main window
// fills them from the announcement file at its first showing.
#include <atk/atk.h>

#include <algorithm>

#include "pane/Pane.h"
#include "platform/TextUtil.h"
#include "platform/WidgetPointer.h"

namespace tp {

namespace {

constexpr int kBarHeight = 19;
// More than any pane can show. Pango measures text in 32-bit units, and a
// line of a million characters overflows them: ellipsizing then fails and
// the text is drawn across the neighbouring panes.
constexpr std::size_t kMostBarChars = 1000;
constexpr int kCloseWidth = 17;
constexpr int kCloseHeight = 15;

}  // namespace

void Pane::showAnnouncement(const std::string& text, std::function<void()> onClick) {
    onAnnouncementClick_ = std::move(onClick);
    if (!announcementReady_) {
        announcementReady_ = true;
        announcementBar_.set_size_request(-1, kBarHeight);
        announcementBar_.add_events(Gdk::BUTTON_RELEASE_MASK | Gdk::KEY_PRESS_MASK);
        announcementBar_.set_can_focus(true);
        setPointer(announcementBar_, Gdk::HAND2);
        // Blue and underlined, as a link; the text itself is never read as markup.
        Pango::AttrList attributes;
        auto underline = Pango::Attribute::create_attr_underline(Pango::UNDERLINE_SINGLE);
        auto blue = Pango::Attribute::create_attr_foreground(0, 0, 0xffff);
        attributes.insert(underline);
        attributes.insert(blue);
        announcementText_.set_attributes(attributes);
        announcementText_.set_use_markup(false);
        announcementText_.set_ellipsize(Pango::ELLIPSIZE_END);
        announcementBar_.signal_button_release_event().connect([this](GdkEventButton* e) {
            if (e->button != 1) return false;
            // The "X" inside the bar lets its click go on up to here: that
            // click only closes the bar.
            GtkWidget* origin = gtk_get_event_widget(reinterpret_cast<GdkEvent*>(e));
            GtkWidget* close = GTK_WIDGET(announcementClose_.gobj());
            if (origin && (origin == close || gtk_widget_is_ancestor(origin, close))) return false;
            if (onAnnouncementClick_) onAnnouncementClick_();
            return true;
        });
        announcementBar_.signal_key_press_event().connect([this](GdkEventKey* e) {
            if (e->keyval != GDK_KEY_Return && e->keyval != GDK_KEY_KP_Enter &&
                e->keyval != GDK_KEY_space)
                return false;
            if (onAnnouncementClick_) onAnnouncementClick_();
            return true;
        });
        announcementClose_.set_label("X");
        if (auto* label = dynamic_cast<Gtk::Label*>(announcementClose_.get_child())) {
            Pango::AttrList bold;
            auto weight = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
            bold.insert(weight);
            label->set_attributes(bold);
        }
        announcementClose_.set_size_request(kCloseWidth, kCloseHeight);
        announcementClose_.set_tooltip_text("Close");
        if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(announcementClose_.gobj())))
            atk_object_set_name(a, "Close announcement");
    }
    const std::string shown(cutToChars(text, kMostBarChars));
    announcementText_.set_text(shown);
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(announcementBar_.gobj()))) {
        atk_object_set_role(a, ATK_ROLE_LINK);
        atk_object_set_name(a, shown.c_str());
    }
    announcementBar_.show();
    fitBanner();
}

void Pane::showBanner(std::unique_ptr<BrowserControl> browser, int height) {
    hideBanner();
    bannerBrowser_ = std::move(browser);
    Gtk::Widget& view = bannerBrowser_->widget();
    bannerStrip_.pack_start(view, true, true);
    view.show();
    bannerHeight_ = height;
    fitBanner();
    bannerStrip_.set_visible(height > 0);
}

void Pane::fitBanner() {
    // The banner takes at most half of the room it shares with the page, so
    // a tall one never pushes the page out of its pane.
    int height = bannerHeight_;
    if (paneHeight_ > 0) {
        // The room inside the page's sunken frame, one pixel each side.
        int room = paneHeight_ - policy_.toolbarHeight - kStatusBarHeight - 2;
        if (announcementBar_.get_visible()) room -= kBarHeight;
        height = std::min(height, std::max(room, 0) / 2);
    }
    int current = 0, ignored = 0;
    bannerStrip_.get_size_request(ignored, current);
    if (current != height) bannerStrip_.set_size_request(-1, height);
}

void Pane::hideBanner() {
    bannerStrip_.hide();
    if (bannerBrowser_) {
        bannerStrip_.remove(bannerBrowser_->widget());
        bannerBrowser_.reset();
    }
}

}  // namespace tp
