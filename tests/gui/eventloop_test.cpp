/*
 * Checks the program's event loop: its message hook drops right-button double clicks while single
 * right presses and left double clicks reach the widget. An exception thrown in a signal handler
 * ends up in a message box, and the main window stays up. queueButton posts synthetic button
 * events on the real queue so that they pass the hook as user input does.
 */
#include "platform/EventLoop.h"

#include "GuiFixture.h"
#include "app/MainWindow.h"

namespace tp::test {

class EventLoop : public GuiTest {
  protected:
    void SetUp() override { writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\n"); }

    // Puts a button event on the queue, so that it takes the way real input
    // takes: through the message hook, then to the widget.
    static void queueButton(Gtk::Widget& w, GdkEventType type, guint button) {
        GdkEvent* e = gdk_event_new(type);
        // gdk_event_free drops the event's reference to the window, so an extra reference is taken
        // for the event to own.
        e->button.window = GDK_WINDOW(g_object_ref(w.get_window()->gobj()));
        e->button.x = 5;
        e->button.y = 5;
        e->button.button = button;
        e->button.time = GDK_CURRENT_TIME;
        gdk_event_set_device(
            e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
        gdk_event_put(e);
        gdk_event_free(e);
    }
};

TEST_F(EventLoop, HookDropsOnlyTheRightButtonDoubleClick) {
    startProgram();
    Gtk::Widget& view = browser(2).widget();
    view.add_events(Gdk::BUTTON_PRESS_MASK);
    std::vector<std::pair<int, guint>> seen;
    // Returning true stops further handlers, so the view's own reaction to the clicks stays out of
    // the test.
    auto c = view.signal_button_press_event().connect([&](GdkEventButton* e) {
        seen.emplace_back(e->type, e->button);
        return true;
    });
    queueButton(view, GDK_BUTTON_PRESS, 3);
    queueButton(view, GDK_2BUTTON_PRESS, 3);
    queueButton(view, GDK_2BUTTON_PRESS, 1);
    pump(100);
    c.disconnect();
    // Of the three events queued, only the right double click is missing.
    EXPECT_EQ(seen,
              (std::vector<std::pair<int, guint>>{{GDK_BUTTON_PRESS, 3}, {GDK_2BUTTON_PRESS, 1}}));
}

TEST_F(EventLoop, AnExceptionInAHandlerIsShownAndTheProgramGoesOn) {
    startProgram();
    Gtk::Button button("throws");
    button.signal_clicked().connect([] { throw std::runtime_error("Something went wrong"); });
    button.clicked();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].text, "Something went wrong");
    EXPECT_EQ(dialogs_.boxes[0].caption, "ZeredezuTetrapane");
    EXPECT_TRUE(form().get_visible());
}

}  // namespace tp::test
