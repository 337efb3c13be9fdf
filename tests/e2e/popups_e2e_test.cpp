// New windows and the popup blocker with the real engine, against pages
// served on 127.0.0.1.
#include "GuiFixture.h"
#include "PagePointer.h"
#include "Pointer.h"
#include "TestHttpServer.h"
#include "app/MainWindow.h"
#include "browser/WebKitBrowser.h"
#include "windows/DetachedWindow.h"

namespace tp::test {

class RealPopups : public GuiTest {
  protected:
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
    }
    void start(bool blockerOn, const std::string& page) {
        writeSettings(
            "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n"
            "NoPopUp=" +
            std::string(blockerOn ? "1" : "0") + "\nURLinicio1=" + server.url(page) + "\n");
        startProgram();
    }
    BrowserFactory& browserFactory() override { return engine_; }
    bool paneTitle(const std::string& title) {
        return pumpUntil([&] { return form().pane(1).pageTitle() == title; }, 30000);
    }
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

TEST_F(RealPopups, AnUnrequestedWindowOpenIsBlockedAndNeverFetched) {
    start(true, "/opener.html");
    ASSERT_TRUE(paneTitle("Opener"));
    ASSERT_TRUE(pumpUntil([&] { return !form().popupBlocker().lines().empty(); }, 10000));
    pump(1000);
    EXPECT_EQ(server.count("/popup.html"), 0);
    EXPECT_TRUE(form().detachedWindows().empty());
    ASSERT_EQ(form().popupBlocker().lines().size(), 1u);
    EXPECT_EQ(form().popupBlocker().lines()[0].substr(22), server.url("/frame.html"));
}

TEST_F(RealPopups, WithTheBlockerOffThePopupOpensInADetachedWindowAndSeesItsOpener) {
    start(false, "/opener.html");
    DetachedWindow* w = windowTitled("Popup of Opener");
    ASSERT_NE(w, nullptr) << "window.opener reaches the asking page";
    EXPECT_EQ(w->pane()->browser().LocationURL(), server.url("/popup.html"));
    EXPECT_EQ(w->pane()->addressBox().text(), server.url("/popup.html"))
        << "the box follows the page the engine loaded";
    EXPECT_NE(form().taskbar().find(w->handle()), nullptr);
    EXPECT_TRUE(form().popupBlocker().lines().empty());
}

TEST_F(RealPopups, ARealClickOnATargetBlankLinkOpensItsPageWithTheBlockerOn) {
    start(true, "/blank.html");
    ASSERT_TRUE(paneTitle("Blank link"));
    pump(300);
    Pointer pointer;
    ASSERT_TRUE(pointer.ok());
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
    EXPECT_NE(windowTitled("Linked"), nullptr);
    EXPECT_TRUE(form().popupBlocker().lines().empty());
}

}  // namespace tp::test
