/*
 * Pure arithmetic for the four-pane layout and for turning per-cent positions of the meeting point
 * into pixels and back.
 */
#include "app/PaneLayout.h"

#include <algorithm>

namespace tp {

FourPaneLayout layoutFourPanes(int w, int h, int x, int y) {
    auto rect = [](int left, int top, int width, int height) {
        return Rect{left, top, std::max(width, 0), std::max(height, 0)};
    };
    FourPaneLayout l;
    // Example: w=800, h=600, x=400, y=300 puts pane 0 at (8,8) as 384x284, pane 3 at (408,308) as
    // 384x284, and the star at (356,255).
    l.panes[0] = rect(8, 8, x - 16, y - 16);
    l.panes[1] = rect(x + 8, 8, w - x - 16, y - 16);
    l.panes[2] = rect(8, y + 8, x - 16, h - y - 16);
    l.panes[3] = rect(x + 8, y + 8, w - x - 16, h - y - 16);
    l.star = Rect{x - kStarWidth / 2, y - kStarHeight / 2, kStarWidth, kStarHeight};
    return l;
}

int pointFromPercent(int extent, int percent) { return extent * percent / 100; }

// An extent of zero or less gives 50, the centre, instead of dividing by zero.
int percentFromPoint(int point, int extent) { return extent > 0 ? point * 100 / extent : 50; }

int centredStarEdge(int extent, int starExtent) { return extent / 2 - starExtent / 2; }

}  // namespace tp
