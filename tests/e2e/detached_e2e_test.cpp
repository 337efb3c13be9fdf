// Detached windows with the real engine, against pages served on 127.0.0.1.
#include <dirent.h>
#include <unistd.h>

#include <fstream>

#include "GuiFixture.h"
#include "TestHttpServer.h"
#include "app/MainWindow.h"
#include "browser/WebKitBrowser.h"
#include "platform/ImageButton.h"
#include "platform/WidgetLookup.h"
#include "windows/DetachedWindow.h"

namespace tp::test {

namespace {

// The engine's web processes started by this process.
int webProcesses() {
    // Counts the children of this test process whose /proc name starts with the engine's
    // web-process name, or -1 when /proc cannot be opened.
    int count = 0;
    DIR* proc = ::opendir("/proc");
    if (!proc) return -1;
    const std::string self = std::to_string(::getpid());
    while (dirent* e = ::readdir(proc)) {
        // Only the numeric entries of /proc are processes.
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::ifstream status(std::string("/proc/") + e->d_name + "/status");
        std::string line, name, parent;
        while (std::getline(status, line)) {
            // The value starts after the tag and its padding of spaces and tabs.
            if (line.rfind("Name:", 0) == 0) name = line.substr(line.find_first_not_of(" \t", 5));
            if (line.rfind("PPid:", 0) == 0) parent = line.substr(line.find_first_not_of(" \t", 5));
        }
        // Matched as a prefix because a process name in /proc status is cut to 15 characters.
        if (parent == self && name.rfind("WebKitWebProces", 0) == 0) ++count;
    }
    ::closedir(proc);
    return count;
}

}  // namespace

// Runs the program's main window in-process with the real engine against a local HTTP server.
class RealDetached : public GuiTest {
  protected:
    void SetUp() override {
        // Each page has its own title and colour, so the tests can tell which page a window shows.
        server.add("/one.html", {colourPage("Page one", "#ff0000")});
        server.add("/two.html", {colourPage("Page two", "#00ff00")});
        server.add("/pane.html", {colourPage("Pane page", "#0000ff")});
    }
    void start(const std::string& startupList) {
        // The settings size the window and set URLinicio2, the page that pane 2 is expected to
        // load, then append whatever start-up list the test gives.
        writeSettings(
            "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n"
            "URLinicio2=" +
            server.url("/pane.html") + "\n" + startupList);
        startProgram();
    }
    BrowserFactory& browserFactory() override { return engine_; }
    // The pane may not exist at first, so it is checked on every pump, for up to 30 seconds.
    bool waitTitle(DetachedWindow& w, const std::string& title) {
        return pumpUntil([&] { return w.pane() && w.pane()->pageTitle() == title; }, 30000);
    }

    TestHttpServer server;

  private:
    WebKitBrowserFactory engine_;
};

// Two start-up entries must open two visible windows with the start-up mark in their titles and
// two taskbar buttons, listed in the order of the entries.
TEST_F(RealDetached, StartupListOpensItsPagesInMarkedWindows) {
    start("[PaginasAIniciar]\n1=" + server.url("/one.html") + "\n2=" + server.url("/two.html") +
          "\n");
    auto windows = form().detachedWindows();
    ASSERT_EQ(windows.size(), 2u);
    const char* titles[] = {"Page one", "Page two"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(windows[i]->get_title(), "* Zeredezu Tetrapane");
        EXPECT_TRUE(windows[i]->get_visible());
        EXPECT_TRUE(waitTitle(*windows[i], titles[i])) << titles[i];
    }
    EXPECT_EQ(form().taskbar().buttons().size(), 2u);
    EXPECT_EQ(form().taskbar().buttons()[1]->hint(), server.url("/two.html"));
}

TEST_F(RealDetached, PaneNewWindowButtonOpensItsPageAndClosingEndsTheWebProcess) {
    start("");
    // Waits for pane 2's page, so the panes' own web processes exist before the count.
    ASSERT_TRUE(pumpUntil([&] { return form().pane(2).pageTitle() == "Pane page"; }, 30000));
    // Let the panes' processes settle before counting.
    pump(500);
    const int before = webProcesses();
    auto& an2 = *dynamic_cast<ImageButton*>(findWidget(form(), "an2"));
    // A press followed by a release is one click of the pane's new-window button.
    an2.press();
    an2.release();
    ASSERT_NE(form().LastDetachedWindow, nullptr);
    DetachedWindow& w = *form().LastDetachedWindow;
    // The handle is kept because the window object is gone once it closes.
    const WindowHandle h = w.handle();
    ASSERT_TRUE(waitTitle(w, "Pane page"));
    EXPECT_EQ(w.pane()->addressBox().text(), server.url("/pane.html"));
    EXPECT_EQ(form().taskbar().find(h)->hint(), server.url("/pane.html"));
    EXPECT_TRUE(pumpUntil([&] { return webProcesses() > before; }, 10000))
        << "the new window has a web process of its own";

    WindowTable::sendMessage(h, WM_CLOSE);
    // The window is already gone from the table when sendMessage returns.
    EXPECT_EQ(form().detachedWindow(h), nullptr);
    // The count falls back to its earlier value only when the closed window's own web process has
    // ended.
    EXPECT_TRUE(pumpUntil([&] { return webProcesses() == before; }, 15000))
        << webProcesses() << " web processes, " << before << " before the window";
}

}  // namespace tp::test
