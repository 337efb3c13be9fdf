/*
 * Checks that cascadeSpot moves a new window 24 pixels right and down for as long as an open
 * window stands exactly on its spot. A near miss does not count, the order of the taken list does
 * not matter, a free gap ends the walk, and a duplicate changes nothing.
 */
#include <gtest/gtest.h>

#include "windows/WindowPlacement.h"

namespace tp {
namespace {

TEST(WindowPlacement, ANewWindowStepsOffEveryWindowStandingWhereItWouldOpen) {
    const struct {
        const char* name;
        std::vector<WindowSpot> taken;
        WindowSpot spot;
    } cases[] = {
        {"nothing there", {}, {100, 50}},
        {"another window elsewhere", {{101, 50}, {0, 0}}, {100, 50}},
        {"one exactly there", {{100, 50}}, {124, 74}},
        {"a cascade of three", {{124, 74}, {100, 50}, {148, 98}}, {172, 122}},
        {"a gap in the cascade is taken", {{100, 50}, {148, 98}}, {124, 74}},
        {"the same spot twice", {{100, 50}, {100, 50}}, {124, 74}},
    };
    for (const auto& c : cases) EXPECT_EQ(cascadeSpot({100, 50}, c.taken), c.spot) << c.name;
}

}  // namespace
}  // namespace tp
