#pragma once

#include <gtkmm.h>

#include "platform/TextTable.h"
#include "platform/WidgetPointer.h"

#include <span>
#include <string>

namespace tp {

// A label that breaks its text into lines of a fixed width. Placed in a
// Gtk::Layout, a plain wrapping label asks for the width of its whole text on
// one line and gets it; this one asks for exactly its column.
class WrappedLabel : public Gtk::Label {
public:
    WrappedLabel(const std::string& name, int width, const std::string& text);

protected:
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;

private:
    int width_;
};

// A picture of one of the program's controls, as the program draws it.
// Pictures of buttons take the hand pointer and their hint, but no picture
// reacts to the mouse: this is a page to read, not a toolbar.
class ControlPicture : public Gtk::EventBox {
public:
    ControlPicture(const std::string& name, const std::string& picture);

    void setPicture(const Glib::RefPtr<Gdk::Pixbuf>& picture) { image_.set(picture); }
    Glib::RefPtr<Gdk::Pixbuf> picture() { return image_.get_pixbuf(); }
    // Makes the picture look like the button it shows: hand pointer and hint.
    void showAsButton(const std::string& hint);
    bool showsAsButton() const { return asButton_; }

private:
    Gtk::Image image_;
    bool asButton_ = false;
};


// The look of the help window and the about box (fonts and colours of their
// named controls), loaded once for the screen.
void installInfoStyle();

}  // namespace tp
