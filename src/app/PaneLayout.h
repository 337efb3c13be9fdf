#pragma once

#include <array>

namespace tp {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

inline constexpr int kStarWidth = 89;
inline constexpr int kStarHeight = 90;

// Where the four panes and the star go in a pane area of `width` x `height`
// with the panes meeting at (x, y): an 8-pixel margin to the area's edges, a
// 16-pixel gap centred on the meeting point, the star centred on it (halves
// rounded toward zero). A pane squeezed below nothing gets no area.
struct FourPaneLayout {
    std::array<Rect, 4> panes;
    Rect star;
};
FourPaneLayout layoutFourPanes(int width, int height, int x, int y);

// The meeting point for a per-cent position (integer division, toward zero).
int pointFromPercent(int extent, int percent);
int percentFromPoint(int point, int extent);

// The star centred in an area (its left/top edge) and the centre that gives.
int centredStarEdge(int extent, int starExtent);

}  // namespace tp
