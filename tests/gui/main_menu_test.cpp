// The main menu and the two links of the top bar.
#include "GuiFixture.h"
#include "PointerEvents.h"
#include "app/AppWindows.h"
#include "app/Constants.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "info/AboutBox.h"
#include "info/HelpWindow.h"
#include "platform/ImageButton.h"
#include "platform/WidgetLookup.h"
#include "windows/BlockedPopupsDialog.h"

namespace tp::test {

// Starts the program from a settings file with the help window off and a width and height of 1000
// and 700, so the menu button's place and the window counts below are the same in each test.
class MainMenuTest : public GuiTest {
  protected:
    void SetUp() override {
        writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n");
        startProgram();
    }
    // Looks in the top menu first and then in the submenu of "Guaradarpgina1", so items one level
    // down such as "Navegador31" are found by name too; a name found in neither place fails the
    // check with that name in the message.
    Gtk::MenuItem& item(const std::string& name) {
        auto* widget = findWidget(form().mainMenu().menu(), name);
        if (!widget) widget = findWidget(*findMenuItem("Guaradarpgina1")->get_submenu(), name);
        EXPECT_NE(widget, nullptr) << name;
        return *dynamic_cast<Gtk::MenuItem*>(widget);
    }
    Gtk::MenuItem* findMenuItem(const std::string& name) {
        return dynamic_cast<Gtk::MenuItem*>(findWidget(form().mainMenu().menu(), name));
    }
    ImageButton& menuButton() { return *dynamic_cast<ImageButton*>(findWidget(form(), "Image4")); }
    // Counts windows by the main window's taskbar buttons, so each window that a menu item or link
    // opens shows as one more.
    std::size_t windows() { return form().taskbar().buttons().size(); }
    // Clicks are sent to the event box that holds the named widget, not to the widget itself.
    Gtk::EventBox& parentBox(const std::string& name) {
        return *dynamic_cast<Gtk::EventBox*>(findWidget(form(), name)->get_parent());
    }
};

TEST_F(MainMenuTest, ItemsInOrderWithTheirCaptions) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Guaradarpgina1", "Save web page"},
        {"Configuracin1", "Configuration..."},
        {"Organizarfavoritos1", "Organize favorites..."},
        {"Popups1", "Popups windows..."},
        {"Seguridad1", "Security..."},
        {"N6", ""},
        {"Ayuda1", "Help"},
        {"N7", ""},
        {"Contactar1", "Contact..."},
        {"Acercade1", "About..."}};
    const auto children = form().mainMenu().menu().get_children();
    ASSERT_EQ(children.size(), expected.size());
    // Names are checked for every child in menu order, but labels only where a caption is
    // expected, so "N6" and "N7" are matched by name alone.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(children[i]->get_name(), expected[i].first);
        auto* mi = dynamic_cast<Gtk::MenuItem*>(children[i]);
        if (!expected[i].second.empty()) {
            EXPECT_EQ(mi->get_label(), expected[i].second);
        }
    }
    // The submenu must exist before the loop, since item() falls back to it for the "Navegador"
    // names.
    ASSERT_NE(findMenuItem("Guaradarpgina1")->get_submenu(), nullptr);
    // For n from 1 to 4 this asks for "Navegador11" to "Navegador41" and expects the labels
    // "Browser 1" to "Browser 4".
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(item("Navegador" + std::to_string(n) + "1").get_label(),
                  "Browser " + std::to_string(n));
}

TEST_F(MainMenuTest, ButtonPlaceNameAndItRisesOnlyAfterTheMenuCloses) {
    ImageButton& button = menuButton();
    const auto a = button.get_allocation();
    // These numbers hold only for the 1000 by 700 window written in SetUp.
    EXPECT_EQ(a.get_x(), 408);
    EXPECT_EQ(a.get_y(), 6);
    EXPECT_EQ(a.get_width(), 58);
    EXPECT_EQ(a.get_height(), 26);
    EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(GTK_WIDGET(button.gobj()))), "Menu");
    // Both the left (1) and the right (3) mouse button must open the menu.
    for (guint mouseButton : {1u, 3u}) {
        bool sawMenu = false, pressedWhileOpen = false;
        Gtk::Menu& menu = form().mainMenu().menu();
        // Polls every 20 ms: while the menu is hidden it returns true to keep polling; once the
        // menu shows, it notes whether the button is still drawn pressed, closes the menu so the
        // release below can return, and returns false to stop.
        auto check = Glib::signal_timeout().connect(
            [&] {
                if (!menu.get_visible()) return true;
                sawMenu = true;
                pressedWhileOpen = button.isPressed();
                menu.popdown();
                return false;
            },
            20);
        sendButton(button, GDK_BUTTON_PRESS, 5, 5, mouseButton);
        EXPECT_TRUE(button.isPressed());
        // Returns only once the menu has closed.
        sendButton(button, GDK_BUTTON_RELEASE, 5, 5, mouseButton);
        // Disconnected so that a timeout left over from this pass cannot fire with references into
        // the next one.
        check.disconnect();
        EXPECT_TRUE(sawMenu) << mouseButton;
        EXPECT_TRUE(pressedWhileOpen) << mouseButton;
        EXPECT_FALSE(button.isPressed());
        EXPECT_FALSE(menu.get_visible());
        // Let the closed menu give its grab back before the next one.
        pump(200);
    }
}

TEST_F(MainMenuTest, ContactAsksAndNoOpensNothing) {
    const std::size_t before = windows();
    // The scripted dialogs answer the next message box with No, so the confirmation is recorded
    // but no window opens.
    dialogs_.answers = {Answer::No};
    item("Contactar1").activate();
    pump(50);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].caption, "Confirmation");
    EXPECT_EQ(dialogs_.boxes[0].text,
              "To contact us, please visit \"" + kMakerHost +
                  "\"\nor select at main menu \"Contact\".\n\n\u00bfDo you really want to visit " +
                  kMakerHost + " now?");
    EXPECT_EQ(dialogs_.boxes[0].buttons, Buttons::YesNo);
    EXPECT_EQ(dialogs_.boxes[0].icon, Icon::Warning);
    EXPECT_EQ(windows(), before);

    // With Yes the same item opens exactly one window, whose taskbar hint is the maker host.
    dialogs_.answers = {Answer::Yes};
    item("Contactar1").activate();
    pump(50);
    ASSERT_EQ(windows(), before + 1);
    EXPECT_EQ(form().taskbar().buttons().back()->hint(), kMakerHost);
}

TEST_F(MainMenuTest, HelpAndAboutAreModalPopupsIsNot) {
    item("Ayuda1").activate();
    item("Acercade1").activate();
    const std::vector<std::string> modal = {app_->windows().help->get_name(),
                                            app_->windows().about->get_name()};
    // Help and About each went through the modal path, in that order.
    EXPECT_EQ(dialogs_.modalWindows, modal);
    item("Popups1").activate();
    EXPECT_TRUE(pumpUntil([this] { return app_->windows().blockedPopups->get_visible(); }));
    // The popups dialog is shown without adding to the two modal windows.
    EXPECT_EQ(dialogs_.modalWindows.size(), 2u);
    EXPECT_FALSE(app_->windows().blockedPopups->get_modal());
}

TEST_F(MainMenuTest, SaveWebPageActsOnItsPane) {
    // Every browser's calls are cleared first, so a call reaching a wrong pane would show up.
    for (int n : {1, 2, 4}) browser(n).calls.clear();
    browser(3).calls.clear();
    item("Navegador31").activate();
    EXPECT_EQ(browser(3).calls, std::vector<std::string>{"ExecWB:4:0"});
    for (int n : {1, 2, 4}) EXPECT_TRUE(browser(n).calls.empty()) << n;
}

TEST_F(MainMenuTest, EachLogoClickOpensOneMoreWindowAndTheLinkTheDonationPage) {
    Gtk::EventBox& logo = parentBox("logofabricante");
    const std::size_t before = windows();
    // Each click opens a new window instead of reusing the last one: after n clicks the count is
    // before plus n.
    for (std::size_t n = 1; n <= 2; ++n) {
        ASSERT_TRUE(clickAt(logo, 3, 3));
        pump(20);
        ASSERT_EQ(windows(), before + n);
        EXPECT_EQ(form().taskbar().buttons().back()->hint(), kMakerHost);
    }
    Gtk::EventBox& link = parentBox("Label1");
    ASSERT_TRUE(clickAt(link, 3, 3));
    pump(20);
    ASSERT_EQ(windows(), before + 3);
    ASSERT_NE(form().LastDetachedWindow, nullptr);
    // The donors address may be loaded only after more turns of the event loop, so the check waits
    // for it.
    EXPECT_TRUE(pumpUntil([this] {
        auto& b = dynamic_cast<FakeBrowser&>(form().LastDetachedWindow->pane()->browser());
        return !b.navigations.empty() &&
               b.navigations.back() == "http://" + kMakerHost + "/eng/donors.htm";
    }));
    EXPECT_EQ(form().LastDetachedWindow->pane()->addressEntry().get_text(), "")
        << "no address-box text";
}

// A maker host from the environment (a test server, a mirror) is the host of
// every maker address, not of the announcement file alone.
class MakerHostFromTheEnvironment : public MainMenuTest {
  protected:
    void SetUp() override {
        // Under ".example": the announcement file is never fetched from it.
        ::setenv("TETRAPANE_MAKER_HOST", "maker.example:8080", 1);
        // The base SetUp starts the program only after the variable is set, so the program sees it
        // from the start.
        MainMenuTest::SetUp();
    }
    // Removed so that later tests run without it.
    void TearDown() override { ::unsetenv("TETRAPANE_MAKER_HOST"); }
    std::string lastWindowsAddress() {
        std::string address;
        // Waits until the last detached window's browser has navigated and returns its latest
        // address; an empty string means it never did within pumpUntil's wait.
        pumpUntil([&] {
            auto& b = dynamic_cast<FakeBrowser&>(form().LastDetachedWindow->pane()->browser());
            if (!b.navigations.empty()) address = b.navigations.back();
            return !address.empty();
        });
        return address;
    }
};

// The host keeps its port everywhere: in the Contact text, the three windows' addresses, the
// taskbar hint and the logo's tooltip.
TEST_F(MakerHostFromTheEnvironment, ContactLogoAndDonationLinkAllUseIt) {
    const std::string host = "maker.example:8080";
    dialogs_.answers = {Answer::Yes};
    item("Contactar1").activate();
    pump(50);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_NE(dialogs_.boxes[0].text.find("visit \"" + host + "\""), std::string::npos)
        << dialogs_.boxes[0].text;
    EXPECT_EQ(lastWindowsAddress(), "http://" + host + "/");
    EXPECT_EQ(form().taskbar().buttons().back()->hint(), host);

    ASSERT_TRUE(clickAt(parentBox("logofabricante"), 3, 3));
    pump(20);
    EXPECT_EQ(lastWindowsAddress(), "http://" + host + "/");
    EXPECT_EQ(parentBox("logofabricante").get_tooltip_text(), host);

    ASSERT_TRUE(clickAt(parentBox("Label1"), 3, 3));
    pump(20);
    EXPECT_EQ(lastWindowsAddress(), "http://" + host + "/eng/donors.htm");
    // Contact, logo and link open one window each, so three in all.
    EXPECT_EQ(windows(), 3u);
}

}  // namespace tp::test
