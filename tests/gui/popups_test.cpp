/*
 * Checks the popup blocker of the main window and of detached windows, starting with NoPopUp=1 in
 * the settings. ask() raises a page's new-window request on a fake browser and returns it with the
 * cancel flag and host browser that the handlers set. A blocked request adds a line to
 * form().popupBlocker(), with its address starting at character 22, and updates the counter label
 * and the BlockedPopupsDialog. A request from the user's gesture, or one made with the blocker
 * off, opens a detached window that hosts the new page instead.
 */
#include "GuiFixture.h"
#include "PointerEvents.h"
#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "platform/WidgetLookup.h"
#include "windows/BlockedPopupsDialog.h"
#include "windows/DetachedWindow.h"
#include "windows/WindowTaskbar.h"

namespace tp::test {

class Popups : public GuiTest {
  protected:
    void SetUp() override {
        writeSettings(
            "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n"
            "NoPopUp=1\n");
        startProgram();
    }
    // A page in `b` asks for a window at `url`, by itself or (`gesture`)
    // from the user's click or key.
    static NewWindowRequest ask(BrowserControl& b, const std::string& url, bool gesture = false) {
        // The handlers write cancel and host into this request, and the returned copy carries
        // them.
        NewWindowRequest request;
        request.url = url;
        request.userGesture = gesture;
        b.NewWindow2.emit(request);
        return request;
    }
    Gtk::Label& counter() { return *dynamic_cast<Gtk::Label*>(findWidget(form(), "Label6")); }
    // The counter label's parent is the clickable box, and its visibility is what shows or hides
    // the counter.
    bool counterShown() { return counter().get_parent()->get_visible(); }
    BlockedPopupsDialog& dialog() { return *app_->windows().blockedPopups; }
    // The dialog's "Label2" holds the total line.
    std::string total() {
        return dynamic_cast<Gtk::Label*>(findWidget(dialog(), "Label2"))->get_text();
    }
};

TEST_F(Popups, ABlockInPaneThreeRecordsTheAskedAddressAndOpensNoWindow) {
    // The pane's location and its last navigation (a frame) are set so the test can tell which one
    // a line records.
    browser(3).location = "http://page3/";
    browser(3).BeforeNavigate2.emit("http://frame3/");
    const NewWindowRequest request = ask(browser(3), "http://popup/");
    EXPECT_TRUE(request.cancel);
    EXPECT_EQ(request.host, nullptr);
    EXPECT_TRUE(form().detachedWindows().empty());
    EXPECT_FALSE(form().taskbar().strip().get_visible());
    ASSERT_EQ(form().popupBlocker().lines().size(), 1u);
    const std::string line = form().popupBlocker().lines()[0];
    // The first 19 characters are followed by " - ", so 19 plus 3 gives 22, where the address
    // starts.
    EXPECT_EQ(line.substr(22), "http://popup/") << "the popup's own address, not the frame's";
    EXPECT_EQ(line.substr(19, 3), " - ");
    EXPECT_EQ(counter().get_text(), "[1 Blocked][view list...]");
    EXPECT_TRUE(counterShown());
    // The blink runs its 15 ticks and leaves the label transparent.
    EXPECT_TRUE(pumpUntil([&] { return !form().popupBlocker().blink().running(); }));
    // Extra time after the blink stops, before the label's class is checked.
    pump(150);
    EXPECT_FALSE(counter().get_style_context()->has_class("tp-opaque"));
    // Asking again right away gets nothing through either; a window without
    // an address of its own is listed under the pane's latest navigation.
    EXPECT_TRUE(ask(browser(3), "http://popup2/").cancel);
    EXPECT_TRUE(ask(browser(3), "").cancel);
    EXPECT_TRUE(form().detachedWindows().empty());
    ASSERT_EQ(form().popupBlocker().lines().size(), 3u);
    EXPECT_EQ(form().popupBlocker().lines()[1].substr(22), "http://popup2/");
    EXPECT_EQ(form().popupBlocker().lines()[2].substr(22), "http://frame3/");
    EXPECT_EQ(counter().get_text(), "[3 Blocked][view list...]");
}

TEST_F(Popups, ARequestFromTheUsersClickIsHostedInANewWindowThatLoadsNothingItself) {
    browser(2).location = "http://page2/";
    // Whatever the pane navigated last (a frame, unasked) does not matter.
    browser(2).BeforeNavigate2.emit("http://frame/");
    // With a user gesture the request goes through, and its host is the new window's browser.
    const NewWindowRequest request = ask(browser(2), "http://popup/", true);
    EXPECT_FALSE(request.cancel);
    ASSERT_EQ(form().detachedWindows().size(), 1u);
    DetachedWindow& w = *form().detachedWindows()[0];
    ASSERT_NE(w.pane(), nullptr);
    EXPECT_EQ(request.host, &w.pane()->browser());
    EXPECT_TRUE(dynamic_cast<FakeBrowser&>(w.pane()->browser()).navigations.empty())
        << "the engine loads the requested page; the window must not go elsewhere";
    // The new window's address box shows the asking pane's location, not its frame.
    EXPECT_EQ(w.pane()->addressBox().text(), "http://page2/");
    EXPECT_NE(form().taskbar().find(w.handle()), nullptr);
    EXPECT_TRUE(form().popupBlocker().lines().empty());
    // Nothing was blocked, so the counter keeps its start-up text.
    EXPECT_EQ(counter().get_text(), "[0 bloquedados][ver]");
}

TEST_F(Popups, ADetachedWindowsRequestsAreJudgedTheSameWay) {
    const WindowHandle h = form().OpenDetachedWindow("http://w/", "http://w/", "http://w/");
    auto& wb = dynamic_cast<FakeBrowser&>(form().detachedWindow(h)->pane()->browser());
    wb.location = "http://w/";
    wb.BeforeNavigate2.emit("http://w-frame/");
    // Pane 1's navigation must not leak into the window's lines.
    browser(1).BeforeNavigate2.emit("http://pane-frame/");
    EXPECT_TRUE(ask(wb, "http://ad/").cancel);
    // about:blank is listed like an empty address, under the window's own last navigation.
    EXPECT_TRUE(ask(wb, "about:blank").cancel);
    EXPECT_EQ(form().detachedWindows().size(), 1u);
    ASSERT_EQ(form().popupBlocker().lines().size(), 2u);
    EXPECT_EQ(form().popupBlocker().lines()[0].substr(22), "http://ad/");
    EXPECT_EQ(form().popupBlocker().lines()[1].substr(22), "http://w-frame/")
        << "the window's own navigation, not a pane's";
    // A gesture lets the window's request through and opens a second detached window.
    EXPECT_FALSE(ask(wb, "http://clicked/", true).cancel);
    EXPECT_EQ(form().detachedWindows().size(), 2u);
}

TEST_F(Popups, AWindowClosedWhileItsRequestOpensANewOneKeepsItsBrowserUntilAfter) {
    const WindowHandle h = form().OpenDetachedWindow("http://w/", "http://w/", "http://w/");
    auto& asking = dynamic_cast<FakeBrowser&>(form().detachedWindow(h)->pane()->browser());
    const int before = FakeBrowser::alive;
    // The user closes the asking window while the new one is being opened.
    Glib::signal_idle().connect_once([h] { WindowTable::sendMessage(h, WM_CLOSE); });
    // The close was queued on idle just above, so it arrives while the event loop runs during the
    // emit below.
    NewWindowRequest request;
    request.userGesture = true;
    asking.NewWindow2.emit(request);
    EXPECT_EQ(form().detachedWindow(h), nullptr) << "closed meanwhile";
    // before counts the asking browser; the new window adds one while the closed window's browser
    // is still held, so the count is before + 1, and once that browser is released it returns to
    // before.
    EXPECT_EQ(FakeBrowser::alive, before + 1) << "the asking browser outlives its request";
    ASSERT_NE(request.host, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return FakeBrowser::alive == before; }))
        << "and is released right after it";
    // Only the new window remains.
    EXPECT_EQ(form().detachedWindows().size(), 1u);
}

TEST_F(Popups, SwitchingOffAndOnKeepsTheCountAndBlockerOffLetsAllThrough) {
    // This first request is blocked, which makes the count 1.
    ask(browser(1), "http://f/");
    Gtk::Widget& blockerSwitch = *findWidget(form(), "NoPopup");
    ASSERT_TRUE(clickWidget(blockerSwitch));
    EXPECT_FALSE(form().popupBlockerOn());
    EXPECT_FALSE(counterShown());
    const NewWindowRequest request = ask(browser(1), "http://f2/");
    // With the blocker off the request passes and opens one window, and the list keeps its one
    // line.
    EXPECT_FALSE(request.cancel);
    EXPECT_EQ(form().detachedWindows().size(), 1u);
    EXPECT_EQ(form().popupBlocker().lines().size(), 1u);
    ASSERT_TRUE(clickWidget(blockerSwitch));
    // Switching back on shows the counter with the count it had, 1.
    EXPECT_TRUE(counterShown());
    EXPECT_EQ(counter().get_text(), "[1 Blocked][view list...]");
    // Screen readers hear the switch's state and the counter's text.
    auto name = [](Gtk::Widget& w) {
        AtkObject* a = gtk_widget_get_accessible(w.gobj());
        return std::make_pair(std::string(atk_object_get_name(a) ? atk_object_get_name(a) : ""),
                              atk_object_get_role(a));
    };
    EXPECT_EQ(name(*findWidget(form(), "NoPopup")),
              std::make_pair(std::string("Popup blocker: on"), ATK_ROLE_PUSH_BUTTON));
    EXPECT_EQ(name(*counter().get_parent()),
              std::make_pair(std::string("[1 Blocked][view list...]"), ATK_ROLE_PUSH_BUTTON));
}

TEST_F(Popups, DialogRefreshesClearsEvenWithTheBlockerOffAndNavigates) {
    // pump() lets the dialog show before its total is read.
    dialog().show();
    pump();
    EXPECT_EQ(total(), "Total popups windows blocked: 0");
    ask(browser(1), "http://one/");
    ask(browser(4), "http://two/");
    // Blocks in panes 1 and 4 reach the open dialog without a refresh.
    EXPECT_EQ(dialog().rowCount(), 2u) << "a block while the dialog is open shows at once";
    EXPECT_EQ(total(), "Total popups windows blocked: 2");

    // Navigate without a selection: the message, and no window.
    dialogs_.boxes.clear();
    // Button3 navigates to the selected line; with no selection it only shows the message.
    ASSERT_TRUE(clickWidget(*findWidget(dialog(), "Button3")));
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].text, "Please, select an URL from the list.");
    EXPECT_EQ(dialog().lastWindow(), nullptr);

    // With a selection: from the 23rd character, typed into a window of the dialog's own.
    dialog().list().get_selection()->select(Gtk::TreePath("1"));
    // Row 1 is the block from pane 4, so Button3 now opens a window for it.
    ASSERT_TRUE(clickWidget(*findWidget(dialog(), "Button3")));
    DetachedWindow* w = dialog().lastWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pane()->addressBox().text(), "http://two/");
    EXPECT_EQ(dynamic_cast<FakeBrowser&>(w->pane()->browser()).navigations,
              std::vector<std::string>{"http://two/"});
    // The address is recorded in the typed history, like text entered in a pane.
    EXPECT_TRUE(form().history().history().containsNoCase("http://two/"));
    EXPECT_EQ(form().taskbar().find(w->handle()), nullptr) << "no taskbar button";
    EXPECT_FALSE(w->get_skip_taskbar_hint()) << "reachable from the desktop's taskbar";

    form().togglePopupBlocker();  // off: the counter is hidden, but clearing still resets it
    // Button2 clears the lines, the rows, the total and the counter text even while the blocker is
    // off.
    ASSERT_TRUE(clickWidget(*findWidget(dialog(), "Button2")));
    EXPECT_TRUE(form().popupBlocker().lines().empty());
    EXPECT_EQ(dialog().rowCount(), 0u);
    EXPECT_EQ(total(), "Total popups windows blocked: 0");
    EXPECT_EQ(counter().get_text(), "[0 Blocked][view list...]");
    // Refresh after new blocks shows only the new list.
    form().togglePopupBlocker();
    ask(browser(1), "http://three/");
    // Button1 refreshes: after the clear, only the one new block is listed.
    ASSERT_TRUE(clickWidget(*findWidget(dialog(), "Button1")));
    EXPECT_EQ(dialog().rowCount(), 1u);
    dialog().hide();
}

TEST_F(Popups, CounterClickOpensTheDialogWithoutModality) {
    ask(browser(3), "http://popup/");
    ASSERT_TRUE(pumpUntil([&] { return counterShown(); }));
    // Cleared so that any modal show caused by the click would be seen.
    dialogs_.modalWindows.clear();
    ASSERT_TRUE(clickWidget(*counter().get_parent()));
    pump();
    EXPECT_TRUE(dialog().get_visible());
    EXPECT_FALSE(dialog().get_modal());
    EXPECT_TRUE(dialogs_.modalWindows.empty());
    EXPECT_EQ(dialog().get_title(), "-Zeredezu Tetrapane-  Blocked Popups");
    dialog().hide();
}

}  // namespace tp::test
