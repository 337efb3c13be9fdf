// The four panes used together: one query from the top bar to every pane's
// own search page, typed words searched, links sent to another pane, and
// the keys that move between the panes.
#include "GuiFixture.h"
#include "KeyEvents.h"
#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "favorites/ConfigurationDialog.h"
#include "pane/SearchQuery.h"
#include "platform/ImageButton.h"
#include "platform/WidgetLookup.h"

namespace tp::test {

namespace {

using Strings = std::vector<std::string>;

}  // namespace

// Fixture for the four-pane tests. Each test starts the program through start(), types a query
// into the top bar through searchFromTopBar(), and reaches a pane by its number, 1 to 4, through
// pane().
class FourPanes : public GuiTest {
  protected:
    // Writes settings that keep the help window from opening at start and fix the main window at
    // 1000 by 700, then appends the test's own lines under the same [Form1] section. extraSettings
    // must therefore be whole key=value lines, each ending in a newline, as the callers pass them.
    void start(const std::string& extraSettings) {
        writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n" +
                      extraSettings);
        startProgram();
        form().present();
        pump(50);
        // The navigation logs are cleared only after the window is presented and pumped, so pages
        // loaded during startup never count against a test's expectations.
        for (int n = 1; n <= 4; ++n) browser(n).navigations.clear();
    }
    // Setting the text and activating the field stands in for typing and pressing Enter. The pump
    // lets the resulting navigations reach the fake browsers before the test reads their logs.
    void searchFromTopBar(const std::string& query) {
        form().searchField().set_text(query);
        form().searchField().activate();
        pump(20);
    }
    Pane& pane(int n) { return form().pane(n); }
};

TEST_F(FourPanes, OneQueryGoesToEachPanesOwnSearchPage) {
    start(
        "URLBuscador1=http://127.0.0.1:9/one?q=%s\n"
        "URLBuscador2=http://127.0.0.1:9/two?q=\n"
        "URLBuscador3=\n"
        "URLBuscador4=file:///srv/find.html#%s/%s\n");
    // The query mixes two-byte UTF-8 letters, spaces, an ampersand, a hash and a trailing newline.
    // As the expected addresses show, the newline is dropped and the rest is percent-encoded byte
    // by byte: é becomes %C3%A9, a space %20, & %26 and # %23.
    searchFromTopBar("caf\xc3\xa9 & cr\xc3\xa8me #1\n");
    EXPECT_EQ(browser(1).navigations,
              Strings{"http://127.0.0.1:9/one?q=caf%C3%A9%20%26%20cr%C3%A8me%20%231"});
    // Pane 2's template has no %s, so the encoded query is appended after its trailing q=.
    EXPECT_EQ(browser(2).navigations,
              Strings{"http://127.0.0.1:9/two?q=caf%C3%A9%20%26%20cr%C3%A8me%20%231"});
    EXPECT_TRUE(browser(3).navigations.empty()) << "no search page: the pane keeps its page";
    // Pane 4's template holds %s twice, and both are replaced, not just the first.
    EXPECT_EQ(browser(4).navigations,
              Strings{"file:///srv/find.html#caf%C3%A9%20%26%20cr%C3%A8me%20%231/"
                      "caf%C3%A9%20%26%20cr%C3%A8me%20%231"});
    EXPECT_TRUE(form().history().entries().empty()) << "a query is no typed address";
    EXPECT_TRUE(dialogs_.boxes.empty());
    EXPECT_EQ(form().searchField().get_accessible()->get_name(), "Search in the four browsers");

    // A blank query sends nothing.
    for (int n = 1; n <= 4; ++n) browser(n).navigations.clear();
    // Spaces and newlines alone make a blank query.
    searchFromTopBar("  \n ");
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(browser(n).navigations.empty()) << n;
}

TEST_F(FourPanes, WithNoSearchPageAtAllTheQueryAsksToConfigureOne) {
    start("");
    // The confirmation is answered No, so the test checks only the question and that no pane
    // navigates.
    dialogs_.answers = {Answer::No};
    searchFromTopBar("cats");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].caption, "Confirmation");
    // rfind from position 0 matches only at the start, so this checks that the text begins with
    // the sentence and lets whatever follows change.
    EXPECT_EQ(dialogs_.boxes[0].text.rfind("You do not have a default web search engine.", 0), 0u);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(browser(n).navigations.empty()) << n;
}

TEST_F(FourPanes, SearchButtonLoadsTheTemplateWithoutItsPlaceholders) {
    start(
        "URLBuscador1=http://127.0.0.1:9/s?q=%s&lang=en\nURLBuscador2=http://127.0.0.1:9/plain\n");
    // A press followed by a release counts as a click on the pane's search button. It loads the
    // template with %s removed, so s?q=%s&lang=en becomes s?q=&lang=en. A template without %s
    // loads as it stands.
    auto& bu1 = *dynamic_cast<ImageButton*>(findWidget(form(), "bu1"));
    bu1.press();
    bu1.release();
    auto& bu2 = *dynamic_cast<ImageButton*>(findWidget(form(), "bu2"));
    bu2.press();
    bu2.release();
    EXPECT_EQ(browser(1).navigations, Strings{"http://127.0.0.1:9/s?q=&lang=en"});
    EXPECT_EQ(browser(2).navigations, Strings{"http://127.0.0.1:9/plain"});
}

TEST_F(FourPanes, WordsTypedInAnAddressBoxSearchThatPanesPage) {
    start("URLBuscador1=http://127.0.0.1:9/s?q=%s\nURLBuscador2=http://127.0.0.1:9/t?q=%s\n");
    // Going by the table, a text with a space and a bare word such as weather are searched through
    // the pane's template. localhost, a text with a dot and a text with a colon go to the browser
    // unchanged, and so does any text in a pane without a search page.
    const struct {
        int pane;
        std::string typed, loaded;
    } cases[] = {
        {1, "hello world", "http://127.0.0.1:9/s?q=hello%20world"},
        {1, "weather", "http://127.0.0.1:9/s?q=weather"},
        {1, "localhost", "localhost"},
        {1, "foo.bar", "foo.bar"},
        {1, "127.0.0.1:8080/x", "127.0.0.1:8080/x"},
        {2, "a:b", "a:b"},
        {2, "two words", "http://127.0.0.1:9/t?q=two%20words"},
        // No search page: the text goes to the browser as typed.
        {3, "hello world", "hello world"},
    };
    for (const auto& c : cases) {
        browser(c.pane).navigations.clear();
        // Each case sets the address box and calls goToTypedAddress directly. Only the one pane's
        // log is cleared, so the expectation covers that navigation alone.
        pane(c.pane).addressBox().setText(c.typed);
        pane(c.pane).goToTypedAddress();
        EXPECT_EQ(browser(c.pane).navigations, Strings{c.loaded}) << c.typed;
    }
    // The history records what was typed, as it always has.
    const auto& entries = form().history().entries();
    EXPECT_NE(std::find(entries.begin(), entries.end(), "hello world"), entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), "weather"), entries.end());
}

TEST_F(FourPanes, LinkMenuSendsALinkToAnotherPaneOrANewWindow) {
    start("");
    // The menu lists the other three panes in rising order, leaving out the pane's own number, and
    // then a new window. LinkMenuChosen carries the index into that list, so index 1 from pane 1
    // is pane 3, and index 3 from pane 4 is the new window.
    EXPECT_EQ(browser(1).linkMenuItems,
              (Strings{"Open link in pane 2", "Open link in pane 3", "Open link in pane 4",
                       "Open link in new window"}));
    EXPECT_EQ(browser(3).linkMenuItems,
              (Strings{"Open link in pane 1", "Open link in pane 2", "Open link in pane 4",
                       "Open link in new window"}));
    const std::string link = "http://127.0.0.1:9/linked";
    browser(1).LinkMenuChosen.emit(1, link);  // "Open link in pane 3"
    EXPECT_EQ(browser(3).navigations, Strings{link});
    for (int n : {1, 2, 4}) EXPECT_TRUE(browser(n).navigations.empty()) << n;

    Strings apart;
    // detachedWindowRequested is replaced with a recorder, so the test sees which address the
    // new-window choice asks for. The check comes after pumping.
    form().detachedWindowRequested = [&](const std::string& a) { apart.push_back(a); };
    browser(4).LinkMenuChosen.emit(3, link);  // "Open link in new window"
    pump(50);
    EXPECT_EQ(apart, Strings{link});
}

TEST_F(FourPanes, KeysMoveBetweenThePanes) {
    start("");
    // Alt+digit puts the keyboard in that pane's browser. F6 then counts on from that pane, so
    // from 3 it goes to 4, and the next F6 wraps round to 1.
    pressKey(form(), GDK_KEY_3, kAlt);
    EXPECT_TRUE(browser(3).HasFocus());
    pressKey(form(), GDK_KEY_F6);
    EXPECT_TRUE(pane(4).addressEntry().is_focus()) << "F6 goes on from the pane with the keyboard";
    pressKey(form(), GDK_KEY_F6);
    EXPECT_TRUE(pane(1).addressEntry().is_focus()) << "and round again";
    pressKey(form(), GDK_KEY_F6, kShift);
    EXPECT_TRUE(pane(4).addressEntry().is_focus()) << "Shift+F6 goes back";

    pressKey(form(), GDK_KEY_k, kCtrl);
    EXPECT_TRUE(form().searchField().is_focus());
    pressKey(form(), GDK_KEY_F6);
    EXPECT_TRUE(pane(1).addressEntry().is_focus()) << "from the search field F6 starts at pane 1";

    // Ctrl+Shift+digit is what the top bar's buttons do; Shift turns the
    // digit into a sign on most layouts.
    pressKey(form(), GDK_KEY_exclam, kCtrl | kShift);
    // Ctrl+Shift+1 arrives as the exclamation sign on a US layout, and it maximises pane 1.
    // ViewState holds the number of the single pane shown, or 1234 when all four are shown.
    EXPECT_EQ(form().ViewState, 1);
    pressKey(form(), GDK_KEY_2, kCtrl | kShift);
    EXPECT_EQ(form().ViewState, 2);
    EXPECT_TRUE(pane(2).frame().get_visible());
    EXPECT_FALSE(pane(1).frame().get_visible());
    pressKey(form(), GDK_KEY_F6);
    EXPECT_TRUE(pane(2).addressEntry().is_focus()) << "only the shown pane takes part";
    // With pane 2 maximised, Alt+4 both makes pane 4 the maximised one and gives its browser the
    // keyboard.
    pressKey(form(), GDK_KEY_4, kAlt);
    EXPECT_EQ(form().ViewState, 4) << "a hidden pane takes the maximised pane's place";
    EXPECT_TRUE(browser(4).HasFocus());
    // The right parenthesis is Shift+0 on a US layout. With Ctrl it shows all four panes again.
    pressKey(form(), GDK_KEY_parenright, kCtrl | kShift);
    EXPECT_EQ(form().ViewState, 1234);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(pane(n).frame().get_visible()) << n;
    EXPECT_EQ(form().ViewState, 1234);

    // Ctrl+0 alone still resets the zoom of the pane with the keyboard.
    browser(4).calls.clear();
    // Ctrl+0 without Shift is not a view change. The browser that has the keyboard, pane 4,
    // records it as the call Zoom:2.
    pressKey(form(), GDK_KEY_0, kCtrl);
    EXPECT_EQ(browser(4).calls, Strings{"Zoom:2"});
}

TEST_F(FourPanes, SearchFieldCoversNoTopBarControl) {
    start("");
    // Returns a named control's rectangle in the main window's coordinates, so every rectangle
    // compared below shares one origin.
    auto box = [&](const std::string& name) {
        Gtk::Widget* w = findWidget(form(), name);
        EXPECT_NE(w, nullptr) << name;
        int x = 0, y = 0;
        w->translate_coordinates(form(), 0, 0, x, y);
        return Gdk::Rectangle(x, y, w->get_allocated_width(), w->get_allocated_height());
    };
    Gtk::Widget& field = form().searchField();
    auto& counter = *dynamic_cast<Gtk::Label*>(findWidget(form(), "Label6"));
    for (const char* text : {"[0 bloquedados][ver]", "[12345 Blocked][view list...]"})
        for (int width : {960, 1000, 1400}) {
            SCOPED_TRACE(std::string(text) + " at width " + std::to_string(width));
            counter.set_text(text);
            form().resize(width, 700);
            // The test waits until the allocation reaches the asked width and then pumps further,
            // so the top bar's row has settled before positions are read.
            pumpUntil([&] { return form().get_allocated_width() == width; });
            pump(200);
            // What shows of the field: the bar's fixed part clips it.
            Gdk::Rectangle shown = box("SearchFourBrowsers");
            // For example, if the field reached past the parent's right edge, only the part up to
            // that edge would count. The 20-pixel minimum and the overlap checks are about what
            // the user can actually see.
            shown.intersect(Gdk::Rectangle(0, 0, field.get_parent()->get_allocated_width(), 33));
            EXPECT_GE(shown.get_width(), 20);
            for (const char* name : {"Image2", "Label7", "bt1", "bt2", "bt3", "bt4", "bt1234",
                                     "Image4", "NoPopup", "Label6", "Label1", "logofabricante"})
                EXPECT_FALSE(shown.intersects(box(name))) << name;
            EXPECT_GT(shown.get_x(), box("Label6").get_x() + box("Label6").get_width());
            EXPECT_LT(shown.get_x() + shown.get_width(), box("Label1").get_x());
            // A long counter in a window of the design width closes the row
            // up, so that the field keeps its least width.
            if (std::string(text).size() < 25 || width >= 1000) {
                // 208 and 580 are the design positions of the first pane button and of the
                // counter. They must hold for the short counter at every width and for the long
                // one from 1000 up. The long counter at 960 is the one case allowed to move the
                // row.
                EXPECT_EQ(box("bt1").get_x(), 208);
                EXPECT_EQ(box("Label6").get_x(), 580);
            }
            if (width >= 1400) {
                EXPECT_EQ(shown.get_width(), 320) << "it grows into a wide window";
            }
        }
}

TEST_F(FourPanes, SearcherBoxesOfferWellKnownEnginesAfterTheHistory) {
    start("");
    form().history().add("http://127.0.0.1:9/typed");
    ConfigurationDialog& dialog = *app_->windows().configuration;
    auto* searcher = dynamic_cast<AddressBox*>(findWidget(dialog, "ComboBox6"));
    auto* home = dynamic_cast<AddressBox*>(findWidget(dialog, "ComboBox2"));
    ASSERT_TRUE(searcher && home);
    // The indexes below assume the history entries come first. The first engine therefore sits at
    // the index equal to the history's length: 1 with one entry, 2 with two.
    const auto& engines = wellKnownSearchTemplates();
    dialog.show();
    pump(50);
    // The history first, then the engines, whatever the history holds.
    searcher->pick(0);
    EXPECT_EQ(searcher->text(), "http://127.0.0.1:9/typed");
    searcher->pick(1);
    EXPECT_EQ(searcher->text(), engines.front());
    form().history().add("http://127.0.0.1:9/another");
    searcher->pick(2);
    EXPECT_EQ(searcher->text(), engines.front()) << "a new history entry comes before them";
    searcher->pick(static_cast<int>(2 + engines.size() - 1));
    EXPECT_EQ(searcher->text(), engines.back());
    searcher->entry().grab_focus();
    // A move of 1 and then of 100 stops at the last engine rather than running past the end of the
    // list.
    searcher->moveSelection(1);
    searcher->moveSelection(100);
    EXPECT_EQ(searcher->selectedIndex(), static_cast<int>(2 + engines.size() - 1));
    // The open list follows the history as it changes.
    Gtk::TreeView* list = openListView("ComboBox6");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->get_model()->children().size(), 2 + engines.size());
    form().history().add("http://127.0.0.1:9/third");
    EXPECT_EQ(list->get_model()->children().size(), 3 + engines.size());
    form().history().clear();
    EXPECT_EQ(list->get_model()->children().size(), engines.size());
    searcher->closeList();
    // The home page boxes keep the history alone.
    home->setText("");
    // With the history cleared, the home box has no entries at all, because it offers no engines.
    // Picking index 2 therefore leaves its text empty.
    home->pick(2);
    EXPECT_EQ(home->text(), "");
    auto* hint = dynamic_cast<Gtk::Label*>(findWidget(dialog, "SearchTemplateHint"));
    ASSERT_NE(hint, nullptr);
    // The hint beside the search boxes must mention %s, the placeholder that the query replaces.
    EXPECT_NE(std::string(hint->get_text()).find("%s"), std::string::npos);
    dialog.hide();
}

}  // namespace tp::test
