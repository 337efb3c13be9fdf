// End-to-end tests look at the real screen, so the toolkit is set up first.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    gtk_init(nullptr, nullptr);
    return RUN_ALL_TESTS();
}
