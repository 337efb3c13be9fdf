// Pop-ups of the program's own (a button's tooltip, the address list) cover
// part of a page for a while; once they close, the page must show again where
// they were, not the window's background.
#include <gtest/gtest.h>

#include <fstream>

#include "InstalledProgram.h"
#include "Pointer.h"
#include "Screen.h"
#include "TestHttpServer.h"

namespace tp::test {

namespace {

constexpr std::uint32_t kPageColour = 0xff0000;

// Where a screenshot differs from the page colour inside `page`.
Screenshot::Box coveredPart(const Screenshot& shot, const Screenshot::Box& page) {
    Screenshot::Box b{page.right + 1, page.bottom + 1, -1, -1, 0};
    for (int y = page.top; y <= page.bottom; ++y)
        for (int x = page.left; x <= page.right; ++x)
            if (shot.rgb(x, y) != kPageColour) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
                ++b.pixels;
            }
    return b;
}

class Repaint : public ::testing::Test {
  protected:
    void SetUp() override {
        server.add("/red", {colourPage("red", "#ff0000")});
        std::string settings =
            "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n";
        for (int n = 1; n <= 4; ++n)
            settings += "URLinicio" + std::to_string(n) + "=" + server.url("/red") + "\n";
        program.writeSettings(settings);
        // The address list opens only when there is a typed address to list;
        // it is as tall as its entries, and six reach down over the page.
        program.setWorkingDirectory(program.folder());
        std::ofstream(program.folder() / "kTroVZ.pdi")
            << "http://127.0.0.1/typed1\r\nhttp://127.0.0.1/typed2\r\nhttp://127.0.0.1/typed3\r\n"
               "http://127.0.0.1/typed4\r\nhttp://127.0.0.1/typed5\r\nhttp://127.0.0.1/typed6\r\n";
        program.start();
        // Pane 1's page: the red area of the top left quarter.
        ASSERT_TRUE(waitFor(
            [&] {
                Screenshot shot;
                Screenshot::Box all = shot.find(kPageColour);
                if (all.pixels < 4 * 200 * 100) return false;
                // Pane 1's toolbar is a pixel taller than pane 2's, so its
                // page starts lower than the topmost red pixel.
                page = all;
                while (page.top < all.bottom && shot.rgb(page.left, page.top) != kPageColour)
                    ++page.top;
                // Pane 1 (top left) must be there, not only pane 3 below it.
                if (page.top - all.top > 2) return false;
                page.right = page.left;
                page.bottom = page.top;
                while (page.right + 1 < shot.width() &&
                       shot.rgb(page.right + 1, page.top) == kPageColour)
                    ++page.right;
                while (page.bottom + 1 < shot.height() &&
                       shot.rgb(page.left, page.bottom + 1) == kPageColour)
                    ++page.bottom;
                // Pane 1 has pane 3 below it; a page found with nothing red
                // below is pane 3's, while panes 1 and 2 are still loading.
                if (all.bottom - page.bottom < 150) return false;
                // The star at the panes' meeting point covers the page's
                // bottom right corner; the checks keep away from it.
                page.right -= 80;
                page.bottom -= 80;
                return coveredPart(shot, page).pixels == 0;
            },
            30000))
            << "the pages did not appear";
    }

    // Waits for something to cover part of pane 1's page, then for it to go
    // after `close` ran; fails when the covered part does not turn back into
    // the page.
    template <typename Open, typename Close>
    void expectPageBackAfter(const char* what, Open open, Close close) {
        Screenshot::Box covered;
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            open();
            shown = waitFor(
                [&] {
                    covered = coveredPart(Screenshot(), page);
                    return covered.pixels > 100;
                },
                3000);
        }
        // Let it stay a moment, as a user's would.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!shown) Screenshot().save("/tmp/tetrapane-e2e-repaint.png");
        ASSERT_TRUE(shown) << what << " did not show over pane 1's page at " << page.left << ","
                           << page.top << " to " << page.right << "," << page.bottom;
        close();
        // A ghost never goes away by itself, so a generous wait costs nothing
        // when the program is right and spares a loaded machine a false alarm.
        const bool back =
            waitFor([&] { return coveredPart(Screenshot(), page).pixels == 0; }, 10000);
        if (!back) Screenshot().save("/tmp/tetrapane-e2e-repaint.png");
        EXPECT_TRUE(back) << what << " left " << coveredPart(Screenshot(), page).pixels
                          << " pixels of pane 1's page unpainted (covered area " << covered.left
                          << "," << covered.top << " to " << covered.right << "," << covered.bottom
                          << ")";
    }

    TestHttpServer server;
    InstalledProgram program;
    Screenshot::Box page;
    Pointer pointer;
};

}  // namespace

TEST_F(Repaint, PageShowsAgainWhereTheAddressListWas) {
    // The list's drop-down button sits at the right end of the address box,
    // in the toolbar's first row above the page.
    const int x = page.right + 80 - 27, y = page.top - 42;
    expectPageBackAfter(
        "the address list",
        [&] {
            pointer.moveTo(x, y);
            pointer.moveTo(x + 1, y);
            pointer.button(true);
            pointer.button(false);
        },
        [&] {
            // A click on another page takes the keyboard and so closes the
            // list; this one lands on the page of the pane below, inside the
            // window whichever top pane's page was found.
            pointer.moveTo(page.left + 40, page.bottom + 80 + 150);
            pointer.button(true);
            pointer.button(false);
        });
}

TEST_F(Repaint, PageShowsAgainWhereATooltipWas) {
    // The find button of pane 1, in the toolbar's second row; the pointer
    // keeps moving a little so the toolkit notices it resting there.
    const int x = page.left + 315, y = page.top - 13;
    expectPageBackAfter(
        "the tooltip",
        [&] {
            pointer.moveTo(x - 1, y);
            pointer.moveTo(x, y);
        },
        [&] { pointer.moveTo(page.left + 20, page.bottom - 20); });
}

}  // namespace tp::test
