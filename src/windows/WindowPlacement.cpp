#include "windows/WindowPlacement.h"

#include <algorithm>

namespace tp {

WindowSpot cascadeSpot(WindowSpot wanted, const std::vector<WindowSpot>& taken) {
    // Each step leaves one spot behind for good, so there are at most as
    // many steps as taken spots.
    for (std::size_t steps = 0; steps <= taken.size(); ++steps) {
        if (std::find(taken.begin(), taken.end(), wanted) == taken.end()) break;
        wanted.x += kCascadeStep;
        wanted.y += kCascadeStep;
    }
    return wanted;
}

}  // namespace tp
