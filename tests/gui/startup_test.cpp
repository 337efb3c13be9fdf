/*
 * Tests how the program starts from the settings file and what it writes back when it closes. Each
 * case writes a settings file into the fixture's program folder, or none, starts the program with
 * fake browsers, and checks the window's size and state, the pages the panes load, the English
 * texts, the widget names and the file left after closing. Damaged, oversized and unwritable
 * settings are covered along with good ones. The two local helpers read a widget's tooltip or
 * label by name and return a "<missing name>" marker instead, so a widget that cannot be found
 * shows up in the failure message rather than as a null dereference.
 */
#include "GuiFixture.h"
#include "PointerEvents.h"
#include "app/MainWindow.h"
#include "app/Settings.h"
#include "pane/Pane.h"
#include "platform/WidgetLookup.h"

namespace tp::test {

namespace {

std::string hintOf(Gtk::Widget& root, const std::string& name) {
    Gtk::Widget* w = findWidget(root, name);
    return w ? std::string(w->get_tooltip_text()) : "<missing " + name + ">";
}

std::string labelOf(Gtk::Widget& root, const std::string& name) {
    auto* l = dynamic_cast<Gtk::Label*>(findWidget(root, name));
    return l ? std::string(l->get_text()) : "<missing " + name + ">";
}

}  // namespace

class Startup : public GuiTest {};

// With no settings file, every pane loads data/ini-en.html under the program folder, all search
// pages are empty, maximising is requested and the popup blocker is on.
TEST_F(Startup, WithoutSettingsFileUsesTheDefaults) {
    startProgram();
    const std::string D = programFolder() + "/data/ini-en.html";
    EXPECT_TRUE(form().maximizeRequested());
    EXPECT_TRUE(form().popupBlockerOn());
    EXPECT_TRUE(std::filesystem::is_directory(programFolder() + "/data"));
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(browser(n).navigations, std::vector<std::string>{D}) << "pane " << n;
        EXPECT_EQ(form().settings().searchPages[n - 1], "");
    }
    // The help window comes up at the first start, before the main window.
    ASSERT_EQ(dialogs_.modalWindows, std::vector<std::string>{"ayuda"});
    // This records whether the main window was visible when the modal ran; false means the help
    // window ran first.
    EXPECT_FALSE(dialogs_.mainWindowVisibleAtModal.at(0));
    EXPECT_TRUE(form().get_mapped());
    EXPECT_TRUE(browser(1).HasFocus());
}

// URLinicio2 holds only spaces, which counts as empty, so pane 2 falls back to the default page
// while the others load their stored addresses.
TEST_F(Startup, ReadsAFullSettingsFile) {
    writeSettings(
        "[Form1]\nTop=5\nLeft=6\nHeight=600\nWidth=900\nWindowState=0\nNoPopUp=0\n"
        "MostrarVentanaAyuda=0\nURLinicio1=http://one/\nURLinicio2=  \nURLinicio3=http://three/\n"
        "URLinicio4=http://four/\nURLBuscador2=http://search/?q=\n");
    startProgram();
    EXPECT_FALSE(form().maximizeRequested());
    EXPECT_FALSE(form().popupBlockerOn());
    EXPECT_TRUE(dialogs_.modalWindows.empty()) << "no help window once it has been seen";
    const std::vector<std::string> expected{"http://one/", programFolder() + "/data/ini-en.html",
                                            "http://three/", "http://four/"};
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(browser(n).navigations.at(0), expected[n - 1]);
    int w = 0, h = 0;
    form().get_size(w, h);
    // WindowState=0 asks for no maximising, so the stored 900 by 600 is used as it is.
    EXPECT_EQ(w, 900);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(form().settings().searchPages[1], "http://search/?q=");
}

TEST_F(Startup, StoredMinimisedStateOpensMaximised) {
    writeSettings("[Form1]\nWindowState=1\nMostrarVentanaAyuda=0\n");
    startProgram();
    // A stored WindowState of 1 does not reopen the window that way; maximising is requested
    // instead.
    EXPECT_TRUE(form().maximizeRequested());
}

TEST_F(Startup, EnglishTextsReplaceTheDesignTexts) {
    startProgram();
    struct Case {
        const char* control;
        const char* hint;
    } hints[] = {
        {"bt3", "Maximize this browser"},
        {"bt1234", "View the four browsers"},
        {"go2", "Go"},
        {"at1", "Previous page"},
        {"ad4", "Next page"},
        {"re3", "Reload"},
        {"ho2", "Home"},
        {"bu1", "Search in internet"},
        {"st4", "Stop"},
        {"sa3", "Save page..."},
        {"im2", "Print"},
        {"fa1", "Favorites..."},
        {"but4", "Search text..."},
        {"ed3", "Edit"},
        {"di2", "Show my PC files"},
        {"an1", "Reload in a new browser window"},
        {"to4", "Show the four browsers"},
        {"bn2", "Maximize this browser"},
    };
    // Every listed control must carry its English tooltip, looked up by widget name.
    for (const Case& c : hints) EXPECT_EQ(hintOf(form(), c.control), c.hint) << c.control;
    for (const char* status : {"Label10", "Label12", "Label14", "Label16"})
        EXPECT_EQ(labelOf(form(), status), "Ready.") << status;
    EXPECT_EQ(labelOf(form(), "Label1"), "Donate to...");
    EXPECT_EQ(form().get_title(), "Zeredezu Tetrapane");
}

TEST_F(Startup, PanesCarryTheirNames) {
    startProgram();
    const char* names[] = {"Panel3",  "Panel6",       "Panel7",  "Panel10",        "Panel11",
                           "Panel24", "Panel23",      "Panel25", "Panel26",        "candado3",
                           "Panel29", "ProgressBar4", "Label5",  "CppWebBrowser2", "ComboBox3",
                           "Panel18", "Button4",      "Panel22", "Panel35",        "ScrollBox1",
                           "centro",  "Panel2",       "Panel1"};
    for (const char* name : names) EXPECT_NE(findWidget(form(), name), nullptr) << name;
    // Panel35 exists but starts hidden, as do pane 2's progress panel and pane 4's lock indicator.
    EXPECT_FALSE(findWidget(form(), "Panel35")->get_visible());
    EXPECT_FALSE(form().pane(2).progressPanel().get_visible());
    EXPECT_FALSE(form().pane(4).lockIndicator().get_visible());
    EXPECT_EQ(form().pane(1).percentLabel().get_text(), "0");
}

TEST_F(Startup, ClosingWritesTheSettingsInOrder) {
    writeSettings("[Form1]\nMostrarVentanaAyuda=1\nURLinicio3=http://three/\n");
    startProgram();
    form().settings().searchPages[0] = "http://s/";
    // After starting, MostrarVentanaAyuda=1 shows the help window; the close then writes 0. The
    // search page set in memory must reach URLBuscador1.
    closeMainWindow();
    const std::string text = readSettings();
    std::vector<std::string> keys;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos) keys.push_back(line.substr(0, eq));
    // Keys already in the file keep their places at the front, and the remaining keys follow in a
    // fixed order after them.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "MostrarVentanaAyuda", "URLinicio3", "Top", "Left", "Height", "Width",
                        "WindowState", "NoPopUp", "URLinicio1", "URLinicio2", "URLinicio4",
                        "URLBuscador1", "URLBuscador2", "URLBuscador3", "URLBuscador4"}));
    EXPECT_NE(text.find("MostrarVentanaAyuda=0\n"), std::string::npos);
    // Pane 1 showed the default page, and a default page is stored as an empty value.
    EXPECT_NE(text.find("URLinicio1=\n"), std::string::npos) << "default page stored empty";
    EXPECT_NE(text.find("URLinicio3=http://three/\n"), std::string::npos);
    EXPECT_NE(text.find("URLBuscador1=http://s/\n"), std::string::npos);
}

TEST_F(Startup, RefusedSettingsWriteIsReportedAndTheProgramStillCloses) {
    std::filesystem::create_directory(settingsFile());  // a folder cannot be replaced by a file
    startProgram();
    closeMainWindow();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    // Exactly one box names the file that could not be written, and the window still closes.
    EXPECT_EQ(dialogs_.boxes[0].text, "Unable to write to " + settingsFile());
    EXPECT_EQ(dialogs_.boxes[0].caption, "ZeredezuTetrapane");
    EXPECT_FALSE(form().get_visible());
}

// A stored size that no screen can show comes up fitted to the screen, and
// the closing stores the fitted size, so one bad file never breaks every
// later start.
TEST_F(Startup, AWindowSizeThatCannotBeShownIsFittedAndStoredFitted) {
    // The width is the largest int, the height is negative, and the position lies far off screen.
    writeSettings(
        "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=2147483647\nHeight=-5\n"
        "Top=-900000\nLeft=900000\n");
    startProgram();
    Gdk::Rectangle area;
    Gdk::Display::get_default()->get_monitor(0)->get_workarea(area);
    int w = 0, h = 0;
    form().get_size(w, h);
    // The width is fitted to monitor 0's work area and the height comes out at 480.
    EXPECT_EQ(w, area.get_width());
    EXPECT_EQ(h, 480);
    // The panes have room: each is a quarter of the area below the top bar.
    EXPECT_GT(form().pane(4).frame().get_allocated_height(), 100);
    closeMainWindow();
    const ProfileFile file(settingsFile());
    EXPECT_EQ(file.readInteger("Form1", "Width", 0), area.get_width());
    EXPECT_EQ(file.readInteger("Form1", "Height", 0), 480);
    const int left = file.readInteger("Form1", "Left", -1),
              top = file.readInteger("Form1", "Top", -1);
    // The stored position is pulled back inside the work area, so the next start opens on screen.
    EXPECT_TRUE(left >= area.get_x() && left < area.get_x() + area.get_width()) << left;
    EXPECT_TRUE(top >= area.get_y() && top < area.get_y() + area.get_height()) << top;
}

// A start-up list of thousands opens the first 20 and says how many it left;
// the list in the file stays whole.
TEST_F(Startup, AtMostTwentyStartupWindowsOpen) {
    // 5000 entries are written into [PaginasAIniciar].
    std::string settings = "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\n[PaginasAIniciar]\n";
    for (int i = 1; i <= 5000; ++i)
        settings += std::to_string(i) + "=http://page" + std::to_string(i) + ".example/\n";
    writeSettings(settings);
    startProgram();
    EXPECT_EQ(form().detachedWindows().size(), 20u);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    // The count left out is 5000 minus the 20 opened, which gives 4980.
    EXPECT_EQ(dialogs_.boxes[0].text,
              "4980 pages of the start-up list were not opened: at most 20 windows open at "
              "start-up. The list is kept as it is.");
    closeMainWindow();
    // The close keeps all 5000 entries rather than rewriting the list shortened to what opened.
    EXPECT_EQ(readStartupPages(ProfileFile(settingsFile())).size(), 5000u);
}

// The user's choice on the popup switch is what the closing stores, either
// way round, so the next start keeps it.
TEST_F(Startup, ThePopupSwitchClickedSurvivesTheClose) {
    for (const bool onAtStart : {true, false}) {
        SCOPED_TRACE(onAtStart ? "on at start" : "off at start");
        writeSettings(std::string("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nNoPopUp=") +
                      (onAtStart ? "1" : "0") + "\n");
        startProgram();
        Gtk::Widget* toggle = findWidget(form(), "NoPopup");
        ASSERT_NE(toggle, nullptr);
        // The test waits for the switch to get a real size so the synthetic click lands on it.
        ASSERT_TRUE(pumpUntil([&] { return toggle->get_allocated_width() > 1; }));
        ASSERT_TRUE(clickWidget(*toggle));
        pump(20);
        EXPECT_EQ(form().popupBlockerOn(), !onAtStart);
        closeMainWindow();
        // The default passed to readBool is the starting value, so a missing key would fail the
        // check.
        EXPECT_EQ(ProfileFile(settingsFile()).readBool("Form1", "NoPopUp", onAtStart), !onAtStart);
        // The program is dropped and pending events are run before the next round starts it again.
        app_.reset();
        pump(10);
    }
}

TEST_F(Startup, DamagedSettingsFilesGiveDefaults) {
    std::string junk;
    // This builds a fixed 20000-byte sequence that is not a valid settings text.
    for (int i = 0; i < 20000; ++i) junk.push_back(static_cast<char>((i * 7919) % 256));
    // After the junk come bad values: a non-numeric width, a half-written hex height, an unclosed
    // section header and a doubled equals sign.
    writeSettings(junk + "\n[Form1]\nWidth=abc\nHeight=0x\n[Form1\nTop==\n");
    startProgram();
    int w = 0, h = 0;
    form().get_size(w, h);
    // Without a usable width and height, the window falls back to 1024 by 768, and the panes still
    // load the default page.
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_EQ(browser(2).navigations.at(0), programFolder() + "/data/ini-en.html");
}

}  // namespace tp::test
