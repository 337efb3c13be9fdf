// The four panes together with the real engine: one query to four local
// search engines, a link sent from one pane to another, keys between panes.
#include "GuiFixture.h"
#include "KeyEvents.h"
#include "PagePointer.h"
#include "Pointer.h"
#include "TestHttpServer.h"
#include "app/MainWindow.h"
#include "browser/WebKitBrowser.h"

namespace tp::test {

namespace {

// Searches depth first and returns the first menu item whose label matches exactly, or null.
// Because the comparison is case-sensitive, "Open Link in New Window" and "Open link in new
// window" are told apart.
Gtk::MenuItem* findMenuItem(Gtk::Widget& w, const std::string& label) {
    if (auto* item = dynamic_cast<Gtk::MenuItem*>(&w); item && item->get_label() == label)
        return item;
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (Gtk::Widget* child : c->get_children())
            if (Gtk::MenuItem* found = findMenuItem(*child, label)) return found;
    return nullptr;
}

// The item of a context menu on the screen, wherever the engine put it.
Gtk::MenuItem* shownMenuItem(const std::string& label) {
    // Only visible top-level windows are searched, so a menu that is hidden again no longer
    // counts.
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (w->get_visible())
            if (Gtk::MenuItem* item = findMenuItem(*w, label)) return item;
    return nullptr;
}

}  // namespace

class FourRealPanes : public GuiTest {
  protected:
    // Each of the four servers serves the same three pages. link.html's anchor fills the whole
    // page, so the middle of a pane is always on the link, and the link points to that same
    // server's target page.
    void SetUp() override {
        for (int n = 1; n <= 4; ++n) {
            TestHttpServer& s = engines[n - 1];
            s.add("/start.html", {inputPage("Start " + std::to_string(n))});
            s.add("/target.html", {colourPage("Target", "#88cc88")});
            s.add("/link.html",
                  {"<html><head><title>Link</title><style>html,body{margin:0;height:100%}"
                   "a{display:block;width:100%;height:100%;background:#ccddee}</style></head>"
                   "<body><a href=\"" +
                   s.url("/target.html") + "\">the whole page is a link</a></body></html>"});
        }
    }

    // The input takes the focus on load, and every keystroke sets the title to "typed:" plus its
    // value. Typing a, b, c therefore gives "typed:abc".
    static std::string inputPage(const std::string& title) {
        return "<html><head><title>" + title +
               "</title></head><body><input id=t autofocus "
               "oninput=\"document.title='typed:'+this.value\"></body></html>";
    }

    // `extra` settings go before the start pages. Pane n starts on engines[n-1], and all four
    // titles must show before a test goes on.
    void start(const std::string& extra = "") {
        std::string settings =
            "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n" + extra;
        for (int n = 1; n <= 4; ++n)
            settings +=
                "URLinicio" + std::to_string(n) + "=" + engines[n - 1].url("/start.html") + "\n";
        writeSettings(settings);
        startProgram();
        // Presenting the window gives it the focus that the synthesized keys go to.
        form().present();
        for (int n = 1; n <= 4; ++n)
            ASSERT_TRUE(pumpUntil(
                [&] { return pane(n).pageTitle() == "Start " + std::to_string(n); }, 20000))
                << n;
    }

    BrowserFactory& browserFactory() override { return engine_; }
    Pane& pane(int n) { return form().pane(n); }

    TestHttpServer engines[4];

  private:
    WebKitBrowserFactory engine_;
};

TEST_F(FourRealPanes, OneQueryLoadsInEachPaneFromItsOwnEngine) {
    // Four engines, four ways of writing a template.
    start("URLBuscador1=" + engines[0].url("/search?q=%s") + "\n" + "URLBuscador2=" +
          engines[1].url("/find?lang=en&q=%s") + "\n" + "URLBuscador3=" + engines[2].url("/s?q=") +
          "\n" + "URLBuscador4=" + engines[3].url("/w/%s?again=%s") + "\n");
    // This is the typed text of the query below, percent-encoded as UTF-8: é becomes %C3%A9, è
    // becomes %C3%A8, a space becomes %20, & becomes %26 and # becomes %23. If any of these were
    // left raw, the request would miss its results page.
    const std::string q = "caf%C3%A9%20%26%20cr%C3%A8me%20%231";
    const std::string targets[4] = {"/search?q=" + q, "/find?lang=en&q=" + q, "/s?q=" + q,
                                    "/w/" + q + "?again=" + q};
    // Results pages exist only at these exact targets. A pane whose request is encoded or
    // assembled differently never gets the "Results n" title.
    for (int n = 1; n <= 4; ++n)
        engines[n - 1].add(targets[n - 1], {colourPage("Results " + std::to_string(n), "#eeeeee")});

    form().searchField().set_text("caf\xc3\xa9 & cr\xc3\xa8me #1");
    form().searchField().grab_focus();
    typeKey(form(), GDK_KEY_Return);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(
            pumpUntil([&] { return pane(n).pageTitle() == "Results " + std::to_string(n); }, 20000))
            << n << ": " << pane(n).pageTitle();
        EXPECT_EQ(engines[n - 1].count(targets[n - 1]), 1) << "engine " << n;
    }
    EXPECT_TRUE(form().history().entries().empty()) << "a query is no typed address";
}

TEST_F(FourRealPanes, OpenLinkInPaneThreeFromPaneOnesContextMenu) {
    start();
    pane(1).browser().Navigate(engines[0].url("/link.html"));
    ASSERT_TRUE(pumpUntil([&] { return pane(1).pageTitle() == "Link"; }, 20000));
    pump(300);
    Pointer pointer;
    ASSERT_TRUE(pointer.ok());
    auto [x, y] = middleOf(pane(1).browser().widget());
    Gtk::MenuItem* item = nullptr;
    // The engine shows its menu once the page has said what is under the
    // pointer; on a busy machine the first click can come too early.
    for (int attempt = 0; attempt < 5 && !item; ++attempt) {
        pointer.moveTo(x + attempt, y);
        pump(100);
        pointer.button(true, 3);
        pointer.button(false, 3);
        // The result of pumpUntil is not used; the loop condition checks `item` itself.
        pumpUntil([&] { return (item = shownMenuItem("Open link in pane 3")) != nullptr; }, 3000);
    }
    ASSERT_NE(item, nullptr) << "the link's menu offers pane 3";
    EXPECT_EQ(shownMenuItem("Open link in pane 1"), nullptr) << "not the pane it is in";
    EXPECT_NE(shownMenuItem("Open link in new window"), nullptr);
    EXPECT_EQ(shownMenuItem("Open Link in New Window"), nullptr) << "one new-window item, ours";
    item->activate();
    // The popup is closed by hand after the item is activated, so no menu is left on screen.
    if (auto* menu = dynamic_cast<Gtk::Menu*>(item->get_parent())) menu->popdown();
    EXPECT_TRUE(pumpUntil([&] { return pane(3).pageTitle() == "Target"; }, 20000))
        << pane(3).pageTitle();
    // A single request means the link was not also followed in pane 1.
    EXPECT_EQ(engines[0].count("/target.html"), 1) << "loaded once, in pane 3 only";
    EXPECT_EQ(pane(1).pageTitle(), "Link");
    EXPECT_EQ(pane(2).pageTitle(), "Start 2");
    EXPECT_EQ(pane(4).pageTitle(), "Start 4");
}

TEST_F(FourRealPanes, ALinkDraggedOntoAnotherPaneLoadsThere) {
    start();
    pane(1).browser().Navigate(engines[0].url("/link.html"));
    ASSERT_TRUE(pumpUntil([&] { return pane(1).pageTitle() == "Link"; }, 20000));
    pump(300);
    Pointer pointer;
    ASSERT_TRUE(pointer.ok());
    auto [x1, y1] = middleOf(pane(1).browser().widget());
    auto [x3, y3] = middleOf(pane(3).browser().widget());
    pointer.moveTo(x1, y1);
    pump(200);
    pointer.button(true);
    // A hand moves in many small steps, and the engine starts the drag
    // only after the pointer has gone some way.
    for (int i = 1; i <= 40; ++i) {
        // This is integer interpolation from pane 1's middle to pane 3's. For example, with x1 =
        // 250 and x3 = 750, step 1 is 250 + 500 * 1 / 40 = 262 and step 40 is 750.
        pointer.moveTo(x1 + (x3 - x1) * i / 40, y1 + (y3 - y1) * i / 40);
        pump(25);
    }
    pump(300);
    // One last small move over pane 3 before the release makes the drop happen over that pane.
    pointer.moveTo(x3 + 2, y3 + 2);
    pump(300);
    pointer.button(false);
    EXPECT_TRUE(pumpUntil([&] { return pane(3).pageTitle() == "Target"; }, 20000))
        << pane(3).pageTitle();
    EXPECT_EQ(pane(1).pageTitle(), "Link");
}

TEST_F(FourRealPanes, AltThreeThenTypingLandsInPaneThree) {
    start();
    pane(1).browser().GrabFocus();
    pump(200);
    // Alt+3 must move the focus to pane 3 at once; the focus is checked before any pumping.
    typeKey(form(), GDK_KEY_3, GDK_MOD1_MASK);
    ASSERT_TRUE(pane(3).browser().HasFocus());
    pump(300);
    // The keys go to the main window and reach pane 3's focused input. The short pauses let each
    // key be handled in order.
    for (guint key : {GDK_KEY_a, GDK_KEY_b, GDK_KEY_c}) {
        typeKey(form(), key);
        pump(30);
    }
    EXPECT_TRUE(pumpUntil([&] { return pane(3).browser().DocumentTitle() == "typed:abc"; }, 20000))
        << pane(3).browser().DocumentTitle().value_or("(none)");
    // The other panes keep their "Start n" titles, so none of them received the keys.
    for (int n : {1, 2, 4})
        EXPECT_EQ(pane(n).browser().DocumentTitle(), "Start " + std::to_string(n)) << n;
}

}  // namespace tp::test
