// Entry point of the GUI test programs: the toolkit needs initialising once,
// with the program's own event filters, before any window is made.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "app/Application.h"
#include "platform/EventLoop.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does it to register them) needs no display.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    int gtkArgc = 1;
    Gtk::Main kit(gtkArgc, argv);
    tp::installEventLoopFilters();
    tp::installStyleSheet();
    return RUN_ALL_TESTS();
}
