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

    // The keyboard reaches the buttons too: Tab stops on each, Space and
    // Enter run it as a click does, and the focused one wears a focus frame.
    set_can_focus(true);
    add_events(Gdk::KEY_PRESS_MASK);
    signal_key_press_event().connect([this](GdkEventKey* e) {
        switch (e->keyval) {
            case GDK_KEY_space:
            case GDK_KEY_KP_Space:
            case GDK_KEY_Return:
            case GDK_KEY_KP_Enter:
            case GDK_KEY_ISO_Enter:
                press();
                release();
                return true;
            default:
                return false;
        }
    });
    signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>& cr) {
            if (has_focus())
                get_style_context()->render_focus(cr, 0, 0, get_allocated_width(),
                                                  get_allocated_height());
            return false;
        },
        true);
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
