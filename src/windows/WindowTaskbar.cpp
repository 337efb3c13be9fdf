/*
 * Builds the window taskbar: a strip holding a scroll box, whose layout surface paints a stretched
 * background and carries one TaskbarButton per window handle, plus a context menu of window
 * commands. Each button draws its cut label with Pango at a fixed 96 dpi. It turns mouse and key
 * input into three callbacks that addButton fills in: a pressed look that drops the button 2
 * pixels, a click that selects and restores, and a context request that selects and pops up the
 * menu. Selecting stores the button's tag and hint, and each menu command sends its message to
 * that stored handle. addButton puts a new button at x 0, so layout must run again after buttons
 * are added or removed.
 */
#include "windows/WindowTaskbar.h"

#include <pango/pangocairo.h>

#include "platform/Artwork.h"
#include "platform/EventLoop.h"
#include "platform/ImageButton.h"
#include "platform/WidgetPointer.h"
#include "windows/TaskbarRules.h"

namespace tp {

namespace {

// The face's font: the classic 11-pixel sans serif of the program's controls.
PangoFontDescription* labelFont() {
    // Built on the first call and kept for the life of the process; an absolute size is in device
    // units, so the text stays 11 pixels whatever the context's resolution.
    static PangoFontDescription* font = [] {
        PangoFontDescription* f = pango_font_description_from_string("Sans");
        pango_font_description_set_absolute_size(f, 11 * PANGO_SCALE);
        return f;
    }();
    return font;
}

// Leaves the layout set up with the shared font and the text, ready to draw, and returns its
// logical width in pixels; on_draw calls it only for that setup and ignores the width.
int layoutWidth(PangoLayout* layout, const std::string& text) {
    pango_layout_set_font_description(layout, labelFont());
    // The length passed is in bytes, which is what Pango expects for UTF-8 text.
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    return width;
}

}  // namespace

// --- TaskbarButton --------------------------------------------------------

TaskbarButton::TaskbarButton(WindowHandle tag) : tag_(tag) {
    set_size_request(kTaskbarButtonWidth, kTaskbarButtonHeight);
    // Without these masks the press, release and key handlers below would never be called.
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::KEY_PRESS_MASK);
    // Focusable so that the key handler and the focus frame in on_draw work from the keyboard.
    set_can_focus(true);
    makeAccessiblePushButton(*this);
    // The face shows a focus frame; draw it again when the focus comes or goes.
    redrawOnFocusChange(*this);
}

int TaskbarButton::textWidth(const std::string& text) {
    // Measured without a window, so the cut is the same everywhere (and in
    // tests without a display).
    static PangoContext* context = [] {
        // One context serves every measurement and is never freed; its 96 dpi matches the one
        // on_draw sets, so the width measured here equals the width drawn.
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        pango_cairo_context_set_resolution(c, 96);
        return c;
    }();
    // A fresh layout for each call, released right after the measurement.
    PangoLayout* layout = pango_layout_new(context);
    const int width = layoutWidth(layout, text);
    g_object_unref(layout);
    return width;
}

void TaskbarButton::drawLabel(const std::string& text) {
    // The hint keeps the address exactly; what is shown and spoken is made
    // safe to lay out first.
    hint_ = text;
    const std::string shown = drawableText(text);
    set_tooltip_text(shown);
    // The cut is given the same measuring function, so it fits the label by the widths the face
    // will really draw.
    label_ = cutTaskbarLabel(shown, &TaskbarButton::textWidth);
    queue_draw();
}

bool TaskbarButton::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    // A clean face every time, then the label on it.
    paintStretched(cr, "taskbutton", kTaskbarButtonWidth, kTaskbarButtonHeight);
    cr->set_source_rgb(64 / 255.0, 111 / 255.0, 168 / 255.0);  // 0x00A86F40
    cr->move_to(kTaskbarLabelLeft, kTaskbarLabelTop);
    PangoLayout* layout = pango_cairo_create_layout(cr->cobj());
    // The same 96 dpi as textWidth; the layout must be told its context changed before the new
    // resolution applies to it.
    pango_cairo_context_set_resolution(pango_layout_get_context(layout), 96);
    pango_layout_context_changed(layout);
    // Only sets the font and text on this layout; the returned width is not needed here.
    layoutWidth(layout, label_);
    pango_cairo_show_layout(cr->cobj(), layout);
    g_object_unref(layout);
    // The 2.5 offsets put the 1-pixel dashed line on pixel centres, so for a width W the stroke
    // covers columns 2 through W-3.
    if (has_focus()) {
        cr->set_source_rgba(64 / 255.0, 111 / 255.0, 168 / 255.0, 0.8);
        cr->set_line_width(1);
        cr->set_dash(std::vector<double>{1, 1}, 0);
        cr->rectangle(2.5, 2.5, kTaskbarButtonWidth - 5, kTaskbarButtonHeight - 5);
        cr->stroke();
    }
    // Returning true ends drawing for this widget; the face and label are all it shows.
    return true;
}

// Any mouse button sets the pressed state and lowers the face; mouseUp decides what the release
// means.
void TaskbarButton::mouseDown(guint) {
    pressed_ = true;
    if (onPressedLook) onPressedLook(*this, true);
}

void TaskbarButton::mouseUp(guint button, const GdkEvent* trigger) {
    // Read before clearing, so a left click needs a press that began on this button; a right
    // release opens the menu whether or not a press was seen, and other buttons only restore the
    // look.
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (onPressedLook) onPressedLook(*this, false);
    if (button == 3) {
        if (onContextMenu) onContextMenu(*this, trigger);
    } else if (button == 1 && wasPressed) {
        if (onClick) onClick(*this);
    }
}

bool TaskbarButton::on_button_press_event(GdkEventButton* e) {
    // A double or triple click also delivers GDK_2BUTTON_PRESS and GDK_3BUTTON_PRESS events; only
    // the plain press counts, so each click is one press.
    if (e->type == GDK_BUTTON_PRESS) mouseDown(e->button);
    return true;
}

bool TaskbarButton::on_button_release_event(GdkEventButton* e) {
    // A click counts only when the button is let go over the button.
    const bool inside =
        e->x >= 0 && e->y >= 0 && e->x < get_allocated_width() && e->y < get_allocated_height();
    // Only the left button is cancelled outside; a right release outside still reaches mouseUp and
    // opens the menu.
    if (e->button == 1 && !inside) {
        pressed_ = false;
        if (onPressedLook) onPressedLook(*this, false);
        return true;
    }
    // The release event is passed on so the menu can pop up at the pointer.
    mouseUp(e->button, reinterpret_cast<const GdkEvent*>(e));
    return true;
}

bool TaskbarButton::on_key_press_event(GdkEventKey* e) {
    // An activation key clicks at once, without the pressed look.
    if (isActivationKey(e->keyval)) {
        if (onClick) onClick(*this);
        return true;
    }
    // The keyboard's way to the context menu.
    if (e->keyval == GDK_KEY_Menu || (e->keyval == GDK_KEY_F10 && (e->state & GDK_SHIFT_MASK))) {
        if (onContextMenu) onContextMenu(*this, nullptr);
        return true;
    }
    // Any other key goes on to the toolkit's own handling.
    return false;
}

// --- WindowTaskbar --------------------------------------------------------

WindowTaskbar::WindowTaskbar() {
    strip_.set_name("Panel35");
    strip_.get_style_context()->add_class("tp-taskbar");
    // A fixed height until layout sets the height its geometry asks for.
    strip_.set_size_request(-1, kTaskbarHeight);
    scroll_.set_name("ScrollBox1");
    scroll_.set_shadow_type(Gtk::SHADOW_NONE);
    // Without overlay scrolling, a scroll bar takes its own room instead of floating over the
    // buttons.
    scroll_.set_overlay_scrolling(false);
    // EXTERNAL scrolls without a bar and without asking for the buttons'
    // width, so a long row never widens the main window.
    scroll_.set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
    surface_.set_name("Image3");
    // Connected before the default handler, so the background is painted first and the Layout then
    // draws its children over it; returning false lets that default drawing run.
    surface_.signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>& cr) {
            // The background stays put under the scrolling buttons.
            paintStretched(cr, "topbar", surface_.get_allocated_width(),
                           surface_.get_allocated_height());
            return false;
        },
        false);
    scroll_.add(surface_);
    surface_.show();
    strip_.add(scroll_);
    scroll_.show();
    buildMenu();
}

WindowTaskbar::~WindowTaskbar() {
    // Disconnected first, so no toggle can call onStartupItem while the menu is torn down.
    startupToggled_.disconnect();
    // buttons_ is destroyed before surface_ (the reverse of declaration order), so each button is
    // taken out of the surface while both still exist.
    for (auto& b : buttons_) surface_.remove(*b);
}

void WindowTaskbar::buildMenu() {
    menu_.set_name("PopupMenu2");
    // Each item is a managed widget owned by the menu; its command is a member function called on
    // this taskbar.
    auto item = [this](const char* name, const char* design, void (WindowTaskbar::*command)()) {
        auto* i = Gtk::manage(new Gtk::MenuItem(design));
        i->set_name(name);
        i->signal_activate().connect([this, command] { (this->*command)(); });
        menu_.append(*i);
    };
    auto separator = [this] { menu_.append(*Gtk::manage(new Gtk::SeparatorMenuItem())); };
    item("Restaurar1", "Restaurar", &WindowTaskbar::restoreSelected);
    item("Maximizar1", "Maximizar", &WindowTaskbar::maximizeSelected);
    item("Minimizar1", "Minimizar", &WindowTaskbar::minimizeSelected);
    separator();
    // Kept as a member so that prepareMenu can set its check mark before each popup.
    startupItem_ = Gtk::manage(new Gtk::CheckMenuItem("Abrir esta p\u00e1gina siempre al iniciar"));
    startupItem_->set_name("Abrirestapginasiemprealiniciar1");
    // The item has already toggled itself when this runs.
    startupToggled_ = startupItem_->signal_toggled().connect([this] {
        if (onStartupItem) onStartupItem(startupItem_->get_active());
    });
    menu_.append(*startupItem_);
    separator();
    item("Cerrartodaslasventanas1", "Cerrar todas las ventanas", &WindowTaskbar::closeAll);
    separator();
    item("Cerrar1", "Cerrar", &WindowTaskbar::closeSelected);
    menu_.show_all();
    // Attaching ties the menu to the strip, the widget it belongs to.
    menu_.attach_to_widget(strip_);
}

// The button is owned by buttons_, and the returned reference stays valid until removeButtons
// deletes it.
TaskbarButton& WindowTaskbar::addButton(WindowHandle tag) {
    auto button = std::make_unique<TaskbarButton>(tag);
    TaskbarButton& b = *button;
    b.set_name("TaskbarButton");
    b.onPressedLook = [this](TaskbarButton& self, bool pressed) {
        // Keeps the button's current x and moves only its y: 2 pixels down while pressed, back up
        // when released.
        const int x = surface_.child_property_x(self).get_value();
        surface_.move(self, x, kTaskbarButtonTop + (pressed ? 2 : 0));
    };
    b.onClick = [this](TaskbarButton& self) {
        select(self);
        restoreSelected();
    };
    b.onContextMenu = [this](TaskbarButton& self, const GdkEvent* trigger) {
        select(self);
        popupMenu(self, trigger);
    };
    // Placed at x 0; the next layout call moves it to its place.
    surface_.put(b, 0, kTaskbarButtonTop);
    b.show();
    buttons_.push_back(std::move(button));
    return b;
}

void WindowTaskbar::removeButtons(WindowHandle tag) {
    // Erases every match, so a duplicated tag loses all its buttons; a tag with no button changes
    // nothing.
    for (auto it = buttons_.begin(); it != buttons_.end();) {
        if ((*it)->tag() == tag) {
            surface_.remove(**it);
            it = buttons_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns the first button with this tag, or nullptr when there is none.
TaskbarButton* WindowTaskbar::find(WindowHandle tag) {
    for (auto& b : buttons_)
        if (b->tag() == tag) return b.get();
    return nullptr;
}

void WindowTaskbar::layout(int width) {
    // Positions in the scrolled surface: the scroll box moves them by its
    // own scroll position.
    const TaskbarGeometry g = taskbarGeometry(static_cast<int>(buttons_.size()), width, 0);
    strip_.set_visible(g.visible);
    // A hidden strip leaves the buttons where they were.
    if (!g.visible) return;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        surface_.move(*buttons_[i], g.lefts[i],
                      kTaskbarButtonTop + (buttons_[i]->isPressed() ? 2 : 0));
    // The surface reaches 10 pixels past the last button's right edge: a last left of 300 gives
    // 310 plus the button width. back() needs at least one left whenever the geometry is visible.
    surface_.set_size(g.lefts.back() + kTaskbarButtonWidth + 10, kTaskbarHeight);
    strip_.set_size_request(-1, g.height);
    // A bar is shown only when the geometry asks for one; otherwise the box scrolls without one.
    scroll_.set_policy(g.scrollBar ? Gtk::POLICY_ALWAYS : Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
}

void WindowTaskbar::select(const TaskbarButton& b) {
    // The menu commands act on this handle, and SelectedWindowUrl keeps the button's full address.
    SelectedWindowHandle = b.tag();
    SelectedWindowUrl = b.hint();
}

void WindowTaskbar::prepareMenu() {
    // Without a captionOf callback the caption is empty.
    const std::string caption = captionOf ? captionOf(SelectedWindowHandle) : std::string();
    // Blocked so that setting the mark does not reach onStartupItem as if the user had chosen the
    // item.
    startupToggled_.block();
    startupItem_->set_active(hasStartupMark(caption));
    startupToggled_.unblock();
}

void WindowTaskbar::popupMenu(TaskbarButton& b, const GdkEvent* trigger) {
    prepareMenu();
    // A mouse event puts the menu at the pointer; from the keyboard it opens below the button's
    // left edge.
    if (trigger)
        menu_.popup_at_pointer(trigger);
    else
        menu_.popup_at_widget(&b, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

// Sends to whatever SelectedWindowHandle holds, which is 0 until a button has been selected.
void WindowTaskbar::restoreSelected() {
    WindowTable::sendMessage(SelectedWindowHandle, WM_WINDOW_RESTORE);
}
void WindowTaskbar::maximizeSelected() {
    WindowTable::sendMessage(SelectedWindowHandle, WM_WINDOW_MAXIMIZE);
}
void WindowTaskbar::minimizeSelected() {
    WindowTable::sendMessage(SelectedWindowHandle, WM_WINDOW_MINIMIZE);
}
void WindowTaskbar::closeSelected() { WindowTable::sendMessage(SelectedWindowHandle, WM_CLOSE); }

void WindowTaskbar::closeAll() {
    // Every close deletes a button, so take the list of windows first.
    std::vector<WindowHandle> handles;
    for (auto& b : buttons_) handles.push_back(b->tag());
    for (WindowHandle h : handles) {
        // One window that fails to close does not keep the others open.
        try {
            WindowTable::sendMessage(h, WM_CLOSE);
            // Runs the pending events so each close, with its button removal, finishes before the
            // next window is asked.
            processMessages();
        } catch (...) {
        }
    }
}

}  // namespace tp
