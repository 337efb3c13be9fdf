#include "platform/ImageButton.h"

#include "platform/Artwork.h"
#include "platform/WidgetPointer.h"

namespace tp {

ImageButton::ImageButton(const std::string& name, const std::string& picture, int width,
                         int height) {
    set_name(name);
    set_visible_window(false);
    set_size_request(width, height);
    image_.set_valign(Gtk::ALIGN_START);
    image_.set_halign(Gtk::ALIGN_START);
    setPicture(picture);
    add(image_);
    image_.show();
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
    setPointer(*this, Gdk::HAND2);
    signal_button_press_event().connect([this](GdkEventButton* e) {
        if (e->type == GDK_BUTTON_PRESS) press();
        return true;
    });
    signal_button_release_event().connect([this](GdkEventButton*) {
        release();
        return true;
    });
    makeAccessiblePushButton(*this);
    // From the keyboard the button is a button too: it takes the focus on
    // Tab, and Enter or Space presses and releases it as the mouse would.
    set_can_focus(true);
    add_events(Gdk::KEY_PRESS_MASK);
    drawFocusFrame(*this);
    signal_key_press_event().connect([this](GdkEventKey* e) {
        if (!isActivationKey(e->keyval)) return false;
        press();
        release();
        return true;
    });
}

void redrawOnFocusChange(Gtk::Widget& widget) {
    const auto redraw = [&widget](GdkEventFocus*) {
        widget.queue_draw();
        return false;
    };
    widget.signal_focus_in_event().connect(redraw);
    widget.signal_focus_out_event().connect(redraw);
}

void drawFocusFrame(Gtk::Widget& widget) {
    widget.signal_draw().connect(
        [&widget](const Cairo::RefPtr<Cairo::Context>& cr) {
            if (!widget.has_focus()) return false;
            cr->set_source_rgba(0.2, 0.35, 0.53, 0.9);
            cr->set_line_width(1);
            cr->set_dash(std::vector<double>{1, 1}, 0);
            cr->rectangle(0.5, 0.5, widget.get_allocated_width() - 1,
                          widget.get_allocated_height() - 1);
            cr->stroke();
            return false;
        },
        true);
    redrawOnFocusChange(widget);
}

bool isActivationKey(guint keyval) {
    return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_space ||
           keyval == GDK_KEY_KP_Space || keyval == GDK_KEY_ISO_Enter;
}

void makeAccessiblePushButton(Gtk::Widget& widget) {
    AtkObject* accessible = gtk_widget_get_accessible(widget.gobj());
    if (!accessible) return;
    atk_object_set_role(accessible, ATK_ROLE_PUSH_BUTTON);
    // Screen readers and tests name the button by its hint, which the window
    // sets (in English) after the button is made, and may change later.
    auto name = [&widget] {
        AtkObject* a = gtk_widget_get_accessible(widget.gobj());
        const Glib::ustring hint = widget.get_tooltip_text();
        atk_object_set_name(a, hint.c_str());
    };
    name();
    widget.property_tooltip_text().signal_changed().connect(name);
}

void ImageButton::setPicture(const std::string& picture) { image_.set(artwork(picture)); }

void ImageButton::setCommand(std::function<void()> command, Rise rise) {
    command_ = std::move(command);
    rise_ = rise;
}

void ImageButton::press() {
    pressed_ = true;
    image_.set_margin_top(2);
}

void ImageButton::release() {
    // A release without a press (the press went to a dialog that has since
    // closed) still runs the command, as any release does.
    auto rise = [this] {
        pressed_ = false;
        image_.set_margin_top(0);
    };
    if (rise_ == Rise::BeforeCommand) rise();
    // Copy: the command may replace the button's command while it runs.
    if (auto command = command_) command();
    if (rise_ == Rise::AfterCommand) rise();
}

}  // namespace tp
