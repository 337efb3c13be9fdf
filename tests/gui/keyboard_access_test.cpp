// What a keyboard or screen-reader user gets: names for the panes and their
// controls, the star moved by the arrow keys, the frame round the pane with
// the keyboard, Tab along the top bar, menus under their buttons, and every
// control still there in a small window.
#include <atk/atk.h>

#include <cstdlib>
#include <set>

#include "GuiFixture.h"
#include "KeyEvents.h"
#include "PointerEvents.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/PaneArea.h"
#include "favorites/FavoritesMenu.h"
#include "platform/ImageButton.h"
#include "platform/WidgetLookup.h"
#include "windows/WindowTaskbar.h"

namespace tp::test {

namespace {

std::string accessibleName(Gtk::Widget& w) {
    const char* name = atk_object_get_name(gtk_widget_get_accessible(w.gobj()));
    return name ? name : "";
}

AtkRole accessibleRole(Gtk::Widget& w) {
    return atk_object_get_role(gtk_widget_get_accessible(w.gobj()));
}

// Where a widget is, in the coordinates of another.
Gdk::Rectangle boxIn(Gtk::Widget& w, Gtk::Widget& in) {
    int x = 0, y = 0;
    w.translate_coordinates(in, 0, 0, x, y);
    return Gdk::Rectangle(x, y, w.get_allocated_width(), w.get_allocated_height());
}

// Where a widget is on the screen.
Gdk::Rectangle onScreen(Gtk::Widget& w) {
    int x = 0, y = 0;
    w.get_window()->get_root_coords(w.get_allocation().get_x(), w.get_allocation().get_y(), x, y);
    return Gdk::Rectangle(x, y, w.get_allocated_width(), w.get_allocated_height());
}

// A menu opened from the keyboard hangs from its button: under it where the
// screen leaves room, else flipped above it or slid along the screen's edge by
// the toolkit, but always touching the button's column, never at the pointer.
void expectHangsFrom(const Gdk::Rectangle& menu, const Gdk::Rectangle& button) {
    const int below = button.get_y() + button.get_height();
    const bool under = std::abs(menu.get_y() - below) <= 8;
    const bool above = std::abs(menu.get_y() + menu.get_height() - button.get_y()) <= 8;
    EXPECT_TRUE(under || above) << "menu at y " << menu.get_y() << ", button " << button.get_y();
    const bool fitsRight =
        button.get_x() + menu.get_width() <= Gdk::Screen::get_default()->get_width();
    if (fitsRight)
        EXPECT_NEAR(menu.get_x(), button.get_x(), 8);
    else
        EXPECT_TRUE(menu.get_x() < button.get_x() + button.get_width() &&
                    menu.get_x() + menu.get_width() > button.get_x())
            << "menu at x " << menu.get_x() << ", button " << button.get_x();
}

// The pane toolbar's fourteen commands, by the names of pane N's buttons.
const char* const kCommands[] = {"bn", "at", "ad", "re",  "ho", "bu", "st",
                                 "sa", "im", "fa", "but", "ed", "di", "an"};

}  // namespace

class KeyboardAccess : public GuiTest {
  protected:
    void start(int width, int height, const std::string& extra = "") {
        writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nNoPopUp=1\nWidth=" +
                      std::to_string(width) + "\nHeight=" + std::to_string(height) + "\n" + extra);
        startProgram();
        ASSERT_TRUE(pumpUntil([&] { return form().get_allocated_width() == width; }))
            << form().get_allocated_width();
        pump(200);
    }
    void resizeTo(int width, int height) {
        form().resize(width, height);
        ASSERT_TRUE(pumpUntil([&] {
            return form().get_allocated_width() == width && form().get_allocated_height() == height;
        })) << form().get_allocated_width()
            << "x" << form().get_allocated_height();
        // The top bar is placed once its size is known, from an idle call.
        pump(200);
    }
    Rect paneRect(int n) { return form().paneArea().placed(form().pane(n).frame()); }
    Gtk::Widget& named(const std::string& name) {
        Gtk::Widget* w = findWidget(form(), name);
        if (!w) throw std::runtime_error("no widget " + name);
        return *w;
    }
    // The top bar's controls, each by the widget that takes the keyboard.
    std::vector<Gtk::Widget*> topBarControls() {
        std::vector<Gtk::Widget*> controls;
        for (const char* name : {"bt1", "bt2", "bt3", "bt4", "bt1234", "Image4", "NoPopup",
                                 "Label6Click", "SearchFourBrowsers"})
            controls.push_back(&named(name));
        controls.push_back(named("Label1").get_parent());
        controls.push_back(named("logofabricante").get_parent());
        return controls;
    }
    // Opens a menu from the keyboard and returns where it showed, closing it
    // again; `open` may return only once the menu is gone.
    Gdk::Rectangle menuShownBy(Gtk::Menu& menu, const std::function<void()>& open) {
        Gdk::Rectangle shown;
        auto look = Glib::signal_timeout().connect(
            [&] {
                if (!menu.get_mapped()) return true;
                Gtk::Widget* top = menu.get_toplevel();
                int x = 0, y = 0;
                top->get_window()->get_origin(x, y);
                shown =
                    Gdk::Rectangle(x, y, top->get_allocated_width(), top->get_allocated_height());
                menu.popdown();
                return false;
            },
            20);
        open();
        pumpUntil([&] { return shown.get_width() > 0; });
        look.disconnect();
        menu.popdown();
        pump(200);
        return shown;
    }
};

TEST_F(KeyboardAccess, ScreenReadersTellThePanesAndTheirControlsApart) {
    start(1000, 700);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const std::string number = std::to_string(n);
        Pane& p = form().pane(n);
        EXPECT_EQ(accessibleName(p.frame()), "Browser " + number);
        EXPECT_EQ(accessibleRole(p.frame()), ATK_ROLE_PANEL);
        EXPECT_EQ(accessibleName(p.addressEntry()), "Address of browser " + number);
        EXPECT_EQ(accessibleName(p.addressBox().listButton()),
                  "Typed addresses of browser " + number);
        EXPECT_EQ(accessibleRole(p.addressBox().listButton()), ATK_ROLE_PUSH_BUTTON);
        EXPECT_EQ(accessibleName(p.progressBar()), "Loading, browser " + number);
        EXPECT_EQ(accessibleRole(p.progressBar()), ATK_ROLE_PROGRESS_BAR);
    }
    Gtk::Widget& star = form().star();
    EXPECT_EQ(accessibleName(star), "Resize the four browsers");
    EXPECT_TRUE(star.get_can_focus());
}

TEST_F(KeyboardAccess, ArrowKeysMoveTheStarAsADragWouldWithinTheSameLimits) {
    start(1000, 533);  // a pane area of 1000 x 500
    ASSERT_EQ(form().paneArea().areaWidth(), 1000);
    form().star().grab_focus();
    // The window's own focus, not X's: without a window manager another test's
    // window under the pointer may hold the X focus, and the keys go to the window anyway.
    ASSERT_TRUE(form().star().is_focus());
    struct Step {
        guint key;
        unsigned state;
        int x, y;  // the meeting point after it
    } steps[] = {
        {GDK_KEY_Right, 0, 510, 250},     {GDK_KEY_Down, 0, 510, 260},
        {GDK_KEY_Left, kShift, 460, 260}, {GDK_KEY_Up, kShift, 460, 210},
        {GDK_KEY_KP_Left, 0, 450, 210},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(gdk_keyval_name(s.key));
        typeKey(form(), s.key, s.state);
        EXPECT_EQ(form().CenterX, s.x);
        EXPECT_EQ(form().CenterY, s.y);
        // The panes as a drag to that point lays them out.
        EXPECT_EQ(paneRect(1), (Rect{8, 8, s.x - 16, s.y - 16}));
        EXPECT_EQ(paneRect(4), (Rect{s.x + 8, s.y + 8, 1000 - s.x - 16, 500 - s.y - 16}));
        EXPECT_EQ(form().paneArea().placed(form().star()),
                  (Rect{s.x - kStarWidth / 2, s.y - kStarHeight / 2, kStarWidth, kStarHeight}));
    }
    EXPECT_EQ(form().CenterPctX, 45);
    EXPECT_EQ(form().CenterPctY, 42);
    // Past the edges it stops 3 pixels short, as a drag does; the pane
    // squeezed out gets no area.
    for (int i = 0; i < 30; ++i) typeKey(form(), GDK_KEY_Left, kShift);
    for (int i = 0; i < 30; ++i) typeKey(form(), GDK_KEY_Down, kShift);
    EXPECT_EQ(form().CenterX, 3);
    EXPECT_EQ(form().CenterY, 497);
    EXPECT_EQ(paneRect(1).width, 0);
    EXPECT_EQ(paneRect(2).width, 1000 - 3 - 16);
    // Home puts it back in the middle, as a double click does.
    typeKey(form(), GDK_KEY_Home);
    EXPECT_EQ(form().CenterX, 500);
    EXPECT_EQ(form().CenterY, 250);
    EXPECT_TRUE(form().star().is_focus()) << "the keys kept the keyboard on the star";
}

TEST_F(KeyboardAccess, TheFrameIsRoundThePaneThatHasTheKeyboard) {
    start(1000, 700);
    auto frameBox = [&] {
        // The four edges' outer rectangle.
        Gtk::Widget* edge = findWidget(form().paneArea(), "PaneFocusFrame");
        if (!edge || !edge->get_visible()) return Rect{};
        Rect outer{1 << 20, 1 << 20, 0, 0};
        int right = 0, bottom = 0;
        for (Gtk::Widget* w : form().paneArea().get_children()) {
            if (w->get_name() != "PaneFocusFrame") continue;
            const Rect r = form().paneArea().placed(*w);
            outer.left = std::min(outer.left, r.left);
            outer.top = std::min(outer.top, r.top);
            right = std::max(right, r.left + r.width);
            bottom = std::max(bottom, r.top + r.height);
        }
        outer.width = right - outer.left;
        outer.height = bottom - outer.top;
        return outer;
    };
    auto around = [&](int n) {
        const Rect p = paneRect(n);
        return Rect{p.left - 2, p.top - 2, p.width + 4, p.height + 4};
    };
    // The first showing gives pane 1's page the keyboard.
    ASSERT_TRUE(pumpUntil([&] { return form().framedPane() == 1; }));
    EXPECT_EQ(frameBox(), around(1));
    struct Move {
        const char* what;
        std::function<void()> act;
        int framed;
    } moves[] = {
        {"Alt+3", [&] { typeKey(form(), GDK_KEY_3, kAlt); }, 3},
        {"F6 to the next address box", [&] { typeKey(form(), GDK_KEY_F6); }, 4},
        {"Tab to the toolbar", [&] { typeKey(form(), GDK_KEY_Tab); }, 4},
        {"F6 round to pane 1's address box", [&] { typeKey(form(), GDK_KEY_F6); }, 1},
        {"Alt+2", [&] { typeKey(form(), GDK_KEY_2, kAlt); }, 2},
        {"Ctrl+K to the top bar", [&] { typeKey(form(), GDK_KEY_k, kCtrl); }, 0},
        {"Alt+1", [&] { typeKey(form(), GDK_KEY_1, kAlt); }, 1},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.act();
        pump(50);
        EXPECT_EQ(form().framedPane(), m.framed);
        EXPECT_EQ(frameBox(), m.framed ? around(m.framed) : Rect{});
    }
    // A dialog taking the keyboard leaves the frame where it was.
    bool framedDuringDialog = false;
    dialogs_.whileModal = [&](Gtk::Window&) { framedDuringDialog = form().framedPane() == 1; };
    typeKey(form(), GDK_KEY_1, kAlt);
    form().OpenConfigurationDialog(0);
    EXPECT_TRUE(framedDuringDialog);
    EXPECT_EQ(form().framedPane(), 1);
    // A maximised pane keeps its frame, on its own edge.
    form().maximizePane(1);
    const Rect all = paneRect(1);
    EXPECT_EQ(frameBox(), all);
}

TEST_F(KeyboardAccess, TabGoesAlongTheTopBarLeftToRight) {
    for (int width : {1000, 640}) {
        SCOPED_TRACE(width);
        if (width == 1000)
            start(1000, 700);
        else
            resizeTo(640, 480);
        named("bt1").grab_focus();
        std::vector<Gtk::Widget*> visited;
        for (int i = 0; i < 20; ++i) {
            Gtk::Widget* focus = form().get_focus();
            if (!focus || !focus->is_ancestor(named("Panel1"))) break;
            visited.push_back(focus);
            typeKey(form(), GDK_KEY_Tab);
        }
        const std::vector<Gtk::Widget*> controls = topBarControls();
        ASSERT_EQ(visited.size(), controls.size());
        for (std::size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ(visited[i], controls[i]) << i << ": " << visited[i]->get_name();
        // And back, from the right-hand end.
        controls.back()->grab_focus();
        for (std::size_t i = controls.size() - 1; i-- > 0;) {
            typeKey(form(), GDK_KEY_ISO_Left_Tab, kShift);
            EXPECT_EQ(form().get_focus(), controls[i]) << i;
        }
    }
}

TEST_F(KeyboardAccess, TopBarControlsNeverOverlapAndKeepTheirPlacesWhenThereIsRoom) {
    start(1280, 960);
    Gtk::Widget& bar = named("Panel1");
    for (int width : {1280, 1024, 960, 800, 640}) {
        SCOPED_TRACE(width);
        resizeTo(width, width * 3 / 4 > 480 ? width * 3 / 4 : 480);
        const std::vector<Gtk::Widget*> controls = topBarControls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const Gdk::Rectangle a = boxIn(*controls[i], bar);
            EXPECT_GE(a.get_x(), 0) << controls[i]->get_name();
            EXPECT_LE(a.get_x() + a.get_width(), width) << controls[i]->get_name();
            EXPECT_GE(a.get_width(), 20) << controls[i]->get_name();
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(a.intersects(boxIn(*controls[j], bar)))
                    << controls[i]->get_name() << " and " << controls[j]->get_name();
        }
        if (width >= 1024) {
            // Wide enough: the places of the design.
            EXPECT_EQ(boxIn(named("bt1"), bar).get_x(), 208);
            EXPECT_EQ(boxIn(named("bt1234"), bar).get_x(), 320);
            EXPECT_EQ(boxIn(named("Image4"), bar).get_x(), 408);
            EXPECT_EQ(boxIn(named("NoPopup"), bar).get_x(), 496);
            EXPECT_EQ(boxIn(named("Label6Click"), bar).get_x(), 580);
            EXPECT_TRUE(named("Image2").get_child_visible());
        }
    }
    // Many blocks make the counter long: in the smallest window it is cut
    // short, whole in its hint, and the window stays as it is.
    auto& counter = dynamic_cast<Gtk::Label&>(named("Label6"));
    counter.set_text("[12345 Blocked][view list...]");
    pump(300);
    EXPECT_EQ(form().get_allocated_width(), 640);
    const std::vector<Gtk::Widget*> controls = topBarControls();
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(boxIn(*controls[i], bar).intersects(boxIn(*controls[j], bar)))
                << controls[i]->get_name() << " and " << controls[j]->get_name();
    EXPECT_EQ(named("Label6Click").get_tooltip_text(), "[12345 Blocked][view list...]");
    // Nothing smaller than the least size.
    form().resize(300, 200);
    pump(300);
    EXPECT_EQ(form().get_allocated_width(), 640);
    EXPECT_EQ(form().get_allocated_height(), 480);
}

TEST_F(KeyboardAccess, ANarrowToolbarKeepsEveryCommandInMoreTools) {
    start(800, 600);
    // At 800 x 600, then at the least size.
    for (int round = 0; round < 8; ++round) {
        if (round == 4) resizeTo(640, 480);
        const int n = round % 4 + 1;
        SCOPED_TRACE(std::to_string(form().get_allocated_width()) + " wide, pane " +
                     std::to_string(n));
        Pane& p = form().pane(n);
        Gtk::Button& more = p.moreToolsButton();
        ASSERT_TRUE(more.get_mapped()) << "a pane 384 wide has no room for all";
        EXPECT_EQ(accessibleName(more), "More tools");
        const int toolbarWidth = p.toolbar().get_allocated_width();
        std::vector<std::string> shown, inMenu;
        for (const char* command : kCommands) {
            ImageButton& b = p.button(command + std::to_string(n));
            if (!b.get_mapped()) continue;
            shown.push_back(b.get_name());
            EXPECT_LE(boxIn(b, p.toolbar()).get_x() + b.get_allocated_width(), toolbarWidth);
        }
        EXPECT_LE(boxIn(more, p.toolbar()).get_x() + more.get_allocated_width(), toolbarWidth);
        // The menu, opened from the keyboard: under its button.
        more.grab_focus();
        const Gdk::Rectangle menu = menuShownBy(p.moreToolsMenu(), [&] {
            typeKey(form(), GDK_KEY_Return);
            for (Gtk::Widget* item : p.moreToolsMenu().get_children())
                inMenu.push_back(item->get_name().substr(0, item->get_name().size() - 4));
        });
        const Gdk::Rectangle button = onScreen(more);
        expectHangsFrom(menu, button);
        // Every command is on the row or in the menu, once, in order.
        std::vector<std::string> all = shown;
        all.insert(all.end(), inMenu.begin(), inMenu.end());
        std::vector<std::string> expected;
        for (const char* command : kCommands) expected.push_back(command + std::to_string(n));
        EXPECT_EQ(all, expected);
        EXPECT_FALSE(inMenu.empty());
    }
}

TEST_F(KeyboardAccess, ACommandFromMoreToolsRunsLikeItsButton) {
    start(800, 600);
    Pane& p = form().pane(3);
    Gtk::Menu& menu = p.moreToolsMenu();
    p.moreToolsButton().grab_focus();
    typeKey(form(), GDK_KEY_Return);
    ASSERT_TRUE(pumpUntil([&] { return menu.get_mapped(); }));
    // "Show my PC files" is the second to last.
    auto* top = dynamic_cast<Gtk::Window*>(menu.get_toplevel());
    ASSERT_NE(top, nullptr);
    std::vector<std::string> labels;
    for (Gtk::Widget* item : menu.get_children())
        labels.push_back(dynamic_cast<Gtk::MenuItem*>(item)->get_label());
    ASSERT_GE(labels.size(), 2u);
    ASSERT_EQ(labels[labels.size() - 2], "Show my PC files");
    // Up from the top wraps round to the last item.
    typeKey(*top, GDK_KEY_Up);
    typeKey(*top, GDK_KEY_Up);
    typeKey(*top, GDK_KEY_Return);
    ASSERT_TRUE(pumpUntil([&] { return !browser(3).navigations.empty(); }));
    EXPECT_EQ(browser(3).navigations.back(), "\\");
    // A wide pane needs no menu.
    form().maximizePane(3);
    pump(100);
    EXPECT_FALSE(p.moreToolsButton().get_mapped());
    for (const char* command : kCommands)
        EXPECT_TRUE(p.button(command + std::string("3")).get_mapped());
    EXPECT_TRUE(p.button("to3").get_mapped());
}

TEST_F(KeyboardAccess, KeyboardMenusOpenUnderTheirButtons) {
    start(1000, 700);
    // The favorites button of pane 2, with Enter.
    ImageButton& favorites = dynamic_cast<ImageButton&>(named("fa2"));
    favorites.grab_focus();
    Gdk::Rectangle shown =
        menuShownBy(form().favoritesMenu().menu(), [&] { typeKey(form(), GDK_KEY_Return); });
    Gdk::Rectangle button = onScreen(favorites);
    expectHangsFrom(shown, button);
    // The menu button, with Space; it returns once the menu has closed.
    ImageButton& menuButton = dynamic_cast<ImageButton&>(named("Image4"));
    menuButton.grab_focus();
    shown = menuShownBy(form().mainMenu().menu(), [&] { typeKey(form(), GDK_KEY_space); });
    button = onScreen(menuButton);
    expectHangsFrom(shown, button);
    // The edit button of pane 4, with Enter.
    ImageButton& edit = dynamic_cast<ImageButton&>(named("ed4"));
    edit.grab_focus();
    shown = menuShownBy(form().editMenu(), [&] { typeKey(form(), GDK_KEY_Return); });
    button = onScreen(edit);
    expectHangsFrom(shown, button);
    EXPECT_EQ(form().editTarget(), 4);
    // A taskbar button, with the Menu key and with Shift+F10.
    const WindowHandle handle = form().OpenDetachedWindow("one", "", "about:blank");
    pump(200);
    TaskbarButton& task = *form().taskbar().find(handle);
    for (const auto& [key, state] : {std::pair<guint, unsigned>{GDK_KEY_Menu, 0u},
                                     std::pair<guint, unsigned>{GDK_KEY_F10, kShift}}) {
        SCOPED_TRACE(gdk_keyval_name(key));
        task.grab_focus();
        shown = menuShownBy(form().taskbar().menu(), [&] { typeKey(form(), key, state); });
        button = onScreen(task);
        expectHangsFrom(shown, button);
    }
}

TEST_F(KeyboardAccess, TheZoomLevelShowsInTheStatusStripAndAClickResetsIt) {
    start(1000, 700);
    Pane& p = form().pane(2);
    EXPECT_FALSE(p.zoomIndicator().get_visible()) << "nothing to say at 100%";
    typeKey(form(), GDK_KEY_2, kAlt);
    typeKey(form(), GDK_KEY_plus, kCtrl | kShift);
    pump(50);
    ASSERT_TRUE(p.zoomIndicator().get_mapped());
    EXPECT_EQ(p.zoomLabel().get_text(), "110%");
    EXPECT_EQ(accessibleName(p.zoomIndicator()), "Zoom 110%: reset to 100%");
    // At the strip's right end.
    const Gdk::Rectangle strip = boxIn(p.zoomIndicator(), p.frame());
    EXPECT_NEAR(strip.get_x() + strip.get_width(), p.frame().get_allocated_width(), 3);
    typeKey(form(), GDK_KEY_minus, kCtrl);
    typeKey(form(), GDK_KEY_minus, kCtrl);
    EXPECT_EQ(p.zoomLabel().get_text(), "91%");
    EXPECT_FALSE(form().pane(1).zoomIndicator().get_visible()) << "only the pane zoomed";
    ASSERT_TRUE(clickAt(p.zoomIndicator(), 3, 3));
    EXPECT_EQ(browser(2).calls.back(), "Zoom:" + std::to_string(int(ZoomStep::Reset)));
    EXPECT_FALSE(p.zoomIndicator().get_visible());
}

}  // namespace tp::test
