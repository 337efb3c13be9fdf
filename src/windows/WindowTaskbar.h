#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/WindowTable.h"

namespace tp {

// One button of the window taskbar: the button face with the window's
// address drawn on it. Its tag is the window's handle, its hint the full
// address. For screen readers it is a push button named by that address.
class TaskbarButton : public Gtk::DrawingArea {
  public:
    explicit TaskbarButton(WindowHandle tag);

    WindowHandle tag() const { return tag_; }
    const std::string& hint() const { return hint_; }
    // What the face shows: the address, cut to the label width.
    const std::string& label() const { return label_; }
    // Sets the hint to `text` and draws it, cut to fit, on a clean face.
    void drawLabel(const std::string& text);
    bool isPressed() const { return pressed_; }

    // What the taskbar does with the button's events.
    std::function<void(TaskbarButton&, bool pressed)> onPressedLook;
    std::function<void(TaskbarButton&)> onClick;
    std::function<void(TaskbarButton&, const GdkEvent* trigger)> onContextMenu;

    // The mouse and keyboard as the toolkit delivers them; public so tests
    // can drive a button the way a user does.
    void mouseDown(guint button);
    void mouseUp(guint button, const GdkEvent* trigger = nullptr);

    // The label's width in pixels, measured in the face's font.
    static int textWidth(const std::string& text);

  protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    bool on_button_press_event(GdkEventButton* e) override;
    bool on_button_release_event(GdkEventButton* e) override;
    bool on_key_press_event(GdkEventKey* e) override;

  private:
    WindowHandle tag_;
    std::string hint_;
    std::string label_;
    bool pressed_ = false;
};

// The window taskbar along the bottom of the main window: the strip, its
// scroll box with the stretched background, one button per listed detached
// window, and the buttons' context menu. It reaches the windows only through
// their handles.
class WindowTaskbar {
  public:
    WindowTaskbar();
    ~WindowTaskbar();

    // The strip, to be packed by the main window (hidden while empty).
    Gtk::Widget& strip() { return strip_; }
    Gtk::ScrolledWindow& scrollBox() { return scroll_; }
    Gtk::Menu& menu() { return menu_; }

    TaskbarButton& addButton(WindowHandle tag);
    // Deletes every button whose tag is `tag`.
    void removeButtons(WindowHandle tag);
    TaskbarButton* find(WindowHandle tag);
    const std::vector<std::unique_ptr<TaskbarButton>>& buttons() const { return buttons_; }

    // Places the buttons for a box `width` pixels wide, shows or hides the
    // strip, sets its height and the scroll bar. Does not run pending events.
    void layout(int width);

    // Window of the button last clicked or right-clicked, and its hint; the
    // menu's commands act on it.
    WindowHandle SelectedWindowHandle = 0;
    std::string SelectedWindowUrl;

    // The menu asks the main window for a window's caption, and tells it when
    // the start-up item was chosen (`checked` is the item's new state).
    std::function<std::string(WindowHandle)> captionOf;
    std::function<void(bool checked)> onStartupItem;

    // The menu's commands.
    void restoreSelected();
    void maximizeSelected();
    void minimizeSelected();
    void closeSelected();
    void closeAll();
    // Checks the start-up item from the selected window's caption.
    void prepareMenu();

  private:
    void buildMenu();
    void select(const TaskbarButton& b);
    void popupMenu(TaskbarButton& b, const GdkEvent* trigger);

    Gtk::EventBox strip_;         // Panel35
    Gtk::ScrolledWindow scroll_;  // ScrollBox1
    Gtk::Layout surface_;
    std::vector<std::unique_ptr<TaskbarButton>> buttons_;
    Gtk::Menu menu_;  // PopupMenu2
    Gtk::CheckMenuItem* startupItem_ = nullptr;
    sigc::connection startupToggled_;
};

}  // namespace tp
