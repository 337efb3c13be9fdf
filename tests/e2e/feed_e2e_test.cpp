// The announcement file with the real engine: the banner browser and the start-up window load
// pages served on 127.0.0.1.
#include <cstdlib>
#include <map>

#include "FeedFile.h"
#include "GuiFixture.h"
#include "PointerEvents.h"
#include "TestHttpServer.h"
#include "app/MainWindow.h"
#include "browser/WebKitBrowser.h"
#include "info/AnnouncementFeed.h"
#include "windows/DetachedWindow.h"
#include "windows/WindowTaskbar.h"

namespace tp::test {

class RealFeed : public GuiTest {
  protected:
    void TearDown() override { ::unsetenv("TETRAPANE_MAKER_HOST"); }
    void start(const std::map<int, std::string>& set) {
        // Lines ending in LF alone, as a file edited on this system would.
        server.add(kFeedPath, {feedFile(set, "\n"), "text/plain"});
        ::setenv("TETRAPANE_MAKER_HOST", ("127.0.0.1:" + std::to_string(server.port())).c_str(), 1);
        writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=900\n");
        startProgram();
    }
    BrowserFactory& browserFactory() override { return engine_; }

    TestHttpServer server;

  private:
    WebKitBrowserFactory engine_;
};

TEST_F(RealFeed, BannerBarAndStartupWindowLoadTheirPages) {
    server.add("/banner.html", {colourPage("Banner", "#ffcc00")});
    server.add("/welcome.html", {colourPage("Welcome page", "#00ccff")});
    server.add("/two.html", {colourPage("Pane two page", "#cc00ff")});
    start({{21, server.url("/welcome.html")},
           {22, "Welcome"},
           {38, server.url("/two.html")},
           {39, "Read this"},
           {59, server.url("/banner.html")},
           {60, "120"}});

    EXPECT_TRUE(pumpUntil([&] { return server.count("/banner.html") == 1; }, 30000));
    ASSERT_NE(form().pane(1).bannerBrowser(), nullptr);
    EXPECT_TRUE(pumpUntil(
        [&] { return form().pane(1).bannerBrowser()->widget().get_allocated_height() == 120; },
        10000));
    for (int n = 2; n <= 4; ++n) EXPECT_EQ(form().pane(n).bannerBrowser(), nullptr);

    auto windows = form().detachedWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(pumpUntil(
        [&] { return windows[0]->pane() && windows[0]->pane()->pageTitle() == "Welcome page"; },
        30000));
    // Its button carried "Welcome" when it opened (the fake-browser test sees that); once the
    // page has loaded it follows the window's address, as every button does.

    EXPECT_TRUE(form().pane(2).announcementBar().get_visible());
    ASSERT_TRUE(clickAt(form().pane(2).announcementBar(), 5, 5));
    ASSERT_EQ(form().detachedWindows().size(), 2u);
    DetachedWindow* opened = form().LastDetachedWindow;
    EXPECT_EQ(form().taskbar().buttons().back()->hint(), "Read this");
    EXPECT_TRUE(pumpUntil(
        [&] { return opened->pane() && opened->pane()->pageTitle() == "Pane two page"; }, 30000));
}

}  // namespace tp::test
