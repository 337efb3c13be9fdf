// The real message boxes (not the scripted ones of the other GUI tests).
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>

#include "platform/Dialogs.h"

namespace tp::test {

namespace {

Gtk::MessageDialog* shownMessageBox() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (auto* box = dynamic_cast<Gtk::MessageDialog*>(w); box && box->get_mapped()) return box;
    return nullptr;
}

}  // namespace

// GTK 3 draws no picture for a message type by itself: a question box must
// still show its warning sign, and a plain box none.
TEST(MessageBox, QuestionsShowTheWarningSign) {
    struct Case {
        Icon icon;
        const char* picture;  // icon name shown, "" for none
    } cases[] = {
        {Icon::Warning, "dialog-warning"}, {Icon::Error, "dialog-error"}, {Icon::None, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::string shown = "<no box>";
        bool visible = false;
        sigc::connection check = Glib::signal_timeout().connect(
            [&] {
                Gtk::MessageDialog* box = shownMessageBox();
                if (!box) return true;
                // Time for the box to be drawn, for a look at it.
                while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
                if (const char* shot = std::getenv("TP_MESSAGE_BOX_SHOT");
                    shot && c.icon == Icon::Warning)
                    (void)!std::system(("import -window root " + std::string(shot)).c_str());
                shown = "";
                if (auto* image = dynamic_cast<Gtk::Image*>(box->get_image())) {
                    shown = image->get_icon_name();
                    visible = image->get_mapped();
                }
                box->response(Gtk::RESPONSE_NO);
                return false;
            },
            50);
        EXPECT_EQ(dialogs().messageBox("Do you really want to delete?", "Confirmation",
                                       Buttons::YesNo, c.icon),
                  Answer::No);
        check.disconnect();
        EXPECT_EQ(shown.rfind(c.picture, 0), 0u) << shown;  // the -symbolic form counts too
        EXPECT_EQ(visible, *c.picture != '\0');
    }
}

}  // namespace tp::test
