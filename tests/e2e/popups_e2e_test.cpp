// New windows and the popup blocker with the real engine, against pages
// served on 127.0.0.1.
#include "GuiFixture.h"
#include "PagePointer.h"
#include "Pointer.h"
#include "PointerEvents.h"
#include "TestHttpServer.h"
#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "browser/WebKitBrowser.h"
#include "platform/WidgetLookup.h"
#include "windows/BlockedPopupsDialog.h"
#include "windows/DetachedWindow.h"

namespace tp::test {

// Fixture for popup tests on the real engine: pages are registered with `server` in SetUp, each
// test calls start() to write settings and launch the program, and the panes are built through the
// WebKit factory returned by browserFactory().
class RealPopups : public GuiTest {
  protected:
    // The pages are registered before any test calls start(), because the settings start() writes
    // hold server.url() addresses for them.
    void SetUp() override {
        // The page's own frame is its latest navigation, reached without a
        // click; then the page asks for a window once everything has loaded.
        server.add("/opener.html",
                   {"<html><head><title>Opener</title></head><body>"
                    "<iframe src=\"/frame.html\"></iframe>"
                    "<script>window.onload = function() { window.open('/popup.html'); };</script>"
                    "</body></html>"});
        server.add("/frame.html", {colourPage("Frame", "#ffeecc")});
        // The popup reads its opener: scripting between the two pages works.
        server.add("/popup.html",
                   {"<html><head><title>Popup</title></head><body><script>"
                    "document.title = 'Popup of ' + (window.opener ? window.opener.document.title"
                    " : 'nobody');</script></body></html>"});
        server.add("/blank.html",
                   {"<html><head><title>Blank link</title><style>html,body{margin:0;height:100%}"
                    "a{display:block;width:100%;height:100%;background:#ccddee}</style></head>"
                    "<body><a href=\"/linked.html\" target=\"_blank\">the whole page</a>"
                    "</body></html>"});
        server.add("/linked.html", {colourPage("Linked", "#aaccaa")});
        // Two requests in a row at load, then one without an address.
        server.add("/twice.html",
                   {"<html><head><title>Twice</title></head><body><script>"
                    "window.onload = function() { window.open('/popup.html');"
                    " window.open('/popup2.html'); window.open(); };</script></body></html>"});
        server.add("/popup2.html", {colourPage("Popup two", "#ddeeff")});
        // A page-wide button that opens the popup when clicked, and a frame
        // that loads by itself, so the page's latest navigation is one the
        // user did not ask for.
        server.add("/button.html",
                   {"<html><head><title>Button</title><style>html,body{margin:0;height:100%}"
                    "button{display:block;width:100%;height:100%;background:#eeddcc}</style>"
                    "</head><body><button onclick=\"window.open('/popup.html')\">open</button>"
                    "<iframe src=\"/frame.html\" style=\"position:fixed;bottom:0;height:8px\">"
                    "</iframe></body></html>"});
    }
    // Settings must be written before startProgram() reads them. For example, start(true,
    // "/opener.html") writes NoPopUp=1 and URLinicio1 set to server.url("/opener.html"), so pane 1
    // opens on the opener page with the blocker on.
    void start(bool blockerOn, const std::string& page) {
        writeSettings(
            "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n"
            "NoPopUp=" +
            std::string(blockerOn ? "1" : "0") + "\nURLinicio1=" + server.url(page) + "\n");
        startProgram();
    }
    // Overriding the factory makes the program's panes real WebKit browsers instead of whatever
    // GuiTest builds by default.
    BrowserFactory& browserFactory() override { return engine_; }
    // Pumps the event loop for up to 30000 ms until pane 1 shows `title`; a false result means the
    // page never arrived in time.
    bool paneTitle(const std::string& title) {
        return pumpUntil([&] { return form().pane(1).pageTitle() == title; }, 30000);
    }
    // Rescans every detached window on each pump, since the popup's window can appear before its
    // page has set its title. When several windows match, the last one in the list wins. Returns
    // nullptr after 30000 ms without a match.
    DetachedWindow* windowTitled(const std::string& title) {
        DetachedWindow* found = nullptr;
        pumpUntil(
            [&] {
                for (DetachedWindow* w : form().detachedWindows())
                    if (w->pane() && w->pane()->pageTitle() == title) found = w;
                return found != nullptr;
            },
            30000);
        return found;
    }

    TestHttpServer server;

  private:
    WebKitBrowserFactory engine_;
};

TEST_F(RealPopups, WindowOpenAtLoadIsBlockedEveryTimeNeverFetchedAndListedByItsAddress) {
    // `listed` holds the addresses the blocker should add for one page, in the order its lines
    // appear.
    const struct {
        const char* page;
        const char* title;
        std::vector<std::string> listed;
    } cases[] = {
        {"/opener.html", "Opener", {server.url("/popup.html")}},
        // The second in a row too; one with no address is listed under the
        // pane's latest navigation, the page itself here.
        {"/twice.html",
         "Twice",
         {server.url("/popup.html"), server.url("/popup2.html"), server.url("/twice.html")}},
    };
    // The first case needs no navigation because the program starts on the opener page.
    start(true, "/opener.html");
    std::vector<std::string> all;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        if (c.page != std::string("/opener.html"))
            form().pane(1).browser().Navigate(server.url(c.page));
        ASSERT_TRUE(paneTitle(c.title));
        // Blocker lines pile up across cases, so each case only reads the lines added after those
        // already gathered in `all`.
        const std::size_t before = all.size();
        ASSERT_TRUE(pumpUntil(
            [&] { return form().popupBlocker().lines().size() >= before + c.listed.size(); },
            10000));
        // The extra second gives any stray popup request time to reach the server, so the zero
        // counts below mean the popups were never fetched.
        pump(1000);
        EXPECT_EQ(server.count("/popup.html"), 0);
        EXPECT_EQ(server.count("/popup2.html"), 0);
        EXPECT_TRUE(form().detachedWindows().empty());
        std::vector<std::string> listed;
        for (std::size_t i = before; i < form().popupBlocker().lines().size(); ++i) {
            const std::string& line = form().popupBlocker().lines()[i];
            // Each blocker line carries the address from index 22, after a 19-character prefix and
            // " - ".
            EXPECT_EQ(line.substr(19, 3), " - ");
            listed.push_back(line.substr(22));
        }
        EXPECT_EQ(listed, c.listed);
        all.insert(all.end(), listed.begin(), listed.end());
    }

    // The dialog lists the same addresses, and "Navigate to URL" opens the
    // chosen popup itself.
    BlockedPopupsDialog& dialog = *app_->windows().blockedPopups;
    dialog.show();
    // Rows are read only once the dialog is mapped, with a short pump so it has settled.
    ASSERT_TRUE(pumpUntil([&] { return dialog.get_mapped(); }));
    pump(50);
    ASSERT_EQ(dialog.rowCount(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        Glib::ustring line;
        dialog.list().get_model()->children()[i].get_value(0, line);
        EXPECT_EQ(line.raw().substr(22), all[i]);
    }
    // Row 0 is the first address blocked, the opener's /popup.html. Opening it from the dialog is
    // the first time that page is fetched, so the count goes from 0 to 1.
    dialog.list().get_selection()->select(Gtk::TreePath("0"));
    ASSERT_TRUE(clickWidget(*findWidget(dialog, "Button3")));
    ASSERT_NE(dialog.lastWindow(), nullptr);
    EXPECT_TRUE(pumpUntil([&] { return server.count("/popup.html") == 1; }, 30000));
    dialog.hide();
}

// With NoPopUp=0 the popup opens in a detached window. Its title only reads "Popup of Opener" if
// its script could reach window.opener.
TEST_F(RealPopups, WithTheBlockerOffThePopupOpensInADetachedWindowAndSeesItsOpener) {
    start(false, "/opener.html");
    DetachedWindow* w = windowTitled("Popup of Opener");
    ASSERT_NE(w, nullptr) << "window.opener reaches the asking page";
    EXPECT_EQ(w->pane()->browser().LocationURL(), server.url("/popup.html"));
    EXPECT_EQ(w->pane()->addressBox().text(), server.url("/popup.html"))
        << "the box follows the page the engine loaded";
    // The detached window is registered with the taskbar under its handle.
    EXPECT_NE(form().taskbar().find(w->handle()), nullptr);
    EXPECT_TRUE(form().popupBlocker().lines().empty());
}

TEST_F(RealPopups, ARealClickOnAButtonThatCallsWindowOpenOpensItWithTheBlockerOn) {
    start(true, "/button.html");
    ASSERT_TRUE(paneTitle("Button"));
    // The test waits until the frame has been fetched, so the pane's latest navigation is one the
    // user did not ask for. The popup must then be allowed because of the click itself.
    ASSERT_TRUE(pumpUntil([&] { return server.count("/frame.html") == 1; }, 10000));
    pump(300);
    Pointer pointer;
    ASSERT_TRUE(pointer.ok());
    // The button fills the whole page, so the middle of the browser widget lands on it.
    const auto [x, y] = middleOf(form().pane(1).browser().widget());
    pointer.moveTo(x, y);
    pump(100);
    // A real press and release, 30 ms apart, so the engine sees the click as coming from the user.
    pointer.button(true);
    pump(30);
    pointer.button(false);
    DetachedWindow* w = windowTitled("Popup of Button");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(server.count("/popup.html"), 1);
    EXPECT_TRUE(form().popupBlocker().lines().empty());
    // Asked for by the click: it is the window in front, with the focus.
    EXPECT_TRUE(pumpUntil([&] { return w->is_active(); }, 5000));
}

TEST_F(RealPopups, ARealClickOnATargetBlankLinkOpensItsPageWithTheBlockerOn) {
    start(true, "/blank.html");
    ASSERT_TRUE(paneTitle("Blank link"));
    pump(300);
    Pointer pointer;
    ASSERT_TRUE(pointer.ok());
    // hover() is called again on every pump until the status label shows the link's address. This
    // proves the engine has the pointer over the link before the button is pressed.
    auto hover = hoverOverMiddle(pointer, form().pane(1).browser().widget());
    ASSERT_TRUE(pumpUntil(
        [&] {
            hover();
            pump(30);
            return form().pane(1).statusLabel().get_text() == server.url("/linked.html");
        },
        10000));
    pointer.button(true);
    pump(30);
    pointer.button(false);
    // The linked page opens in a detached window, and the blocker, which is on, lists nothing.
    EXPECT_NE(windowTitled("Linked"), nullptr);
    EXPECT_TRUE(form().popupBlocker().lines().empty());
}

}  // namespace tp::test
