#pragma once

#include <vector>

namespace tp {

// One control of the top bar's left-hand row: where a wide bar puts it and
// how wide it is.
struct BarSlot {
    int designX = 0;
    int width = 0;
};

// Left edges for the row's controls when they must all end by `limit`: the
// design places while they fit, else the controls close up from the right,
// never nearer each other than `gap`, so none covers another. A row that
// cannot fit even closed up starts at `start` and runs past the limit.
std::vector<int> closeUpRow(const std::vector<BarSlot>& row, int limit, int gap, int start);

// The least width the closed-up row needs, from `start`.
int closedUpWidth(const std::vector<BarSlot>& row, int gap, int start);

}  // namespace tp
