#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

namespace tp {

// A picture that acts as a button: pressed, the picture moves 2 pixels down;
// released (with any mouse button, wherever the pointer is by then), the
// command runs and the picture moves back. Whether the picture rises before
// or after the command is the button's choice. It takes the keyboard focus
// and is an accessible push button named by its hint.
class ImageButton : public Gtk::EventBox {
  public:
    enum class Rise { AfterCommand, BeforeCommand };

    ImageButton(const std::string& name, const std::string& picture, int width, int height);

    void setCommand(std::function<void()> command, Rise rise = Rise::AfterCommand);
    void setPicture(const std::string& picture);
    bool isPressed() const { return pressed_; }

    // What a press and a release do; public so that tests and the keyboard
    // can drive a button exactly as the mouse does.
    void press();
    void release();

  private:
    Gtk::Image image_;
    std::function<void()> command_;
    Rise rise_ = Rise::AfterCommand;
    bool pressed_ = false;
};

// Gives a picture control the accessible role of a push button, named by its
// hint (the tooltip text), kept current when the hint changes.
void makeAccessiblePushButton(Gtk::Widget& widget);
// Draws `widget` again whenever the keyboard focus comes or goes, for
// controls that paint their own focus frame.
void redrawOnFocusChange(Gtk::Widget& widget);
// The dotted frame that shows which picture control has the keyboard, drawn
// over the widget while it has the focus.
void drawFocusFrame(Gtk::Widget& widget);
// Enter, keypad Enter and Space: the keys that activate a focused button.
bool isActivationKey(guint keyval);

}  // namespace tp
