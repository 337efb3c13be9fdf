/*
 * Drives the four panes of the main window through their address boxes, toolbar buttons and
 * browser signals, and checks the fake browsers' recorded calls and navigations and the
 * typed-history file. The fixture only writes settings, so each test may first write or block the
 * history file and then call startProgram. Entered text goes into one history shared by all panes;
 * it is kept in memory and saved to the file by a separate writer thread, and historyFile() waits
 * for that thread before reading. Navigations are compared after dropping the one each browser
 * made at start-up.
 */
#include <fstream>
#include <sstream>

#include "GuiFixture.h"
#include "KeyEvents.h"
#include "PointerEvents.h"
#include "app/MainWindow.h"
#include "pane/HistoryFileWriter.h"
#include "platform/ImageButton.h"
#include "platform/WidgetLookup.h"

namespace tp::test {

class Panes : public GuiTest {
  protected:
    void SetUp() override {
        writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n");
    }
    std::string historyFile() {
        // The file is written by the history's own thread.
        form().history().finishSaving();
        // Read in binary so the "\r\n" line ends are compared exactly as written.
        std::ifstream in(TypedHistory::kFileName, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Sets the box's text directly, without sending keys.
    void type(int pane, const std::string& text) { form().pane(pane).addressBox().setText(text); }
    // Enter in the pane's address box, through the window's key handling.
    void pressEnter(int pane) {
        Gtk::Entry& entry = form().pane(pane).addressEntry();
        // The Return goes to the window, so the entry must hold the focus for the key to reach
        // this pane.
        if (!entry.is_focus()) entry.grab_focus();
        typeKey(form(), GDK_KEY_Return);
    }
    ImageButton& button(const std::string& name) {
        return *dynamic_cast<ImageButton*>(findWidget(form(), name));
    }
    // What each pane's browser was asked to load after start-up.
    std::vector<std::string> navigationsAfterStart(int pane) {
        // Expects the start-up navigation to be present and drops it: {start page, "example.com"}
        // gives {"example.com"}.
        auto all = browser(pane).navigations;
        return {all.begin() + 1, all.end()};
    }
};

TEST_F(Panes, EnterRecordsOnceInAllListsAndTheFileAndNavigatesOnlyItsPane) {
    startProgram();
    type(2, "example.com");
    pressEnter(2);
    // One Enter records the text once in memory and once in the file, ending in "\r\n".
    EXPECT_EQ(form().history().entries(), std::vector<std::string>{"example.com"});
    EXPECT_EQ(historyFile(), "example.com\r\n");
    EXPECT_EQ(navigationsAfterStart(2), std::vector<std::string>{"example.com"});
    for (int n : {1, 3, 4}) EXPECT_TRUE(navigationsAfterStart(n).empty()) << n;
    // After Enter the focus moves from the address box to that pane's browser.
    EXPECT_TRUE(browser(2).HasFocus());
    // Every box lists it: they all show the one shared model.
    for (int n = 1; n <= 4; ++n) {
        form().pane(n).addressBox().openList();
        // With a single entry, moving the selection by one lands on it and puts its text in the
        // box.
        form().pane(n).addressBox().moveSelection(1);
        EXPECT_EQ(form().pane(n).addressBox().text(), "example.com") << n;
        form().pane(n).addressBox().closeList();
    }

    // The go button does the same as Enter.
    type(3, "Example.COM");
    // Releasing the go button takes the Enter path; "Example.COM" matches the entry except for
    // case, so nothing is added, yet the navigation keeps the typed case.
    button("go3").release();
    EXPECT_EQ(form().history().entries().size(), 1u) << "same but for letter case";
    EXPECT_EQ(navigationsAfterStart(3), std::vector<std::string>{"Example.COM"});
}

TEST_F(Panes, BlankAndStartPageTextIsNavigatedButNotRecorded) {
    startProgram();
    // Blank text, empty text and the start page's path are navigated as typed but never recorded;
    // text with content between its blanks is recorded with the blanks kept.
    struct Case {
        std::string text;
        bool recorded;
    } cases[] = {{"   ", false},
                 {"", false},
                 {programFolder() + "/data/ini-en.html", false},
                 {"  spaced  ", true}};
    for (const Case& c : cases) {
        type(1, c.text);
        pressEnter(1);
        EXPECT_EQ(browser(1).navigations.back(), c.text) << "untrimmed";
        EXPECT_EQ(form().history().history().containsNoCase(c.text), c.recorded) << c.text;
    }
    // Only the recorded case reaches the file, blanks and all.
    EXPECT_EQ(historyFile(), "  spaced  \r\n");
}

TEST_F(Panes, HistoryFileLoadsSortedAtStart) {
    // Unsorted, with a duplicate, a case variant and an empty line.
    std::ofstream(TypedHistory::kFileName, std::ios::binary) << "b\r\na\r\nA\r\na\r\n\r\nc\r\n";
    startProgram();
    // Sorted without regard to case, with equal entries kept in file order: b, a, A, a, empty, c
    // gives empty, a, A, a, b, c, and nothing is dropped.
    EXPECT_EQ(form().history().entries(), (std::vector<std::string>{"", "a", "A", "a", "b", "c"}));
    EXPECT_EQ(form().history().treeModel()->children().size(), 6u);
    type(4, "new");
    pressEnter(4);
    // Adding "new" rewrites the whole file in sorted order, so the earlier lines come back sorted.
    EXPECT_EQ(historyFile(), "\r\na\r\nA\r\na\r\nb\r\nc\r\nnew\r\n");
}

TEST_F(Panes, UnwritableHistoryKeepsTheEntryAndDropsTheNavigation) {
    // A folder at the ".tmp" name is made before start; start-up still succeeds with it there.
    std::filesystem::create_directory(TypedHistory::kFileName + std::string(".tmp"));
    startProgram();
    // A folder in the file's place cannot be replaced by a file.
    std::filesystem::create_directory(TypedHistory::kFileName);
    type(2, "blocked.example");
    pressEnter(2);
    // The write failure is reported in one message box, the navigation is dropped, and the entry
    // stays in memory.
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].text, "Cannot create file kTroVZ.pdi");
    EXPECT_EQ(dialogs_.boxes[0].caption, "ZeredezuTetrapane");
    EXPECT_TRUE(navigationsAfterStart(2).empty());
    EXPECT_TRUE(form().history().history().containsNoCase("blocked.example"));
}

TEST_F(Panes, AWriteThatFailsLaterIsReportedAndTheNextSaveWritesTheEntry) {
    startProgram();
    type(1, "first.example");
    pressEnter(1);
    ASSERT_EQ(historyFile(), "first.example\r\n");
    // The file is made at Enter and written by the history's thread; the
    // file's place is taken before that thread gets to it.
    form().history().writer()->holdForTest(true);
    type(1, "second.example");
    pressEnter(1);
    EXPECT_TRUE(dialogs_.boxes.empty()) << "the file could be made";
    // While the writer is held, the file made at Enter is swapped for a folder, so the failure
    // happens on the writer thread after Enter has returned.
    std::filesystem::remove(TypedHistory::kFileName);
    std::filesystem::create_directory(TypedHistory::kFileName);
    form().history().writer()->holdForTest(false);
    form().history().finishSaving();
    // That report comes back through the event loop, so the test waits for it.
    EXPECT_TRUE(pumpUntil([&] { return !dialogs_.boxes.empty(); }));
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].text, "Cannot create file kTroVZ.pdi");
    EXPECT_EQ(dialogs_.boxes[0].caption, "ZeredezuTetrapane");
    EXPECT_TRUE(form().history().history().containsNoCase("second.example")) << "the entry stays";

    // With the folder gone, the next save writes every entry, including the one whose write
    // failed.
    std::filesystem::remove(TypedHistory::kFileName);
    type(1, "third.example");
    pressEnter(1);
    EXPECT_EQ(historyFile(), "first.example\r\nsecond.example\r\nthird.example\r\n");
}

// A local subclass of GuiTest with an empty TestBody lets run() build the Application and call
// start() inside a try, outside the fixture's SetUp.
TEST(PanesStart, HistoryThatCannotBeOpenedEndsTheStart) {
    class Probe : public GuiTest {
        void TestBody() override {}

      public:
        void run() {
            // A folder at the history file's name keeps it from being opened, and start() must
            // then end with an exception carrying that message.
            std::filesystem::create_directory(TypedHistory::kFileName);
            writeSettings("[Form1]\nMostrarVentanaAyuda=0\n");
            app_ = std::make_unique<Application>(Paths(programFolder()), factory_);
            try {
                app_->start();
                // Reached only if start() returned normally.
                FAIL() << "start-up went on";
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), "Cannot open file kTroVZ.pdi");
            }
        }
    } probe;
    probe.run();
}

TEST_F(Panes, ListPicksOnlyWhenClosed) {
    std::ofstream(TypedHistory::kFileName, std::ios::binary) << "alpha\r\nbeta\r\ngamma\r\n";
    startProgram();
    AddressBox& box = form().pane(3).addressBox();
    Gtk::Entry& entry = form().pane(3).addressEntry();
    entry.grab_focus();
    // Down with the list closed opens it; a second Down moves to "beta" without loading anything.
    typeKey(form(), GDK_KEY_Down);
    EXPECT_TRUE(box.isListOpen()) << "a key other than Enter opens the list";
    typeKey(form(), GDK_KEY_Down);
    EXPECT_EQ(box.text(), "beta");
    EXPECT_TRUE(navigationsAfterStart(3).empty()) << "moving through the open list loads nothing";
    // Enter with the list open closes it and loads the selected entry once.
    pressEnter(3);
    EXPECT_FALSE(box.isListOpen());
    EXPECT_EQ(navigationsAfterStart(3), std::vector<std::string>{"beta"});

    // A click in the list closes it and loads the entry.
    box.openList();
    // Index 2 is the third entry, "gamma"; picking it closes the list and navigates.
    box.pick(2);
    EXPECT_FALSE(box.isListOpen());
    EXPECT_EQ(navigationsAfterStart(3).back(), "gamma");
    EXPECT_EQ(form().history().entries().size(), 3u) << "picking never changes the history";

    // Typing highlights where the text falls, without changing the text.
    box.setText("");
    box.openList();
    // Typing with the list open keeps it open.
    box.setText("G");
    typeKey(form(), GDK_KEY_a);
    EXPECT_TRUE(box.isListOpen());
}

TEST_F(Panes, ALongListShowsOnlyItsRowsOnShowAndPicksTheRightEntry) {
    {
        std::ofstream out(TypedHistory::kFileName, std::ios::binary);
        // Entry numbers start at 10000 and all have the same length, so sorted order is numeric
        // order and each number minus 10000 is the entry's index.
        for (int i = 0; i < 5000; ++i) out << "http://h" << 10000 + i << ".example/\r\n";
    }
    startProgram();
    AddressBox& box = form().pane(2).addressBox();
    Gtk::Entry& entry = form().pane(2).addressEntry();
    entry.grab_focus();
    box.openList();
    ASSERT_TRUE(box.isListOpen());
    Gtk::TreeView* view = openListView("ComboBox2");
    ASSERT_NE(view, nullptr);
    const auto rows = view->get_model()->children().size();
    EXPECT_GT(rows, 0u);
    EXPECT_LE(rows, 20u) << "the view holds the rows on show, not the history";
    // Far down the list by keys: the field shows the entry at that place.
    for (int i = 0; i < 3; ++i) typeKey(form(), GDK_KEY_Page_Down);
    const int at = box.selectedIndex();
    EXPECT_GE(at, 20) << "past the first rows on show";
    EXPECT_EQ(box.text(), "http://h" + std::to_string(10000 + at) + ".example/");
    // Typing jumps there; an entry added elsewhere shows up in the open list.
    box.setText("");
    typeKey(form(), GDK_KEY_h);
    form().history().add("http://a-new-first.example/");
    EXPECT_TRUE(box.isListOpen());
    box.moveSelection(-box.selectedIndex() - 1);
    EXPECT_EQ(box.text(), "http://a-new-first.example/");
    // A click on a row picks that row's entry, wherever the list is scrolled.
    box.moveSelection(3000);
    Glib::ustring third;
    // The third row on show is read from the view's own model and then clicked, so the navigation
    // must match that row's text, not the entry at index 2 of the full history.
    view->get_model()->children()[2]->get_value(0, third);
    EXPECT_EQ(third.substr(0, 10), "http://h12") << "rows from near entry 3000 are on show";
    ASSERT_TRUE(clickRow(*view, Gtk::TreePath("2"))) << "the row is not on show";
    EXPECT_FALSE(box.isListOpen());
    EXPECT_EQ(navigationsAfterStart(2).back(), third.raw());
}

TEST_F(Panes, EmptyHistoryOpensNoList) {
    startProgram();
    AddressBox& box = form().pane(2).addressBox();
    Gtk::Entry& entry = form().pane(2).addressEntry();
    entry.grab_focus();
    // With no history none of these keys opens the list, and neither does openList().
    for (guint key : {GDK_KEY_a, GDK_KEY_Down, GDK_KEY_BackSpace}) {
        typeKey(form(), key);
        EXPECT_FALSE(box.isListOpen()) << "an empty list opened for key " << key;
    }
    box.openList();
    EXPECT_FALSE(box.isListOpen());
    // With one entry the keys open the list again.
    form().history().add("http://one/");
    // One added entry is enough for a key to open the list.
    typeKey(form(), GDK_KEY_b);
    EXPECT_TRUE(box.isListOpen());
}

TEST_F(Panes, TitleChangeShowsTheAddressAndBlanksTheStartPage) {
    startProgram();
    type(1, "half typed");
    browser(1).location = "http://example.com/";
    // The emitted title is ignored; the box shows the browser's location instead.
    browser(1).TitleChange.emit("ignored");
    EXPECT_EQ(form().pane(1).addressBox().text(), "http://example.com/");
    browser(1).location = "file://" + programFolder() + "/data/ini-en.html";
    // At the start page's file address the box is cleared instead.
    browser(1).TitleChange.emit("");
    EXPECT_EQ(form().pane(1).addressBox().text(), "");
    EXPECT_TRUE(form().history().entries().empty()) << "shown addresses are not recorded";
}

TEST_F(Panes, BrowserEventsUpdateTheStatusStrip) {
    startProgram();
    Pane& p = form().pane(2);
    FakeBrowser& b = browser(2);
    b.StatusTextChange.emit("http://link/");
    EXPECT_EQ(p.statusLabel().get_text(), "http://link/");
    b.StatusTextChange.emit("");
    EXPECT_EQ(p.statusLabel().get_text(), "") << "Ready. is not restored";

    b.DownloadBegin.emit();
    EXPECT_TRUE(p.progressPanel().get_visible());
    // 50 of 200 gives "25 %"; a progress that is negative, zero or above the maximum leaves the
    // label as it was; 1 of 3 shows "33 %".
    struct Step {
        int progress, maximum;
        const char* label;
    } steps[] = {{50, 200, "25 %"},  {-1, 100, "25 %"}, {0, 100, "25 %"},
                 {150, 100, "25 %"}, {1, 3, "33 %"},    {100, 100, "100 %"}};
    for (const Step& s : steps) {
        b.ProgressChange.emit(s.progress, s.maximum);
        EXPECT_EQ(p.percentLabel().get_text(), s.label) << s.progress << "/" << s.maximum;
    }
    b.DownloadComplete.emit();
    EXPECT_FALSE(p.progressPanel().get_visible());
    EXPECT_EQ(p.percentLabel().get_text(), "100 %") << "nothing resets the label";

    // Levels 1 and 6 show the lock; 0 and -1 hide it.
    for (int level : {1, 6}) {
        b.SetSecureLockIcon.emit(level);
        EXPECT_TRUE(p.lockIndicator().get_visible()) << level;
    }
    for (int level : {0, -1}) {
        b.SetSecureLockIcon.emit(level);
        EXPECT_FALSE(p.lockIndicator().get_visible()) << level;
    }

    b.title = "First page";
    b.NavigateComplete2.emit();
    EXPECT_EQ(p.pageTitle(), "First page");
    b.title.reset();  // a folder view or a failed load has no title
    // A completed navigation with no title keeps the previous title.
    b.NavigateComplete2.emit();
    EXPECT_EQ(p.pageTitle(), "First page");
}

TEST_F(Panes, ToolbarCommandsReachTheirOwnPane) {
    writeSettings("[Form1]\nMostrarVentanaAyuda=0\nURLinicio4=http://home4/\n");
    startProgram();
    // Index 3 is pane 4's search page; its blanks are kept in the navigation.
    form().settings().searchPages[3] = " http://find/ ";  // navigated with its blanks
    struct Case {
        const char* button;
        const char* call;
    } cases[] = {{"at4", "GoBack"}, {"ad4", "GoForward"},  {"re4", "Refresh2:3"},
                 {"st4", "Stop"},   {"sa4", "ExecWB:4:0"}, {"im4", "ExecWB:6:1"},
                 {"but4", "Find"}};
    // Each button ending in 4 makes exactly one call on browser 4 and none on browser 1.
    for (const Case& c : cases) {
        browser(4).calls.clear();
        ASSERT_TRUE(clickWidget(button(c.button))) << c.button;
        EXPECT_EQ(browser(4).calls, std::vector<std::string>{c.call}) << c.button;
        EXPECT_TRUE(browser(1).calls.empty());
    }
    // These three navigate in order to the home address from the settings, the search page with
    // its blanks, and "\\".
    for (const char* name : {"ho4", "bu4", "di4"}) ASSERT_TRUE(clickWidget(button(name))) << name;
    EXPECT_EQ(navigationsAfterStart(4),
              (std::vector<std::string>{"http://home4/", " http://find/ ", "\\"}));
    EXPECT_TRUE(browser(4).HasFocus()) << "the local disks button gives the browser the focus";
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(Panes, RightClickOnAButtonRunsItsCommand) {
    startProgram();
    ImageButton& re = button("re1");
    // Button 3 is the right mouse button; its press and release run the command just as a left
    // click does.
    ASSERT_TRUE(pressAt(re, 5, 5, 3));
    EXPECT_TRUE(re.isPressed());
    ASSERT_TRUE(releaseAt(re, 5, 5, 3));
    EXPECT_FALSE(re.isPressed());
    EXPECT_EQ(browser(1).calls, std::vector<std::string>{"Refresh2:3"});
}

TEST_F(Panes, SearchWithoutASearchPageAsks) {
    // A search page of only blanks and a tab counts as none.
    writeSettings("[Form1]\nMostrarVentanaAyuda=0\nURLBuscador2=  \t \n");
    startProgram();
    // Releasing the search button asks a question instead of navigating.
    button("bu2").release();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    const auto& box = dialogs_.boxes[0];
    EXPECT_EQ(box.caption, "Confirmation");
    EXPECT_EQ(box.buttons, Buttons::YesNo);
    EXPECT_EQ(box.icon, Icon::Warning);
    EXPECT_EQ(box.text,
              "You do not have a default web search engine.\n"
              "You must to configure the search engine at Menu/Configuration/Searchers.\n\n"
              "\xC2\xBF"
              "Do you want to configure them now?");
    EXPECT_TRUE(navigationsAfterStart(2).empty());
}

TEST_F(Panes, EditMenuActsOnThePaneWhoseButtonOpenedIt) {
    startProgram();
    browser(1).GrabFocus();
    // Browser 1 has the focus, but the edit button of pane 3 makes pane 3 the edit target.
    ASSERT_TRUE(clickWidget(button("ed3")));
    EXPECT_EQ(form().editTarget(), 3);
    form().editMenu().popdown();
    auto* paste = dynamic_cast<Gtk::MenuItem*>(findWidget(form().editMenu(), "Pegar1"));
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->get_label(), "Paste");
    // The paste goes to the edit target's browser and gives it the focus.
    paste->activate();
    EXPECT_EQ(browser(3).calls, std::vector<std::string>{"ExecWB:13:0"});
    EXPECT_TRUE(browser(3).HasFocus());
    EXPECT_TRUE(browser(1).calls.empty());

    // saveWebPage acts on the pane number it is given.
    form().saveWebPage(2);
    EXPECT_EQ(browser(2).calls, std::vector<std::string>{"ExecWB:4:0"});
}

}  // namespace tp::test
