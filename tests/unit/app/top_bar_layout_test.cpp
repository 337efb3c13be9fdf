#include <gtest/gtest.h>

#include "app/TopBarLayout.h"

namespace tp {
namespace {

// Three controls: 20 wide at 100, 30 wide at 200, 40 wide at 300.
const std::vector<BarSlot> kRow = {{100, 20}, {200, 30}, {300, 40}};

TEST(TopBarLayout, ControlsCloseUpFromTheRightOnlyAsFarAsNeeded) {
    struct Case {
        int limit;
        std::vector<int> xs;
    } cases[] = {
        {1000, {100, 200, 300}},  // wide: the design places
        {340, {100, 200, 300}},   // exactly room
        {330, {100, 200, 290}},   // the last moves left
        {260, {100, 186, 220}},   // the last two close up, 4 apart
        {140, {42, 66, 100}},     // all three close up
        {98, {4, 28, 62}},        // too narrow: from the start, past the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        const std::vector<int> xs = closeUpRow(kRow, c.limit, 4, 4);
        EXPECT_EQ(xs, c.xs);
        for (std::size_t i = 1; i < xs.size(); ++i)
            EXPECT_GE(xs[i], xs[i - 1] + kRow[i - 1].width + 4) << "no control covers another";
    }
    EXPECT_EQ(closedUpWidth(kRow, 4, 4), 4 + 20 + 4 + 30 + 4 + 40);
}

}  // namespace
}  // namespace tp
