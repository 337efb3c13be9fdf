// One pane with the real engine, against pages served on 127.0.0.1.
#include <fstream>

#include "GuiFixture.h"
#include "KeyEvents.h"
#include "PagePointer.h"
#include "Pointer.h"
#include "PointerEvents.h"
#include "TestHttpServer.h"
#include "app/MainWindow.h"
#include "browser/WebKitBrowser.h"
#include "platform/ImageButton.h"
#include "platform/WidgetLookup.h"

namespace tp::test {

namespace {

// Whether any label inside `w` reads `text`.
bool showsText(Gtk::Widget& w, const std::string& text) {
    // Searches depth first through all containers and matches the label text exactly.
    if (auto* label = dynamic_cast<Gtk::Label*>(&w); label && label->get_text() == text)
        return true;
    if (auto* container = dynamic_cast<Gtk::Container*>(&w))
        for (Gtk::Widget* child : container->get_children())
            if (showsText(*child, text)) return true;
    return false;
}

}  // namespace

// Pane 1 starts on page.html, and the other panes are free for each test to use.
class RealPane : public GuiTest {
  protected:
    void SetUp() override {
        server.add("/page.html",
                   {"<!DOCTYPE html><html><head><title>Served page</title></head>"
                    "<body><p>Hello from the test server, findable text.</p></body></html>"});
        server.add("/slow.html", {"<html><head><title>Slow</title></head><body>" +
                                      std::string(4000, ' ') + "slow</body></html>",
                                  "text/html", 1500});
        // The link's target is never loaded. Only the address shown under the pointer is compared,
        // so the fixed port only has to match that comparison.
        server.add("/link.html",
                   {"<html><head><title>Link</title><style>html,body{margin:0;height:100%}"
                    "a{display:block;width:100%;height:100%;background:#ccddee}</style></head>"
                    "<body><a href=\"http://127.0.0.1:1/target.html\">the whole page is a link</a>"
                    "</body></html>"});
        writeSettings(
            "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n"
            "URLinicio1=" +
            server.url("/page.html") + "\n");
        startProgram();
        // On a busy machine the engine's first load can start later than
        // waitLoaded looks for it; the page is there once its title is.
        ASSERT_TRUE(pumpUntil([&] { return pane(1).pageTitle() == "Served page"; }, 20000));
        // Once the title is there, the rest of the load is still awaited.
        ASSERT_TRUE(waitLoaded(1));
        // On a busy machine the progress panel may not show within waitLoaded's first glance,
        // and the page would still be loading when a test presses a button on it.
        ASSERT_TRUE(pumpUntil(
            [&] {
                return pane(1).pageTitle() == "Served page" &&
                       !pane(1).progressPanel().get_visible();
            },
            20000));
    }

    BrowserFactory& browserFactory() override { return engine_; }
    Pane& pane(int n) { return form().pane(n); }
    ImageButton& button(const std::string& name) {
        return *dynamic_cast<ImageButton*>(findWidget(form(), name));
    }
    // Until the pane's browser has finished the load under way.
    bool waitLoaded(int n, int timeoutMs = 20000) {
        pumpUntil([&] { return pane(n).progressPanel().get_visible(); }, 300);
        return pumpUntil([&] { return !pane(n).progressPanel().get_visible(); }, timeoutMs);
    }

    TestHttpServer server;

  private:
    WebKitBrowserFactory engine_;
};

TEST_F(RealPane, TypedBareHostLoadsAndTheBoxShowsTheFullAddress) {
    const std::string bare = "127.0.0.1:" + std::to_string(server.port()) + "/page.html";
    pane(2).addressBox().setText(bare);
    pane(2).addressEntry().grab_focus();
    typeKey(form(), GDK_KEY_Return);
    ASSERT_TRUE(pumpUntil([&] { return pane(2).addressBox().text() == "http://" + bare; }, 20000))
        << pane(2).addressBox().text();
    EXPECT_EQ(form().history().entries(), std::vector<std::string>{bare}) << "recorded as typed";
    ASSERT_TRUE(pumpUntil([&] { return pane(2).pageTitle() == "Served page"; }, 20000));
    // After the typed address is loaded, the focus moves from the box to the page.
    EXPECT_TRUE(pane(2).browser().HasFocus());
}

TEST_F(RealPane, ProgressPanelShowsDuringASlowLoadAndHidesAfter) {
    pane(3).browser().Navigate(server.url("/slow.html"));
    // The panel must appear, and still be up 300 ms later, while the slow page is served.
    ASSERT_TRUE(pumpUntil([&] { return pane(3).progressPanel().get_visible(); }, 10000));
    pump(300);
    EXPECT_TRUE(pane(3).progressPanel().get_visible()) << "still loading";
    ASSERT_TRUE(pumpUntil([&] { return !pane(3).progressPanel().get_visible(); }, 20000));
    EXPECT_EQ(pane(3).pageTitle(), "Slow");
    // The percent label is not reset to "0" when the panel hides.
    EXPECT_NE(pane(3).percentLabel().get_text(), "0") << "the label keeps its last value";
}

TEST_F(RealPane, StatusLabelShowsTheLinkUnderThePointer) {
    pane(4).browser().Navigate(server.url("/link.html"));
    ASSERT_TRUE(waitLoaded(4));
    pump(300);
    Pointer pointer;
    ASSERT_TRUE(pointer.ok());
    // Until the page has reported what is under the pointer.
    auto hover = hoverOverMiddle(pointer, pane(4).browser().widget());
    EXPECT_TRUE(pumpUntil(
        [&] {
            hover();
            pump(30);
            return pane(4).statusLabel().get_text() == "http://127.0.0.1:1/target.html";
        },
        10000))
        << pane(4).statusLabel().get_text();
}

TEST_F(RealPane, FindButtonOpensTheFindDialogOnThePage) {
    ASSERT_TRUE(pumpUntil([&] { return pane(1).pageTitle() == "Served page"; }, 10000));
    ASSERT_TRUE(clickWidget(button("but1")));
    Gtk::Window* find = nullptr;
    // The dialog is found among the top-level windows by its widget name.
    ASSERT_TRUE(pumpUntil([&] {
        for (Gtk::Window* w : Gtk::Window::list_toplevels())
            if (w->get_name() == "FindDialog" && w->get_visible()) find = w;
        return find != nullptr;
    }));
    auto* text = dynamic_cast<Gtk::Entry*>(findWidget(*find, "FindText"));
    ASSERT_NE(text, nullptr);
    // The engine answers each search: a word the page lacks is reported, one
    // it holds clears the report.
    const std::string notFound = "The text was not found.";
    // Setting the entry's text starts a search with no key press.
    text->set_text("nowhere-on-this-page");
    EXPECT_TRUE(pumpUntil([&] { return showsText(*find, notFound); }, 10000))
        << "the engine's answer never showed";
    text->set_text("findable");
    EXPECT_TRUE(pumpUntil([&] { return !showsText(*find, notFound); }, 10000))
        << "text on the page was reported missing";
    // The dialog is hidden so it does not stay on screen after the test.
    find->hide();
}

TEST_F(RealPane, SaveWritesThePageToTheChosenFile) {
    const std::string target = programFolder() + "/saved.mhtml";
    // The preset file name answers the save dialog, so no chooser waits for input.
    dialogs_.saveFile = target;
    button("sa1").release();
    ASSERT_TRUE(pumpUntil(
        [&] { return std::filesystem::exists(target) && std::filesystem::file_size(target) > 0; },
        20000));
    // A short pause after the file first has content gives the writing time to finish before the
    // file is read back.
    pump(200);
    std::ifstream in(target);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("findable text"), std::string::npos);
}

TEST_F(RealPane, LocalDisksShowsTheRootFolderAndKeepsThePageTitle) {
    ASSERT_TRUE(pumpUntil([&] { return pane(1).pageTitle() == "Served page"; }, 10000));
    // The local-disks button must show the root folder, put its address in the box, keep the
    // previous title and give the page the focus.
    button("di1").release();
    ASSERT_TRUE(pumpUntil([&] { return pane(1).browser().LocationURL() == "file:///"; }, 20000))
        << pane(1).browser().LocationURL();
    ASSERT_TRUE(waitLoaded(1));
    pump(200);
    EXPECT_EQ(pane(1).addressBox().text(), "file:///");
    EXPECT_EQ(pane(1).pageTitle(), "Served page") << "a folder view keeps the previous title";
    EXPECT_TRUE(pane(1).browser().HasFocus());
}

}  // namespace tp::test
