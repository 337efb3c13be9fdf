/*
 * Tests for the four-pane layout. Each test writes settings that size the window so its pane area
 * has a known size, starts the program and waits for the area to reach it. It then moves the star
 * with synthetic pointer events or the form's star handlers, or presses view buttons. Finally it
 * checks the meeting point, its per-cent position and each pane's placed rectangle, which sits 8
 * pixels clear of the point and of the area's edges.
 */
#include "GuiFixture.h"
#include "PointerEvents.h"
#include "app/MainWindow.h"
#include "app/PaneArea.h"
#include "platform/ImageButton.h"
#include "platform/WidgetLookup.h"

namespace tp::test {

class Layout : public GuiTest {
  protected:
    // A main window whose pane area is `w` x `h` (the top bar takes 33).
    void startWithPaneArea(int w, int h) {
        // NoPopUp is not written here, unlike the keyboard tests' settings.
        writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=" + std::to_string(w) +
                      "\nHeight=" + std::to_string(h + 33) + "\n");
        startProgram();
        // Checking both sides of the area, not just the window width, also waits for the top bar
        // to take its 33.
        ASSERT_TRUE(pumpUntil([&] { return area().areaWidth() == w && area().areaHeight() == h; }))
            << area().areaWidth() << "x" << area().areaHeight();
        pump(30);
    }
    PaneArea& area() { return form().paneArea(); }
    Rect paneRect(int n) { return area().placed(form().pane(n).frame()); }
    Rect starRect() { return area().placed(form().star()); }
    // Where the pane really is on the screen, relative to the pane area.
    std::pair<int, int> shownAt(int n) {
        int x = -1, y = -1;
        form().pane(n).frame().translate_coordinates(area(), 0, 0, x, y);
        return {x, y};
    }
    ImageButton& button(const std::string& name) {
        return *dynamic_cast<ImageButton*>(findWidget(form(), name));
    }
};

TEST_F(Layout, StartsWithTheStarInTheMiddle) {
    startWithPaneArea(1000, 500);
    EXPECT_EQ(form().CenterX, 500);
    EXPECT_EQ(form().CenterY, 250);
    // With the point at 500,250, pane 1 is 500 - 16 = 484 wide and 250 - 16 = 234 high, and pane 4
    // starts at 500 + 8, 250 + 8.
    EXPECT_EQ(paneRect(1), (Rect{8, 8, 484, 234}));
    EXPECT_EQ(paneRect(4), (Rect{508, 258, 484, 234}));
    // The star is centred on the point: 500 - 89/2 = 456 and 250 - 90/2 = 205.
    EXPECT_EQ(starRect(), (Rect{456, 205, 89, 90}));
    EXPECT_EQ(shownAt(2), std::make_pair(508, 8));
    EXPECT_EQ(form().pane(2).frame().get_allocated_width(), 484);
}

TEST_F(Layout, DraggingTheStarMovesAllFourPanes) {
    startWithPaneArea(1000, 500);
    Gtk::Widget& star = form().star();
    ASSERT_TRUE(pressAt(star, 40, 45));
    EXPECT_TRUE(form().Dragging);
    EXPECT_TRUE(form().starPressed());
    // The point follows the grab point, to 500 - 250 = 250 and 250 + 50 = 300, which is 25% of
    // 1000 and 60% of 500.
    ASSERT_TRUE(moveTo(star, 40 - 250, 45 + 50));  // grab point moves 250 left, 50 down
    ASSERT_TRUE(releaseAt(star, 40 - 250, 45 + 50));
    EXPECT_FALSE(form().Dragging);
    EXPECT_FALSE(form().starPressed());
    EXPECT_EQ(form().CenterX, 250);
    EXPECT_EQ(form().CenterY, 300);
    EXPECT_EQ(form().CenterPctX, 25);
    EXPECT_EQ(form().CenterPctY, 60);
    EXPECT_EQ(paneRect(1), (Rect{8, 8, 234, 284}));
    // Pane 2 takes the rest of the width: 1000 - 250 - 16 = 734.
    EXPECT_EQ(paneRect(2), (Rect{258, 8, 734, 284}));
    EXPECT_EQ(paneRect(3), (Rect{8, 308, 234, 184}));
    EXPECT_EQ(starRect(), (Rect{206, 255, 89, 90}));
    pump(50);
    EXPECT_EQ(shownAt(4), std::make_pair(258, 308));

    // Widening the window keeps the per-cent position.
    form().resize(2000, 533);
    ASSERT_TRUE(pumpUntil([&] { return area().areaWidth() == 2000; }));
    EXPECT_EQ(form().CenterX, 500);
}

TEST_F(Layout, DraggingPastTheEdgesStopsThreePixelsIn) {
    startWithPaneArea(1000, 500);
    Gtk::Widget& star = form().star();
    struct Case {
        int dx, dy, x, y;
    } cases[] = {{-2000, 0, 3, 250}, {4000, 0, 997, 250}, {0, -900, 500, 3}, {0, 900, 500, 497}};
    for (const Case& c : cases) {
        // Recentring first makes each case start from 500,250.
        form().onStarDoubleClicked();
        sendButton(star, GDK_BUTTON_PRESS, 10, 10);  // cleared by the double click's flag
        sendButton(star, GDK_BUTTON_PRESS, 10, 10);
        sendMotion(star, 10 + c.dx, 10 + c.dy);
        sendButton(star, GDK_BUTTON_RELEASE, 0, 0);
        EXPECT_EQ(form().CenterX, c.x) << c.dx << "," << c.dy;
        EXPECT_EQ(form().CenterY, c.y) << c.dx << "," << c.dy;
    }
    // At the left edge pane 1 and 3 have no area at all, never a negative one.
    form().onStarDoubleClicked();
    sendButton(star, GDK_BUTTON_PRESS, 10, 10);
    sendButton(star, GDK_BUTTON_PRESS, 10, 10);
    sendMotion(star, -2000, -2000);
    // With the point at 3,3, 3 - 16 is below zero and is held at 0 in both directions.
    EXPECT_EQ(paneRect(1), (Rect{8, 8, 0, 0}));
    // The star may reach past the area's edge: 3 - 44 = -41.
    EXPECT_EQ(starRect().left, 3 - kStarWidth / 2);
}

TEST_F(Layout, PassingOverTheStarRecomputesThePercentWithTruncation) {
    startWithPaneArea(999, 500);
    // 999 / 2 truncates to 499.
    EXPECT_EQ(form().CenterX, 499);
    sendMotion(form().star(), 5, 5);
    EXPECT_FALSE(form().Dragging);
    // A plain motion without a press moves nothing, but 499 * 100 / 999 = 49.9 truncates to 49.
    EXPECT_EQ(form().CenterPctX, 49);
    EXPECT_EQ(form().CenterX, 499);
}

TEST_F(Layout, DoubleClickRecentresAndItsPressStartsNoDrag) {
    startWithPaneArea(1000, 500);
    Gtk::Widget& star = form().star();
    sendButton(star, GDK_BUTTON_PRESS, 40, 45);
    sendMotion(star, 40 - 100, 45);
    sendButton(star, GDK_BUTTON_RELEASE, 40 - 100, 45);
    ASSERT_EQ(form().CenterX, 400);
    // press, release, press, double click, release: as the toolkit reports one.
    sendButton(star, GDK_BUTTON_PRESS, 40, 45);
    sendButton(star, GDK_BUTTON_RELEASE, 40, 45);
    sendButton(star, GDK_BUTTON_PRESS, 40, 45);
    // The double click recentres to 500, and the press it pairs with must not start a drag, so the
    // later motion leaves the point there.
    sendButton(star, GDK_2BUTTON_PRESS, 40, 45);
    EXPECT_FALSE(form().Dragging);
    EXPECT_FALSE(form().IgnoreNextPress) << "the double click's own press used the flag";
    sendMotion(star, 40 + 300, 45);
    sendButton(star, GDK_BUTTON_RELEASE, 40 + 300, 45);
    EXPECT_EQ(form().CenterX, 500);
    EXPECT_EQ(form().CenterPctX, 50);
    EXPECT_FALSE(form().starPressed());
    // The next press drags again.
    sendButton(star, GDK_BUTTON_PRESS, 40, 45);
    EXPECT_TRUE(form().Dragging);
}

TEST_F(Layout, MaximiseAndShowFourKeepThePercentPosition) {
    startWithPaneArea(1000, 500);
    form().onStarPressed(44, 45);
    // The grab point moves 200 right and 100 up, to 700,150, or 70% across.
    form().onStarMoved(44 + 200, 45 - 100);
    form().onStarReleased();
    ASSERT_EQ(form().CenterPctX, 70);

    ImageButton& bt3 = button("bt3");
    bt3.press();
    bt3.release();
    EXPECT_EQ(form().ViewState, 3);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(form().pane(n).frame().get_visible(), n == 3) << n;
    EXPECT_FALSE(form().star().get_visible());
    // A maximised pane fills the whole area, with no margins.
    EXPECT_EQ(paneRect(3), (Rect{0, 0, 1000, 500}));
    for (const char* to : {"to1", "to2", "to3", "to4"}) EXPECT_TRUE(button(to).get_visible()) << to;

    // Maximising another pane switches directly.
    button("bn1").release();
    EXPECT_EQ(form().ViewState, 1);
    EXPECT_FALSE(form().pane(3).frame().get_visible());
    EXPECT_EQ(paneRect(1), (Rect{0, 0, 1000, 500}));

    button("to3").release();
    EXPECT_EQ(form().ViewState, 1234);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(form().pane(n).frame().get_visible());
    EXPECT_TRUE(form().star().get_visible());
    EXPECT_FALSE(button("to2").get_visible());
    EXPECT_EQ(form().CenterX, 700);
    // The per-cent position survives maximising: 70% of 1000 is 700, and 700 - 16 = 684.
    EXPECT_EQ(paneRect(1), (Rect{8, 8, 684, form().CenterY - 16}));
}

TEST_F(Layout, ResizeWhileMaximisedKeepsThePaneFilling) {
    startWithPaneArea(1000, 500);
    button("bt2").release();
    form().resize(1200, 633);
    ASSERT_TRUE(pumpUntil([&] { return area().areaWidth() == 1200; }));
    pump(30);
    EXPECT_EQ(paneRect(2), (Rect{0, 0, 1200, 600}));
    int boxWidth = 0, boxHeight = 0;
    form().pane(2).addressBox().get_size_request(boxWidth, boxHeight);
    // The address box follows the toolbar's new width after the resize, 40 pixels short of it.
    EXPECT_EQ(boxWidth, form().pane(2).toolbar().get_allocated_width() - 40);
    // The four panes come back for the new size.
    button("bt1234").release();
    // The per-cent position, still 50%, of the new 1200-wide area.
    EXPECT_EQ(form().CenterX, 600);
}

TEST_F(Layout, ButtonsMoveDownWhilePressed) {
    startWithPaneArea(1000, 500);
    ImageButton& b = button("bt4");
    ASSERT_TRUE(pressAt(b, 3, 3));
    EXPECT_TRUE(b.isPressed());
    // The command waits for the release, so a press alone changes no view.
    EXPECT_EQ(form().ViewState, 1234) << "nothing happens before the release";
    ASSERT_TRUE(releaseAt(b, 3, 3));
    EXPECT_FALSE(b.isPressed());
    EXPECT_EQ(form().ViewState, 4);
    // Any mouse button runs the command.
    ASSERT_TRUE(clickAt(button("bt1234"), 3, 3, 3));
    EXPECT_EQ(form().ViewState, 1234);
}

}  // namespace tp::test
