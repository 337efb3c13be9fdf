// The announcement bar and the banner strip of a pane. Both stay hidden unless the main window
// fills them from the announcement file at its first showing.
#include <atk/atk.h>

#include "pane/Pane.h"
#include "platform/WidgetPointer.h"

namespace tp {

namespace {

constexpr int kBarHeight = 19;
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
    announcementText_.set_text(text);
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(announcementBar_.gobj()))) {
        atk_object_set_role(a, ATK_ROLE_LINK);
        atk_object_set_name(a, text.c_str());
    }
    announcementBar_.show();
}

void Pane::showBanner(std::unique_ptr<BrowserControl> browser, int height) {
    hideBanner();
    bannerBrowser_ = std::move(browser);
    Gtk::Widget& view = bannerBrowser_->widget();
    bannerStrip_.pack_start(view, true, true);
    view.show();
    bannerStrip_.set_size_request(-1, height);
    bannerStrip_.set_visible(height > 0);
}

void Pane::hideBanner() {
    bannerStrip_.hide();
    if (bannerBrowser_) {
        bannerStrip_.remove(bannerBrowser_->widget());
        bannerBrowser_.reset();
    }
}

}  // namespace tp
