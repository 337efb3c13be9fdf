// A whole session with the real engine, as a user has it: start, browse,
// every window opened and closed, the program closed. Nothing on the way
// may make the toolkit, the engine or the program complain.
#include <glib.h>

#include <string>
#include <vector>

#include "GuiFixture.h"
#include "TestHttpServer.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/SecurityWindow.h"
#include "browser/WebKitBrowser.h"
#include "windows/DetachedWindow.h"

namespace tp::test {

namespace {

// Every critical and warning logged while it lives, whatever its domain;
// they still reach the terminal as usual.
class Complaints {
  public:
    Complaints() { previous_ = g_log_set_default_handler(&Complaints::collect, this); }
    ~Complaints() { g_log_set_default_handler(previous_, nullptr); }
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    static void collect(const gchar* domain, GLogLevelFlags level, const gchar* message,
                        gpointer self) {
        if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_ERROR))
            static_cast<Complaints*>(self)->lines_.push_back(std::string(domain ? domain : "") +
                                                             ": " + message);
        g_log_default_handler(domain, level, message, nullptr);
    }
    GLogFunc previous_ = nullptr;
    std::vector<std::string> lines_;
};

std::string page(const std::string& title) {
    return "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>";
}

}  // namespace

class QuietSession : public GuiTest {
  protected:
    BrowserFactory& browserFactory() override { return engine_; }
    WebKitBrowserFactory engine_;
};

TEST_F(QuietSession, StartBrowseEveryWindowAndCloseWithoutACriticalOrWarning) {
    Complaints complaints;
    TestHttpServer server;
    server.add("/one.html", {page("One")});
    server.add("/two.html", {page("Two")});
    writeSettings(
        "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n"
        "URLinicio1=" +
        server.url("/one.html") + "\n");
    startProgram();
    ASSERT_TRUE(pumpUntil([&] { return form().pane(1).pageTitle() == "One"; }, 20000));
    form().pane(1).browser().Navigate(server.url("/two.html"));
    ASSERT_TRUE(pumpUntil([&] { return form().pane(1).pageTitle() == "Two"; }, 20000));

    // Every window of the program, each shown and put away again.
    for (int page = 0; page < 4; ++page) form().OpenConfigurationDialog(page);
    form().mainMenu().showAbout();
    form().mainMenu().showHelp();
    form().mainMenu().showSecurity();
    pump(100);
    form().mainMenu().security().hide();
    form().showBlockedPopups();
    pump(100);
    form().openInNewWindow(1);
    ASSERT_TRUE(pumpUntil([&] { return !form().detachedWindows().empty(); }, 5000));
    DetachedWindow* detached = form().detachedWindows().back();
    ASSERT_TRUE(pumpUntil([&] { return detached->pane()->pageTitle() == "Two"; }, 20000));
    detached->close();
    pump(200);

    closeMainWindow();
    app_.reset();
    pump(300);
    EXPECT_TRUE(complaints.lines().empty()) << [&] {
        std::string all;
        for (const std::string& line : complaints.lines()) all += line + "\n";
        return all;
    }();
}

// A browser that goes while its view is still in a window frees the view
// once, without a word from the toolkit.
TEST_F(QuietSession, ABrowserDestroyedWhileItsViewIsPackedFreesItCleanly) {
    Complaints complaints;
    std::unique_ptr<BrowserControl> browser = engine_.create();
    bool finalized = false;
    g_object_weak_ref(
        G_OBJECT(browser->widget().gobj()),
        [](gpointer done, GObject*) { *static_cast<bool*>(done) = true; }, &finalized);
    Gtk::Window window;
    Gtk::Box box;
    window.add(box);
    box.pack_start(browser->widget(), true, true);
    window.show_all();
    pump(200);
    browser.reset();
    pump(100);
    EXPECT_TRUE(finalized);
    EXPECT_TRUE(complaints.lines().empty()) << complaints.lines().front();
}

}  // namespace tp::test
