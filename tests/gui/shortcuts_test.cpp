// Shortcut keys act on the pane that has the keyboard; links and addresses
// the user asks to open apart reach the detached-window operation.
#include "GuiFixture.h"
#include "KeyEvents.h"
#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "info/AboutBox.h"
#include "info/HelpWindow.h"
#include "platform/ImageButton.h"
#include "platform/WidgetLookup.h"
#include "windows/DetachedWindow.h"

namespace tp::test {

// SetUp gives pane 2 a home page, shows the main window and pumps events so it can take keys. It
// then empties every fake browser's records and gives each one its own location, so later checks
// see only what the key press caused.
class Shortcuts : public GuiTest {
  protected:
    void SetUp() override {
        writeSettings(
            "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n"
            "URLinicio2=http://127.0.0.1:9/home\n");
        startProgram();
        form().present();
        pump(50);
        for (int n = 1; n <= 4; ++n) {
            browser(n).calls.clear();
            browser(n).navigations.clear();
            browser(n).location = "http://127.0.0.1:9/page" + std::to_string(n);
        }
    }
};

// Each case focuses pane 2's browser, sends one key with its modifiers to the main window, and
// expects exactly that call in pane 2 and nothing in panes 1, 3 and 4. An empty call means the key
// is not a shortcut. Several keys map to one call, for example Ctrl+Shift+plus, Ctrl+equal and
// keypad plus all give "Zoom:0".
TEST_F(Shortcuts, KeysActOnThePaneThatHasTheKeyboard) {
    const struct {
        guint key;
        unsigned state;
        std::string call;  // what pane 2's browser is asked
    } cases[] = {
        {GDK_KEY_F5, 0, "Refresh2:0"},
        {GDK_KEY_r, kCtrl, "Refresh2:0"},
        {GDK_KEY_F5, kCtrl, "Refresh2:3"},
        {GDK_KEY_R, kCtrl | kShift, "Refresh2:3"},
        {GDK_KEY_Left, kAlt, "GoBack"},
        {GDK_KEY_Right, kAlt, "GoForward"},
        {GDK_KEY_Escape, 0, "Stop"},
        {GDK_KEY_f, kCtrl, "Find"},
        {GDK_KEY_p, kCtrl, "ExecWB:6:1"},
        {GDK_KEY_s, kCtrl, "ExecWB:4:0"},
        {GDK_KEY_plus, kCtrl | kShift, "Zoom:0"},
        {GDK_KEY_equal, kCtrl, "Zoom:0"},
        {GDK_KEY_KP_Add, kCtrl, "Zoom:0"},
        {GDK_KEY_minus, kCtrl, "Zoom:1"},
        {GDK_KEY_0, kCtrl, "Zoom:2"},
        // Not shortcuts: they reach the page untouched.
        {GDK_KEY_a, 0, ""},
        {GDK_KEY_Left, 0, ""},
        {GDK_KEY_r, kCtrl | kAlt, ""},
    };
    for (const auto& c : cases) {
        // Focus is set before every press, because the pane that has the keyboard decides which
        // browser receives the call.
        browser(2).GrabFocus();
        pressKey(form(), c.key, c.state);
        const std::vector<std::string> expected =
            c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call};
        EXPECT_EQ(browser(2).calls, expected) << gdk_keyval_name(c.key) << " " << c.state;
        for (int n : {1, 3, 4}) EXPECT_TRUE(browser(n).calls.empty()) << n;
        // The record is cleared after each case so the next one starts empty.
        browser(2).calls.clear();
    }

    // Alt+Home goes to the pane's home page.
    pressKey(form(), GDK_KEY_Home, kAlt);
    // Pane 2 still has focus from the loop. Alt+Home is a navigation, not a recorded call, so it
    // is checked against the URLinicio2 value from SetUp.
    EXPECT_EQ(browser(2).navigations, std::vector<std::string>{"http://127.0.0.1:9/home"});
}

TEST_F(Shortcuts, AddressBoxTakesTheKeyboardWithItsTextSelectedAndEscapeRestoresIt) {
    for (auto [key, state] : {std::pair{GDK_KEY_l, kCtrl}, std::pair{GDK_KEY_d, kAlt}}) {
        browser(3).GrabFocus();
        // The box is given text first so the check below has a selection to measure.
        form().pane(3).addressBox().setText("http://127.0.0.1:9/page3");
        pressKey(form(), key, state);
        Gtk::Entry& entry = form().pane(3).addressEntry();
        EXPECT_TRUE(entry.is_focus()) << gdk_keyval_name(key);
        int start = 0, end = 0;
        EXPECT_TRUE(entry.get_selection_bounds(start, end));
        // The selection must cover the whole text. For the 24-character address it runs from 0 to
        // 24.
        EXPECT_EQ(end - start, static_cast<int>(entry.get_text().size()));
    }

    // Typing opens the list; Escape closes it and puts the page's address
    // back, without stopping the page.
    form().pane(3).addressBox().openList();
    form().pane(3).addressBox().setText("half-typed");
    pressKey(form(), GDK_KEY_Escape);
    EXPECT_FALSE(form().pane(3).addressBox().isListOpen());
    // Escape puts back the browser's location set in SetUp, replacing the half-typed text.
    EXPECT_EQ(form().pane(3).addressBox().text(), "http://127.0.0.1:9/page3");
    // No Stop call is made, so Escape is consumed by the address box and does not reach the pane.
    EXPECT_TRUE(browser(3).calls.empty());
}

// re4 is pane 4's reload image button. It must accept focus so that Space and Enter reach it. Each
// key gives one "Refresh2:3", the same call as Ctrl+F5, and the button is not left in its pressed
// state.
TEST_F(Shortcuts, ToolbarButtonsRunWithSpaceAndEnter) {
    for (guint key : {GDK_KEY_space, GDK_KEY_Return}) {
        auto* reload = dynamic_cast<ImageButton*>(findWidget(form(), "re4"));
        ASSERT_NE(reload, nullptr);
        EXPECT_TRUE(reload->get_can_focus());
        reload->grab_focus();
        pressKey(form(), key);
        EXPECT_EQ(browser(4).calls, std::vector<std::string>{"Refresh2:3"}) << key;
        EXPECT_FALSE(reload->isPressed());
        browser(4).calls.clear();
    }
}

TEST_F(Shortcuts, CtrlQClosesTheProgramAsTheCloseBoxDoes) {
    browser(1).GrabFocus();
    pressKey(form(), GDK_KEY_q, kCtrl);
    EXPECT_TRUE(pumpUntil([&] { return !form().get_visible(); }));
    // A Width key in the file shows that the close wrote the settings.
    EXPECT_NE(readSettings().find("Width="), std::string::npos) << "the settings were written";
}

TEST_F(Shortcuts, EscapeClosesTheHelpWindowAndTheAboutBox) {
    for (Gtk::Window* window :
         std::initializer_list<Gtk::Window*>{app_->windows().help, app_->windows().about}) {
        window->show();
        // The test waits for the window to be mapped so the Escape goes to a window that is really
        // showing.
        pumpUntil([&] { return window->get_mapped(); });
        pressKey(*window, GDK_KEY_Escape);
        EXPECT_FALSE(window->get_visible()) << window->get_name();
    }
}

TEST_F(Shortcuts, LinksAndAddressesOpenedApartGoToNewDetachedWindows) {
    std::vector<std::string> opened;
    // Setting this callback only observes requests: the three detached windows are still created
    // below.
    form().detachedWindowRequested = [&](const std::string& a) { opened.push_back(a); };
    // A middle click or Ctrl+click on a link, as the engine reports it.
    browser(3).OpenLinkApart.emit("http://127.0.0.1:9/linked");
    // Addresses from the command line, also those a later start hands over.
    app_->openAddresses({"http://127.0.0.1:9/a", "/tmp/page.html"});
    EXPECT_EQ(opened, (std::vector<std::string>{"http://127.0.0.1:9/linked", "http://127.0.0.1:9/a",
                                                "/tmp/page.html"}));
    // A link opened apart leaves the pane that reported it on its own page.
    EXPECT_TRUE(browser(3).navigations.empty()) << "the pane stays on its page";
    // Each request is a real window of its own, showing its address.
    const auto windows = form().detachedWindows();
    ASSERT_EQ(windows.size(), 3u);
    // The first window's own fake browser navigated to the linked address.
    EXPECT_EQ(dynamic_cast<FakeBrowser&>(windows[0]->pane()->browser()).navigations,
              std::vector<std::string>{"http://127.0.0.1:9/linked"});
}

TEST_F(Shortcuts, DetachedWindowsTakeThePaneKeysAndCtrlWClosesThem) {
    const WindowHandle h =
        form().OpenDetachedWindow("http://127.0.0.1:9/d", "", "http://127.0.0.1:9/d");
    DetachedWindow& window = *form().detachedWindow(h);
    auto& fake = dynamic_cast<FakeBrowser&>(window.pane()->browser());
    // The calls made while the window opened are dropped, so only the key presses are checked.
    fake.calls.clear();
    fake.GrabFocus();
    pressKey(window, GDK_KEY_F5);
    pressKey(window, GDK_KEY_Left, kAlt);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"Refresh2:0", "GoBack"}));
    // Keys pressed in the detached window never reach the main window's four panes.
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(browser(n).calls.empty()) << n;

    pressKey(window, GDK_KEY_w, kCtrl);
    // The close finishes during event processing, so the test pumps until the handle no longer
    // resolves.
    EXPECT_TRUE(pumpUntil([&] { return form().detachedWindow(h) == nullptr; }));
    EXPECT_TRUE(form().get_visible()) << "only the detached window closes";
}

}  // namespace tp::test
