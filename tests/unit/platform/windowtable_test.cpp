/*
 * Checks that the window table gives out distinct nonzero handles and runs a window's handler
 * before sendMessage returns. It also checks that messages to a removed or zero handle are
 * dropped, that a handle is never handed out again, and that a handler can remove its own window
 * while handling a message.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/WindowTable.h"

using tp::WindowTable;

TEST(WindowTable, MessagesReachTheirWindowSynchronouslyAndUnknownHandlesAreIgnored) {
    std::vector<std::pair<int, unsigned>> got;
    auto a = WindowTable::add([&](unsigned m) { got.emplace_back(1, m); });
    auto b = WindowTable::add([&](unsigned m) { got.emplace_back(2, m); });
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    WindowTable::sendMessage(b, tp::WM_WINDOW_MAXIMIZE);
    WindowTable::sendMessage(a, tp::WM_HISTORY_CLEAR);
    // The expected pairs fix both the order of delivery and the numeric values the two message
    // constants must have.
    EXPECT_EQ(got, (std::vector<std::pair<int, unsigned>>{{2, 0x8014}, {1, 0x8046}}));

    WindowTable::remove(a);
    EXPECT_FALSE(WindowTable::exists(a));
    WindowTable::sendMessage(a, tp::WM_CLOSE);
    WindowTable::sendMessage(0, tp::WM_CLOSE);
    EXPECT_EQ(got.size(), 2u);
    auto c = WindowTable::add([](unsigned) {});
    EXPECT_NE(c, a) << "a handle is never reused";

    // A window may take itself out of the table while it handles a message.
    {
        tp::WindowHandle self = 0;
        self = WindowTable::add([&](unsigned) { WindowTable::remove(self); });
        WindowTable::sendMessage(self, tp::WM_CLOSE);
        EXPECT_FALSE(WindowTable::exists(self));
    }
    WindowTable::remove(b);
    WindowTable::remove(c);
}
