/*
 * Builds the small widgets of the information pages and their shared look: a label wrapped to a
 * fixed column width, a windowless box holding one picture that can take a button's pointer and
 * hint, and a one-time style sheet. The style rules pick out the windows and controls by widget
 * name ("ayuda", "acercade", "Label3" and so on), so the names given here and by the windows must
 * match the selectors.
 */
#include "info/InfoWidgets.h"

#include "platform/Artwork.h"
#include "platform/StyleSheet.h"
#include "platform/WidgetLookup.h"

namespace tp {

WrappedLabel::WrappedLabel(const std::string& name, int width, const std::string& text)
    : width_(width) {
    set_name(name);
    set_text(text);
    set_line_wrap(true);
    set_line_wrap_mode(Pango::WRAP_WORD);
    set_xalign(0);
    set_yalign(0);
    set_justify(Gtk::JUSTIFY_LEFT);
}

// Giving width_ as both the minimum and the natural width is what makes word wrapping break at the
// column; a larger natural width would let the label grow to hold its text on one line.
void WrappedLabel::get_preferred_width_vfunc(int& minimum, int& natural) const {
    minimum = natural = width_;
}

ControlPicture::ControlPicture(const std::string& name, const std::string& picture) {
    set_name(name);
    // With no visible window of its own, the box paints nothing, so only the image shows.
    set_visible_window(false);
    image_.set(artwork(picture));
    image_.set_halign(Gtk::ALIGN_START);
    image_.set_valign(Gtk::ALIGN_START);
    add(image_);
    image_.show();
}

void ControlPicture::showAsButton(const std::string& hint) {
    asButton_ = true;
    set_tooltip_text(hint);
    setPointer(*this, Gdk::HAND2);
}


void installInfoStyle() {
    // The static flag makes any later call return at once, so the sheet is added to the screen
    // only once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    static const char* css = R"css(
        #ayuda { background-color: white; }
        #ayuda .tp-help-footer { background-color: rgb(236, 241, 247);
                                 border-top: 1px solid rgb(200, 212, 228); }
        #ayuda #Label3 { font-size: 24px; font-weight: bold; color: rgb(30, 80, 200); }
        #ayuda .tp-help-text { font-size: 12px; color: rgb(32, 32, 32); }
        #ayuda .tp-help-lead { font-size: 13px; font-weight: bold; color: rgb(32, 32, 32); }
        #ayuda .tp-help-heading { font-size: 15px; font-weight: bold; color: rgb(52, 89, 135); }
        #ayuda .tp-help-rule { font-size: 12px; color: rgb(150, 170, 200); }
        #ayuda #Label6 { font-size: 11px; color: rgb(180, 40, 40); }
        #acercade #Label3 { font-size: 16px; font-weight: bold; color: rgb(52, 89, 135); }
        #acercade #Label2 { font-size: 32px; font-weight: bold; color: rgb(52, 89, 135); }
        #acercade #Label1 { font-size: 13px; color: rgb(0, 0, 238); }
    )css";
    addStyleSheet(css);
}

}  // namespace tp
