// The real program, installed into a temporary folder, against pages served
// on 127.0.0.1.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "InstalledProgram.h"
#include "Pointer.h"
#include "Screen.h"
#include "TestHttpServer.h"

namespace fs = std::filesystem;

namespace tp::test {

namespace {

struct Colour {
    const char* path;
    const char* css;
    std::uint32_t rgb;
};
const Colour colours[] = {{"/red", "#ff0000", 0xff0000},
                          {"/green", "#00ff00", 0x00ff00},
                          {"/blue", "#0000ff", 0x0000ff},
                          {"/yellow", "#ffff00", 0xffff00}};

// The program started on four pages of one colour each.
class FourColours : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const Colour& c : colours) server.add(c.path, {colourPage(c.path, c.css)});
        std::string settings =
            "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n";
        for (int n = 1; n <= 4; ++n)
            settings +=
                "URLinicio" + std::to_string(n) + "=" + server.url(colours[n - 1].path) + "\n";
        program.writeSettings(settings);
        program.start();
    }

    // Waits until every page shows; `boxes` then holds where each colour is.
    bool waitForPages(int minWidth = 100, int timeoutMs = 30000) {
        const bool shown = waitFor(
            [&] {
                Screenshot shot;
                for (int i = 0; i < 4; ++i) {
                    boxes[i] = shot.find(colours[i].rgb);
                    if (boxes[i].pixels < long(minWidth) * 100) return false;
                }
                return true;
            },
            timeoutMs);
        if (!shown) Screenshot().save("/tmp/tetrapane-e2e-failure.png");
        return shown;
    }

    TestHttpServer server;
    InstalledProgram program;
    Screenshot::Box boxes[4];
};

}  // namespace

TEST_F(FourColours, PagesRenderInTheirPanesAndSigtermWritesTheSettings) {
    ASSERT_TRUE(waitForPages()) << "the four pages did not all appear";
    // Pane 1 top left, 2 top right, 3 bottom left, 4 bottom right.
    EXPECT_LT(boxes[0].right, boxes[1].left);
    EXPECT_LT(boxes[2].right, boxes[3].left);
    EXPECT_LT(boxes[0].bottom, boxes[2].top);
    EXPECT_LT(boxes[1].bottom, boxes[3].top);
    for (const Colour& c : colours) EXPECT_EQ(server.count(c.path), 1) << c.path;

    EXPECT_EQ(program.stop(SIGTERM), 0);
    const std::string written = program.readSettings();
    EXPECT_NE(written.find("MostrarVentanaAyuda=0"), std::string::npos) << written;
    EXPECT_NE(written.find("Width=1000"), std::string::npos) << written;
    EXPECT_NE(written.find("URLinicio2=" + server.url("/green")), std::string::npos) << written;
}

TEST_F(FourColours, DraggingTheStarMovesThePaneBoundaries) {
    ASSERT_TRUE(waitForPages());
    const Screenshot::Box before[4] = {boxes[0], boxes[1], boxes[2], boxes[3]};
    // The star sits where the panes meet: between the pages across, and
    // below pane 1's status strip (17 pixels) and its 8-pixel margin.
    const int starX = (before[0].right + before[1].left) / 2;
    const int starY = before[0].bottom + 26;
    Pointer pointer;
    pointer.moveTo(starX, starY);
    pointer.button(true);
    for (int step = 1; step <= 10; ++step) pointer.moveTo(starX - 20 * step, starY + 10 * step);
    pointer.button(false);

    // The pages take their new size once the drag has ended; wait until two
    // looks in a row agree.
    int previousRight = -1, previousBottom = -1;
    ASSERT_TRUE(waitFor(
        [&] {
            Screenshot shot;
            for (int i = 0; i < 4; ++i) boxes[i] = shot.find(colours[i].rgb);
            const bool settled =
                boxes[0].right == previousRight && boxes[0].bottom == previousBottom;
            previousRight = boxes[0].right;
            previousBottom = boxes[0].bottom;
            return settled && boxes[0].right < before[0].right - 150;
        },
        10000))
        << "pane 1 did not shrink";
    Screenshot().save("/tmp/tetrapane-e2e-after-drag.png");
    EXPECT_NEAR(boxes[0].right, before[0].right - 200, 3);
    EXPECT_NEAR(boxes[1].left, before[1].left - 200, 3);
    EXPECT_NEAR(boxes[0].bottom, before[0].bottom + 100, 3);
    EXPECT_NEAR(boxes[2].top, before[2].top + 100, 3);
    EXPECT_NEAR(boxes[3].left, before[3].left - 200, 3);
    EXPECT_NEAR(boxes[3].top, before[3].top + 100, 3);
}

// Whether a pixel of `colour` lies within a few pixels outside the page's
// left and right edges, halfway down: where a frame round its pane is drawn.
bool framed(const Screenshot& shot, const Screenshot::Box& page, std::uint32_t colour) {
    const int y = (page.top + page.bottom) / 2;
    bool left = false, right = false;
    for (int d = 1; d <= 8; ++d) {
        left = left || shot.rgb(page.left - d, y) == colour;
        right = right || shot.rgb(page.right + d, y) == colour;
    }
    return left && right;
}

TEST_F(FourColours, TheFrameShowsWhichPaneHasTheKeyboardAndMovesWithAlt3) {
    ASSERT_TRUE(waitForPages());
    // The theme's selection colour (the default theme's, under Xvfb).
    constexpr std::uint32_t kSelection = 0x3584e4;
    // Pane 1's page has the keyboard from the start.
    ASSERT_TRUE(waitFor([&] { return framed(Screenshot(), boxes[0], kSelection); }, 10000))
        << "no frame round pane 1";
    {
        Screenshot shot;
        for (int i : {1, 2, 3})
            EXPECT_FALSE(framed(shot, boxes[i], kSelection)) << "pane " << i + 1;
    }
    Pointer keyboard;
    keyboard.key(XK_Alt_L, true);
    keyboard.key(XK_3, true);
    keyboard.key(XK_3, false);
    keyboard.key(XK_Alt_L, false);
    ASSERT_TRUE(waitFor([&] { return framed(Screenshot(), boxes[2], kSelection); }, 10000))
        << "no frame round pane 3 after Alt+3";
    Screenshot shot;
    shot.save("/tmp/tetrapane-e2e-focus-frame.png");
    for (int i : {0, 1, 3}) EXPECT_FALSE(framed(shot, boxes[i], kSelection)) << "pane " << i + 1;
}

}  // namespace tp::test
