#include "app/TopBarLayout.h"

#include <algorithm>

namespace tp {

std::vector<int> closeUpRow(const std::vector<BarSlot>& row, int limit, int gap, int start) {
    std::vector<int> xs(row.size());
    // From the right: each control as far right as its design place and the
    // one after it allow.
    int end = limit;
    for (std::size_t i = row.size(); i-- > 0;) {
        xs[i] = std::min(row[i].designX, end - row[i].width);
        end = xs[i] - gap;
    }
    // From the left: nothing before `start` nor on top of the one before.
    int next = start;
    for (std::size_t i = 0; i < row.size(); ++i) {
        xs[i] = std::max(xs[i], next);
        next = xs[i] + row[i].width + gap;
    }
    return xs;
}

int closedUpWidth(const std::vector<BarSlot>& row, int gap, int start) {
    int width = start;
    for (std::size_t i = 0; i < row.size(); ++i) width += row[i].width + (i ? gap : 0);
    return width;
}

}  // namespace tp
