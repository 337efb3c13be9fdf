/*
 * Drives the program's detached browser windows and their taskbar strip: label cutting, opening,
 * placement, the right-click menu, restoring, closing and the startup list. Tests of the Detached
 * fixture start the program with the settings written in SetUp. They open windows through
 * OpenDetachedWindow and reach each window, its fake browser and its taskbar button by the handle
 * that call returns. The helpers pump the event loop after clicks so that menus and window
 * placement can catch up. The two TaskbarLabelFont tests call the label-cutting function alone,
 * without starting the program.
 */
#include <atk/atk.h>

#include <fstream>
#include <sstream>

#include "GuiFixture.h"
#include "KeyEvents.h"
#include "PointerEvents.h"
#include "app/MainWindow.h"
#include "platform/ImageButton.h"
#include "platform/WidgetLookup.h"
#include "windows/DetachedWindow.h"
#include "windows/TaskbarRules.h"
#include "windows/WindowTaskbar.h"

namespace tp::test {

// cutTaskbarLabel takes the measuring function as a parameter; giving it the button's own text
// measure checks the cut against the width the button draws with.
TEST(TaskbarLabelFont, CutFitsAndEndsInDots) {
    const std::string address = "http://127.0.0.1:8080/a/rather/long/path/to/a/page.html?query=1";
    const std::string label = cutTaskbarLabel(address, &TaskbarButton::textWidth);
    // The address must really be too wide, otherwise the checks below would pass on an uncut
    // label.
    ASSERT_GT(TaskbarButton::textWidth(address), kTaskbarLabelWidth);
    EXPECT_LE(TaskbarButton::textWidth(label), kTaskbarLabelWidth);
    EXPECT_EQ(label.substr(label.size() - 3), "...");
    // rfind with start position 0 returns 0 only when the searched text is a prefix, so the part
    // before the three dots must be the address's own beginning.
    EXPECT_EQ(address.rfind(label.substr(0, label.size() - 3), 0), 0u) << "a prefix of the address";
    // A short address that already fits comes back unchanged, with no dots added.
    EXPECT_EQ(cutTaskbarLabel("http://a/", &TaskbarButton::textWidth), "http://a/");
}

TEST(TaskbarLabelFont, AnyBytesAreCutWithoutSplittingACharacter) {
    // The raw bytes are first made drawable; the label cut from that text must stay valid, so
    // passing it through drawableText again must change nothing.
    const std::string junk = drawableText(std::string(300, '\xE2'));
    const std::string label = cutTaskbarLabel(junk, &TaskbarButton::textWidth);
    EXPECT_LE(TaskbarButton::textWidth(label), kTaskbarLabelWidth);
    EXPECT_EQ(drawableText(label), label) << "still valid text";
}

class Detached : public GuiTest {
  protected:
    // Only the settings are written here; each test calls startProgram itself, so a test can
    // rewrite the settings first.
    void SetUp() override { writeSettings(kSettings); }
    // The 1000-pixel width matters to the strip tests, where twelve buttons no longer fit.
    static constexpr const char* kSettings =
        "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n";

    WindowTaskbar& taskbar() { return form().taskbar(); }
    WindowHandle open(const std::string& address) {
        // The same address is passed as all three texts, so the page, the address box and the
        // button hint all start equal.
        return form().OpenDetachedWindow(address, address, address);
    }
    DetachedWindow& window(WindowHandle h) { return *form().detachedWindow(h); }
    FakeBrowser& browserOf(WindowHandle h) {
        // A reference dynamic_cast throws std::bad_cast when the browser is not a FakeBrowser,
        // which fails the test at once.
        return dynamic_cast<FakeBrowser&>(window(h).pane()->browser());
    }
    TaskbarButton& buttonOf(WindowHandle h) { return *taskbar().find(h); }
    Gtk::MenuItem& menuItem(const std::string& name) {
        // A pointer dynamic_cast yields null for a widget that is no menu item, so the dereference
        // relies on the named item existing.
        return *dynamic_cast<Gtk::MenuItem*>(findWidget(taskbar().menu(), name));
    }
    void rightClick(WindowHandle h) {
        // Button 3 is the right mouse button; the click opens the taskbar menu and makes this
        // window the menu's target.
        ASSERT_TRUE(clickWidget(buttonOf(h), 3));
        pump(20);
        // The menu is closed again so that tests can activate its items directly; the selection
        // made by the click remains.
        taskbar().menu().popdown();
    }
    bool stripShown() { return taskbar().strip().get_visible(); }
    // The height read is the strip's size request, not its allocation, so it reflects what the
    // taskbar asked for even before layout.
    int stripHeight() {
        int w = 0, h = 0;
        taskbar().strip().get_size_request(w, h);
        return h;
    }
    static std::string accessibleName(Gtk::Widget& w) {
        // A null name is returned as an empty string.
        const char* n = atk_object_get_name(gtk_widget_get_accessible(w.gobj()));
        return n ? n : "";
    }
    static AtkRole accessibleRole(Gtk::Widget& w) {
        return atk_object_get_role(gtk_widget_get_accessible(w.gobj()));
    }
};

// The spare detached window exists from startup without a browser; the factory count shows that
// only the four panes made one.
TEST_F(Detached, SpareWindowMakesNoBrowserAndTheStripStartsHidden) {
    startProgram();
    EXPECT_EQ(factory_.made.size(), 4u) << "only the four panes have browsers";
    EXPECT_FALSE(app_->windows().detached->hasBrowser());
    EXPECT_FALSE(app_->windows().detached->get_visible());
    EXPECT_FALSE(stripShown());
}

TEST_F(Detached, OpeningShowsTheWindowItsPageAndItsButton) {
    startProgram();
    const WindowHandle h = open("http://127.0.0.1/a");
    ASSERT_NE(h, 0);
    DetachedWindow& w = window(h);
    EXPECT_TRUE(w.get_visible());
    EXPECT_EQ(w.get_title(), "Zeredezu Tetrapane");
    // Detached windows keep out of the desktop's own taskbar and pager; the program's strip lists
    // them instead.
    EXPECT_TRUE(w.get_skip_taskbar_hint());
    EXPECT_TRUE(w.get_skip_pager_hint());
    EXPECT_EQ(browserOf(h).navigations, std::vector<std::string>{"http://127.0.0.1/a"});
    EXPECT_EQ(w.pane()->addressBox().text(), "http://127.0.0.1/a");
    EXPECT_EQ(form().LastDetachedWindow, &w);
    EXPECT_TRUE(stripShown());
    // 45 is the height with every button in one row; the close-all test expects 60 once the
    // buttons overflow.
    EXPECT_EQ(stripHeight(), 45);
    ASSERT_EQ(taskbar().buttons().size(), 1u);
    EXPECT_EQ(buttonOf(h).hint(), "http://127.0.0.1/a");
    EXPECT_EQ(buttonOf(h).label(), "http://127.0.0.1/a");
    // The window's own controls carry the detached window's texts.
    EXPECT_EQ(w.pane()->button("bn1").get_tooltip_text(), "View the four browsers");
    EXPECT_EQ(w.pane()->button("an1").get_tooltip_text(), "Reload in a new browser window");
    EXPECT_EQ(w.pane()->statusLabel().get_text(), "Preparado");
    // Pane 1's home page, whichever pane the window came from.
    ASSERT_TRUE(clickWidget(w.pane()->button("ho1")));
    // startPages[0] is pane 1's home page; a detached window's ho1 button goes there.
    EXPECT_EQ(browserOf(h).navigations.back(), form().settings().startPages[0]);
}

TEST_F(Detached, ACallerCanSupplyTheBrowserAndLeaveTheLoadToTheEngine) {
    startProgram();
    // The supplied browser is made related to pane 3's browser and counted now, so the factory
    // count must not grow when the window opens.
    auto supplied = factory_.createRelated(browser(3));
    auto* fake = static_cast<FakeBrowser*>(supplied.get());
    std::vector<std::string> steps;
    DetachedOpening opening;
    opening.browser = std::move(supplied);
    // beforeShow must run while the window is still hidden and afterShow once it is shown; steps
    // records both states in order.
    opening.beforeShow = [&](DetachedWindow& w) {
        steps.push_back(w.get_visible() ? "before: shown" : "before: hidden");
    };
    opening.afterShow = [&](DetachedWindow& w) {
        steps.push_back(w.get_visible() ? "after: shown" : "after: hidden");
        EXPECT_EQ(&w.pane()->browser(), fake) << "the window uses the browser it was given";
        EXPECT_TRUE(fake->navigations.empty()) << "nothing loaded before the step";
    };
    // With loadAddress false, the window only fills its address box and hint, and navigation is
    // left to the supplied browser.
    opening.loadAddress = false;
    const std::size_t made = factory_.made.size();
    const WindowHandle h = form().OpenDetachedWindow("http://asker/", "http://asker/",
                                                     "http://asker/", std::move(opening));
    ASSERT_NE(h, 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"before: hidden", "after: shown"}));
    EXPECT_EQ(factory_.made.size(), made) << "no second browser was made";
    EXPECT_TRUE(fake->navigations.empty()) << "the engine loads the requested page itself";
    EXPECT_EQ(window(h).pane()->addressBox().text(), "http://asker/");
    EXPECT_EQ(buttonOf(h).hint(), "http://asker/");
}

TEST_F(Detached, ANewWindowStepsOffOneStandingWhereItWouldOpen) {
    startProgram();
    // Waits until the window is mapped, then a little longer for it to be placed, before reading
    // its position.
    auto spot = [&](WindowHandle h) {
        pumpUntil([&] { return window(h).get_mapped(); });
        pump(20);
        std::pair<int, int> at;
        window(h).get_position(at.first, at.second);
        return at;
    };
    const WindowHandle first = open("http://127.0.0.1:9/1");
    const WindowHandle second = open("http://127.0.0.1:9/2");
    const WindowHandle third = open("http://127.0.0.1:9/3");
    const auto [x, y] = spot(first);
    // Each window that finds its spot taken steps 24 pixels right and down: the second opens at
    // x+24, y+24 and the third at x+48, y+48.
    EXPECT_EQ(spot(second), std::make_pair(x + 24, y + 24));
    EXPECT_EQ(spot(third), std::make_pair(x + 48, y + 48));
    // A closed window leaves its spot free for the next one.
    WindowTable::sendMessage(second, WM_CLOSE);
    pump(20);
    // With the second closed, the fourth takes its freed spot x+24, y+24 instead of x+72, y+72.
    EXPECT_EQ(spot(open("http://127.0.0.1:9/4")), std::make_pair(x + 24, y + 24));
    // One moved by the user is no longer in the way.
    window(first).move(x + 300, y + 100);
    // Moving a window takes effect asynchronously, so the test waits until the first reports its
    // new place.
    pumpUntil([&] { return spot(first) == std::make_pair(x + 300, y + 100); });
    // With the first moved away, the base spot x, y is free again and the fifth opens there.
    EXPECT_EQ(spot(open("http://127.0.0.1:9/5")), std::make_pair(x, y));
}

TEST_F(Detached, LongAddressIsCutOnTheFaceButWholeInTheHint) {
    startProgram();
    // 80 filler characters push the label past its width, and the final byte cannot be drawn as it
    // stands.
    const std::string address = "http://127.0.0.1/" + std::string(80, 'x') + "\xFF";
    const WindowHandle h = open(address);
    EXPECT_EQ(buttonOf(h).hint(), address);
    const std::string label = buttonOf(h).label();
    EXPECT_EQ(label.substr(label.size() - 3), "...");
    EXPECT_LE(TaskbarButton::textWidth(label), kTaskbarLabelWidth);
    // The accessible name is the whole address made drawable, not the cut text on the face.
    EXPECT_EQ(accessibleName(buttonOf(h)), drawableText(address));
    EXPECT_EQ(accessibleRole(buttonOf(h)), ATK_ROLE_PUSH_BUTTON);
}

TEST_F(Detached, MenuCommandsActOnTheRightClickedWindow) {
    startProgram();
    const WindowHandle a = open("http://a/"), b = open("http://b/");
    // The last restored window is b; the menu must still act on a.
    buttonOf(b).mouseDown(1);
    buttonOf(b).mouseUp(1);
    EXPECT_EQ(taskbar().SelectedWindowHandle, b);
    rightClick(a);
    EXPECT_EQ(taskbar().SelectedWindowHandle, a);
    EXPECT_EQ(taskbar().SelectedWindowUrl, "http://a/");

    menuItem("Minimizar1").activate();
    // Minimising hides the window while its button stays in the strip, so it can be restored from
    // there.
    EXPECT_FALSE(window(a).get_visible()) << "minimised means hidden";
    EXPECT_TRUE(window(b).get_visible());
    EXPECT_NE(taskbar().find(a), nullptr) << "only the button is left";
    menuItem("Restaurar1").activate();
    EXPECT_TRUE(window(a).get_visible());
    menuItem("Minimizar1").activate();
    // Maximising from the minimised state shows the window again.
    menuItem("Maximizar1").activate();
    EXPECT_TRUE(window(a).get_visible());

    // FakeBrowser::alive is taken before the close, so the close must lower it by exactly one.
    const int alive = FakeBrowser::alive;
    menuItem("Cerrar1").activate();
    EXPECT_EQ(form().detachedWindow(a), nullptr);
    EXPECT_EQ(taskbar().find(a), nullptr);
    EXPECT_EQ(FakeBrowser::alive, alive - 1) << "a closed window releases its browser";
    EXPECT_FALSE(WindowTable::exists(a)) << "and its handle";
    EXPECT_TRUE(window(b).get_visible());
    // Messages to the old handle are ignored.
    WindowTable::sendMessage(a, WM_WINDOW_RESTORE);
    EXPECT_TRUE(stripShown());
    pump(20);
}

TEST_F(Detached, LeftClickAndEnterRestore) {
    startProgram();
    const WindowHandle h = open("http://a/");
    // Minimising by message hides the window just as the menu item does.
    WindowTable::sendMessage(h, WM_WINDOW_MINIMIZE);
    EXPECT_FALSE(window(h).get_visible());
    // A press at (5, 5) inside the button shows it pressed until release, and the release restores
    // the window.
    ASSERT_TRUE(pressAt(buttonOf(h), 5, 5));
    EXPECT_TRUE(buttonOf(h).isPressed());
    ASSERT_TRUE(releaseAt(buttonOf(h), 5, 5));
    EXPECT_FALSE(buttonOf(h).isPressed());
    EXPECT_TRUE(window(h).get_visible());

    WindowTable::sendMessage(h, WM_WINDOW_MINIMIZE);
    buttonOf(h).grab_focus();
    // Return is typed into the toplevel that holds the focused button.
    typeKey(*dynamic_cast<Gtk::Window*>(buttonOf(h).get_toplevel()), GDK_KEY_Return);
    EXPECT_TRUE(window(h).get_visible()) << "the keyboard restores too";
}

TEST_F(Detached, CloseAllClosesEveryWindowAndHidesTheStrip) {
    startProgram();
    const int alive = FakeBrowser::alive;
    std::vector<WindowHandle> handles;
    // Twelve windows with distinct addresses, each making one new browser.
    for (int i = 0; i < 12; ++i) handles.push_back(open("http://w" + std::to_string(i) + "/"));
    EXPECT_EQ(FakeBrowser::alive, alive + 12);
    // 60 is the strip's height once a horizontal scroll bar is needed for buttons that overflow
    // the 1000-pixel width.
    EXPECT_EQ(stripHeight(), 60) << "twelve buttons do not fit in 1000 pixels";
    // The scroll bar may not report visible yet, so a policy of always showing it also passes.
    EXPECT_EQ(taskbar().scrollBox().get_hscrollbar()->get_visible() ||
                  taskbar().scrollBox().property_hscrollbar_policy() == Gtk::POLICY_ALWAYS,
              true);
    // The menu of any window serves; closing all does not depend on which button was
    // right-clicked.
    rightClick(handles[3]);
    menuItem("Cerrartodaslasventanas1").activate();
    for (WindowHandle h : handles) EXPECT_EQ(form().detachedWindow(h), nullptr);
    EXPECT_TRUE(taskbar().buttons().empty());
    EXPECT_FALSE(stripShown());
    // Pending events are run before the browser count is read, so releases done from queued events
    // are counted.
    pump(50);
    EXPECT_EQ(FakeBrowser::alive, alive);
    EXPECT_TRUE(form().detachedWindows().empty());
}

TEST_F(Detached, ClosingTheLastWindowByItsCloseBoxHidesTheStrip) {
    startProgram();
    const WindowHandle h = open("http://a/");
    // close() takes the close-box path, so the test waits in the event loop until the window is
    // gone.
    window(h).close();
    pumpUntil([&] { return form().detachedWindow(h) == nullptr; });
    EXPECT_FALSE(stripShown());
}

TEST_F(Detached, TitleChangeRedrawsOnlyItsOwnButton) {
    startProgram();
    const WindowHandle a = open("http://a/"), b = open("http://b/");
    // The button hint follows the fake browser's location, not the text sent with the title
    // change.
    browserOf(b).location = form().settings().startPages[0];
    browserOf(b).TitleChange.emit("whatever");
    EXPECT_EQ(buttonOf(b).hint(), form().settings().startPages[0]);
    EXPECT_EQ(buttonOf(a).hint(), "http://a/");
    EXPECT_EQ(window(b).pane()->addressBox().text(), form().settings().startPages[0])
        << "a detached window does not blank the start page";
    // The page title is kept at completion.
    browserOf(b).title = "Page B";
    // pageTitle is taken from the browser's title when navigation completes.
    browserOf(b).NavigateComplete2.emit();
    EXPECT_EQ(window(b).pageTitle(), "Page B");
}

TEST_F(Detached, StartupItemMarksTheCaptionAndTheList) {
    startProgram();
    const WindowHandle h = open("http://a/");
    rightClick(h);
    auto& item = dynamic_cast<Gtk::CheckMenuItem&>(menuItem("Abrirestapginasiemprealiniciar1"));
    EXPECT_FALSE(item.get_active());
    EXPECT_EQ(item.get_label(), "Open this web site when program startup");
    item.activate();
    // Marking prefixes the caption with "* " and writes the address as entry 1 of the startup list
    // in the settings file.
    EXPECT_EQ(window(h).get_title(), "* Zeredezu Tetrapane");
    EXPECT_NE(readSettings().find("[PaginasAIniciar]\n1=http://a/"), std::string::npos)
        << readSettings();
    rightClick(h);
    EXPECT_TRUE(item.get_active()) << "checked from the caption's mark";
    item.activate();
    EXPECT_EQ(window(h).get_title(), "Zeredezu Tetrapane");
    // Unmarking the only startup window removes the whole section, not just its entry.
    EXPECT_EQ(readSettings().find("PaginasAIniciar"), std::string::npos);
}

TEST_F(Detached, StartupListOpensMarkedWindowsInFileOrder) {
    // Rewrites the SetUp settings with the same lines plus a two-entry startup list, the second
    // address carrying a query.
    writeSettings(std::string(kSettings) + "[PaginasAIniciar]\n1=http://one/\n2=http://two/?a=b\n");
    startProgram();
    // Windows, and their buttons, come back in file order, each with one navigation to its own
    // address.
    auto windows = form().detachedWindows();
    ASSERT_EQ(windows.size(), 2u);
    const char* pages[] = {"http://one/", "http://two/?a=b"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(windows[i]->get_title(), "* Zeredezu Tetrapane");
        EXPECT_EQ(windows[i]->pane()->addressBox().text(), pages[i]);
        EXPECT_EQ(taskbar().buttons()[i]->hint(), pages[i]);
        EXPECT_EQ(browserOf(windows[i]->handle()).navigations, std::vector<std::string>{pages[i]});
    }
}

TEST_F(Detached, NewWindowButtonsOpenTheirPage) {
    startProgram();
    browser(2).location = "http://pane2/";
    // an2 is pane 2's new-window button; it opens a detached window on that pane's current
    // location.
    auto& an2 = *dynamic_cast<ImageButton*>(findWidget(form(), "an2"));
    ASSERT_TRUE(clickWidget(an2));
    // The image button must not stay drawn pressed after the click.
    EXPECT_FALSE(an2.isPressed());
    ASSERT_NE(form().LastDetachedWindow, nullptr);
    const WindowHandle h = form().LastDetachedWindow->handle();
    EXPECT_EQ(browserOf(h).navigations, std::vector<std::string>{"http://pane2/"});
    EXPECT_EQ(buttonOf(h).hint(), "http://pane2/");

    // The detached window's own button does the same with its address.
    browserOf(h).location = "http://moved/";
    // The detached window's an1 reopens its current location, changed after opening, in a further
    // window.
    ASSERT_TRUE(clickWidget(window(h).pane()->button("an1")));
    const WindowHandle second = form().LastDetachedWindow->handle();
    EXPECT_NE(second, h);
    EXPECT_EQ(browserOf(second).navigations, std::vector<std::string>{"http://moved/"});

    // The maker's site: label the host, the address box left alone.
    form().OpenMakerSite();
    const WindowHandle maker = form().LastDetachedWindow->handle();
    // The maker's site loads once but leaves the address box empty.
    EXPECT_EQ(window(maker).pane()->addressBox().text(), "");
    EXPECT_EQ(browserOf(maker).navigations.size(), 1u);
}

TEST_F(Detached, TypedAddressGoesToTheSharedHistoryAndTheFile) {
    startProgram();
    const WindowHandle h = open("http://a/");
    Pane& p = *window(h).pane();
    const std::string startPage = form().settings().startPages[0];
    // The start page is typed in, to check that a detached window does not skip it when recording
    // history.
    p.addressBox().setText(startPage);
    p.addressEntry().grab_focus();
    typeKey(window(h), GDK_KEY_Return);
    EXPECT_TRUE(form().history().history().containsNoCase(startPage))
        << "a detached window records the start page too";
    // The file is read only after finishSaving returns.
    form().history().finishSaving();
    std::ifstream in(TypedHistory::kFileName, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The file holds one entry per line with CRLF endings, here just the typed address.
    EXPECT_EQ(ss.str(), startPage + "\r\n");
    EXPECT_EQ(browserOf(h).navigations.back(), startPage);

    // WM_HISTORY_CLEAR sent to the detached window empties the form's shared history.
    WindowTable::sendMessage(h, WM_HISTORY_CLEAR);
    EXPECT_TRUE(form().history().entries().empty());
}

TEST_F(Detached, ImageButtonsAreNamedPushButtonsAndWorkFromTheKeyboard) {
    startProgram();
    for (const char* name : {"re1", "an3", "bt1234", "go4"}) {
        auto& b = *dynamic_cast<ImageButton*>(findWidget(form(), name));
        EXPECT_EQ(accessibleRole(b), ATK_ROLE_PUSH_BUTTON) << name;
        // Each button's accessible name must equal its tooltip, and neither may be empty.
        EXPECT_EQ(accessibleName(b), std::string(b.get_tooltip_text())) << name;
        EXPECT_FALSE(accessibleName(b).empty()) << name;
        EXPECT_TRUE(b.get_can_focus()) << name;
    }
    auto& reload = *dynamic_cast<ImageButton*>(findWidget(form(), "re2"));
    reload.grab_focus();
    // Space activates the focused button, so the last call recorded by pane 2's browser must be
    // its refresh.
    typeKey(form(), GDK_KEY_space);
    EXPECT_EQ(browser(2).calls.back(), "Refresh2:3");
}

}  // namespace tp::test
