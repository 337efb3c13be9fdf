// The announcement file at the first showing, served on 127.0.0.1, with the fake browsers.
#include <cstdlib>
#include <map>

#include "FeedFile.h"
#include "GuiFixture.h"
#include "PointerEvents.h"
#include "TestHttpServer.h"
#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "app/MakerSite.h"
#include "info/AnnouncementFeed.h"
#include "info/HelpWindow.h"
#include "windows/WindowTaskbar.h"

namespace tp::test {

namespace {

// A port on which nothing listens.
int closedPort() {
    TestHttpServer server;
    return server.port();
}

}  // namespace

class FeedTest : public GuiTest {
  protected:
    void TearDown() override {
        ::unsetenv("TETRAPANE_MAKER_HOST");
        ::unsetenv("TETRAPANE_FEED_WAIT_MS");
    }
    void serveFrom(int port, bool help = false) {
        ::setenv("TETRAPANE_MAKER_HOST", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
        writeSettings(std::string("[Form1]\nMostrarVentanaAyuda=") + (help ? "1" : "0") +
                      "\nWindowState=0\nWidth=1000\nHeight=700\n");
    }
    void serve(const std::string& body) {
        server_.add(kFeedPath, {body, "text/plain"});
        serveFrom(server_.port());
        startProgram();
    }
    bool barShown(int n) { return form().pane(n).announcementBar().get_visible(); }
    std::size_t windows() { return form().taskbar().buttons().size(); }
    TestHttpServer server_;
};

TEST_F(FeedTest, BarInPaneTwoBannerInPaneOneAndTheStartupWindow) {
    serve(feedFile({{21, "http://127.0.0.1:1/welcome"},
                    {22, "Welcome"},
                    {38, "http://127.0.0.1:1/two"},
                    {39, "Pane <b>two</b>"},
                    {59, "http://127.0.0.1:1/banner"},
                    {60, "120"}}));
    EXPECT_EQ(server_.count(kFeedPath), 1);
    EXPECT_FALSE(barShown(1));
    EXPECT_TRUE(barShown(2));
    EXPECT_FALSE(barShown(3));
    EXPECT_FALSE(barShown(4));
    auto* text = dynamic_cast<Gtk::Label*>(
        dynamic_cast<Gtk::Box*>(
            dynamic_cast<Gtk::EventBox&>(form().pane(2).announcementBar()).get_child())
            ->get_children()
            .front());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get_text(), "Pane <b>two</b>") << "plain text, never markup";

    EXPECT_TRUE(form().pane(1).bannerStrip().get_visible());
    int w = 0, h = 0;
    form().pane(1).bannerStrip().get_size_request(w, h);
    // As the file asks, within half of the room it shares with the page.
    EXPECT_GT(h, 100);
    EXPECT_LE(h, 120);
    ASSERT_NE(form().pane(1).bannerBrowser(), nullptr);
    EXPECT_EQ(form().pane(1).bannerBrowser()->widget().get_name(), "CppWebBrowser6");
    EXPECT_EQ(dynamic_cast<FakeBrowser*>(form().pane(1).bannerBrowser())->navigations,
              std::vector<std::string>{"http://127.0.0.1:1/banner"});
    for (int n = 2; n <= 4; ++n) {
        EXPECT_EQ(form().pane(n).bannerBrowser(), nullptr) << "no browser without a banner";
        EXPECT_FALSE(form().pane(n).bannerStrip().get_visible());
    }

    ASSERT_EQ(windows(), 1u);
    EXPECT_EQ(form().taskbar().buttons()[0]->hint(), "Welcome");

    // The bar's click opens its address in one more window each time, labelled with its text.
    for (std::size_t n = 1; n <= 2; ++n) {
        ASSERT_TRUE(clickAt(form().pane(2).announcementBar(), 5, 5));
        pump(20);
        ASSERT_EQ(windows(), 1 + n);
        EXPECT_EQ(form().taskbar().buttons().back()->hint(), "Pane <b>two</b>");
        EXPECT_EQ(form().LastDetachedWindow->pane()->addressEntry().get_text(),
                  "http://127.0.0.1:1/two");
    }

    // A click on its "X" hides the bar and opens nothing; the banner strip stays.
    const std::size_t before = windows();
    ASSERT_TRUE(clickWidget(form().pane(2).announcementClose()));
    pump(20);
    EXPECT_FALSE(barShown(2));
    EXPECT_EQ(windows(), before) << "the click must not reach the bar under the X";
    EXPECT_TRUE(form().pane(1).bannerStrip().get_visible());
}

TEST_F(FeedTest, NoneAndBlanksShowNothing) {
    serve(feedFile({{59, ""}, {66, "   "}, {73, ""}, {80, ""}}));
    for (int n = 1; n <= 4; ++n) {
        EXPECT_FALSE(barShown(n));
        EXPECT_FALSE(form().pane(n).bannerStrip().get_visible());
        EXPECT_EQ(form().pane(n).bannerBrowser(), nullptr);
    }
    EXPECT_EQ(windows(), 0u);
    EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(FeedTest, AnErrorPageIsNoFailureAndShowsNothing) {
    // The server answers 404 for any path it was not given.
    serveFrom(server_.port());
    startProgram();
    EXPECT_EQ(server_.count(kFeedPath), 1);
    EXPECT_TRUE(dialogs_.boxes.empty());
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(barShown(n));
}

TEST_F(FeedTest, AFailingFeedSaysSoAndTheHelpStillComes) {
    serveFrom(closedPort(), true);
    startProgram();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].caption, kApplicationTitle);
    ASSERT_EQ(dialogs_.modalWindows.size(), 1u);
    EXPECT_EQ(dialogs_.modalWindows[0], app_->windows().help->get_name());
    EXPECT_TRUE(form().get_visible());
}

TEST_F(FeedTest, ASilentServerHoldsTheWindowBackOnlyForAWhile) {
    server_.add(kFeedPath, {feedFile({}), "text/plain", 60'000});
    serveFrom(server_.port());
    // The bound is set short, so the test need not wait the real five seconds out.
    constexpr double kBound = 0.5;
    ::setenv("TETRAPANE_FEED_WAIT_MS", "500", 1);
    const gint64 start = g_get_monotonic_time();
    startProgram();
    const double seconds = (g_get_monotonic_time() - start) / 1e6;
    EXPECT_TRUE(form().get_visible());
    EXPECT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(server_.count(kFeedPath), 1) << "the window waited for the file it asked for";
    // Not a check of speed but of the bound: the window waits it out and shows
    // near it, far below the server's minute; a bound slipped six-fold fails.
    EXPECT_GE(seconds, kBound);
    EXPECT_LT(seconds, 6 * kBound);
}

}  // namespace tp::test

namespace tp::test {

// Whatever the file holds, bars and banners stay inside their pane: a long
// text is cut at the pane's edge, and a tall banner leaves the page at least
// half of the room.
TEST_F(FeedTest, BarsAndBannersStayInsideTheirPane) {
    serve(feedFile({{38, "http://127.0.0.1:1/two"},
                    {39, std::string(900 * 1000, 'W')},
                    {59, "http://127.0.0.1:1/banner"},
                    {60, "400"}}));
    pump(100);
    int w = 0, h = 0;
    form().get_size(w, h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 700);
    for (int n : {2}) {
        Gtk::Widget& bar = form().pane(n).announcementBar();
        Gtk::Widget& frame = form().pane(n).frame();
        int x = 0, y = 0;
        ASSERT_TRUE(bar.translate_coordinates(frame, 0, 0, x, y));
        EXPECT_GE(x, 0);
        EXPECT_LE(x + bar.get_allocated_width(), frame.get_allocated_width());
        EXPECT_TRUE(form().pane(n).announcementClose().get_mapped()) << "the X stays reachable";
        auto* text = dynamic_cast<Gtk::Label*>(
            dynamic_cast<Gtk::Box*>(dynamic_cast<Gtk::EventBox&>(bar).get_child())
                ->get_children()
                .front());
        ASSERT_NE(text, nullptr);
        // What is drawn, not only what is allocated: the area the label
        // paints (its clip) stays inside the pane.
        GtkAllocation clip;
        gtk_widget_get_clip(GTK_WIDGET(text->gobj()), &clip);
        int left = 0, top = 0;
        ASSERT_TRUE(text->get_parent()->translate_coordinates(frame, clip.x, clip.y, left, top));
        EXPECT_GE(left, 0);
        EXPECT_LE(left + clip.width, frame.get_allocated_width());
    }
    Pane& one = form().pane(1);
    const int banner = one.bannerStrip().get_allocated_height();
    const int page = one.browser().widget().get_allocated_height();
    EXPECT_GT(banner, 0);
    EXPECT_GE(page, banner) << "banner " << banner << ", page " << page;
    EXPECT_LE(one.frame().get_allocated_height(), (h - 33) / 2 + 2) << "the pane grew";
}

}  // namespace tp::test

namespace tp::test {

// The wait for the file may be shortened from the environment, never lengthened
// past the real bound nor set to nothing.
TEST(FeedWait, TheEnvironmentMayOnlyShortenIt) {
    const struct {
        const char* spec;
        int ms;
    } cases[] = {
        {nullptr, kFeedWaitMs}, {"", kFeedWaitMs},   {"500", 500},          {"1", 1},
        {"5000", 5000},         {"0", kFeedWaitMs},  {"5001", kFeedWaitMs}, {"600000", kFeedWaitMs},
        {"-1", kFeedWaitMs},    {"5s", kFeedWaitMs}, {" 500", kFeedWaitMs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec ? c.spec : "(unset)");
        if (c.spec)
            ::setenv("TETRAPANE_FEED_WAIT_MS", c.spec, 1);
        else
            ::unsetenv("TETRAPANE_FEED_WAIT_MS");
        EXPECT_EQ(feedWaitMs(), c.ms);
    }
    ::unsetenv("TETRAPANE_FEED_WAIT_MS");
}

}  // namespace tp::test
