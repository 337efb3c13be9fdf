/*
 * Fixture support for GUI tests: ScriptedDialogs records every message box and modal showing and
 * answers from a queue. GuiTest gives each test a fresh temporary folder as working directory,
 * installs the scripted dialogs and starts the Application with the fake browser factory. The test
 * itself drives the GLib main loop with pump and pumpUntil. The send helpers hand an event
 * straight to one widget through gtk_widget_event, and openListView searches every toplevel for a
 * list window's tree view.
 */
#include "GuiFixture.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "app/MainWindow.h"
#include "platform/EventLoop.h"

namespace tp::test {

Answer ScriptedDialogs::messageBox(const std::string& text, const std::string& caption,
                                   Buttons buttons, Icon icon) {
    boxes.push_back({text, caption, buttons, icon});
    if (!answers.empty()) {
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // With the queue empty, Yes/No boxes get No and every other kind gets Ok.
    return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
}

void ScriptedDialogs::showModal(Gtk::Window& window) {
    modalWindows.push_back(window.get_name());
    bool mainVisible = false;
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (w->get_name() == "Form1" && w->get_mapped()) mainVisible = true;
    mainWindowVisibleAtModal.push_back(mainVisible);
    window.show();
    // With no callback set, the window is hidden again at once and showModal returns immediately.
    if (whileModal) whileModal(window);
    window.hide();
}

std::optional<std::string> ScriptedDialogs::chooseSaveFile(const std::string&, const std::string&) {
    return saveFile;
}

GuiTest::GuiTest() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tp-gui-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which is why it needs the string's writable buffer.
    folder_ = ::mkdtemp(tmpl.data());
    // The typed history lives in the working folder; keep it in ours.
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    setDialogs(&dialogs_);
}

GuiTest::~GuiTest() {
    // The application goes first and its pending work is pumped while the scripted dialogs are
    // still installed; they are unset only afterwards.
    app_.reset();
    pump(10);
    setDialogs(nullptr);
    std::filesystem::current_path(previousFolder_);
    // The old working folder is restored first, so the folder being removed is no longer current.
    std::filesystem::remove_all(folder_);
}

void GuiTest::writeSettings(const std::string& content) {
    // Binary mode writes line ends exactly as given, so "\r\n" stays two bytes.
    std::ofstream(settingsFile(), std::ios::binary) << content;
}

std::string GuiTest::readSettings() const {
    std::ifstream in(settingsFile(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void GuiTest::startProgram() {
    app_ = std::make_unique<Application>(Paths(programFolder()), browserFactory());
    app_->start();
    // Waits up to the default 3000 ms for the main window to be mapped, then 50 ms more for the
    // work its showing queued.
    pumpUntil([this] { return form().get_mapped(); });
    pump(50);
}

void GuiTest::closeMainWindow() {
    // Gtk::Window::close emits delete-event as the window manager's close button would.
    form().close();
    pumpUntil([this] { return !form().get_visible(); });
}

MainWindow& GuiTest::form() { return *app_->windows().main; }

bool GuiTest::pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    // GLib's monotonic time is in microseconds: 3000 ms puts end 3,000,000 µs ahead.
    const gint64 end = g_get_monotonic_time() + gint64{timeoutMs} * 1000;
    while (!done()) {
        if (g_get_monotonic_time() > end) return false;
        g_main_context_iteration(nullptr, FALSE);
        // Sleeps 1 ms only when nothing is pending, so waiting on a timer does not spin the CPU.
        if (!g_main_context_pending(nullptr)) g_usleep(1000);
    }
    return true;
}

void GuiTest::pump(int milliseconds) {
    const gint64 end = g_get_monotonic_time() + gint64{milliseconds} * 1000;
    // Unlike pumpUntil this always runs the whole time, draining all pending events between 1 ms
    // sleeps.
    while (g_get_monotonic_time() < end) {
        while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
}

}  // namespace tp::test

namespace tp::test {

void sendKey(Gtk::Widget& w, guint keyval, GdkEventType type) {
    GdkEvent* e = gdk_event_new(type);
    // The event names the toplevel's GdkWindow even though it is handed to w.
    e->key.window = GDK_WINDOW(g_object_ref(w.get_toplevel()->get_window()->gobj()));
    e->key.keyval = keyval;
    e->key.time = GDK_CURRENT_TIME;
    gdk_event_set_device(
        e, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    // Goes to w's own event signals only, not through focus routing or key bindings of the window.
    gtk_widget_event(w.gobj(), e);
    gdk_event_free(e);
}

void sendButton(Gtk::Widget& w, GdkEventType type, int x, int y, guint button) {
    GdkEvent* e = gdk_event_new(type);
    // x and y are read as coordinates in w's GdkWindow; no root coordinates or time are set.
    e->button.window = GDK_WINDOW(g_object_ref(w.get_window()->gobj()));
    e->button.x = x;
    e->button.y = y;
    e->button.button = button;
    gdk_event_set_device(
        e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(w.gobj(), e);
    gdk_event_free(e);
}

void sendMotion(Gtk::Widget& w, int x, int y) {
    GdkEvent* e = gdk_event_new(GDK_MOTION_NOTIFY);
    e->motion.window = GDK_WINDOW(g_object_ref(w.get_window()->gobj()));
    e->motion.x = x;
    e->motion.y = y;
    gdk_event_set_device(
        e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(w.gobj(), e);
    gdk_event_free(e);
}

Gtk::TreeView* openListView(const std::string& boxName) {
    Gtk::TreeView* view = nullptr;
    std::function<void(Gtk::Widget&)> look = [&](Gtk::Widget& w) {
        // The search is depth-first and keeps the last tree view it meets.
        if (auto* v = dynamic_cast<Gtk::TreeView*>(&w)) view = v;
        if (auto* c = dynamic_cast<Gtk::Container*>(&w))
            for (Gtk::Widget* child : c->get_children()) look(*child);
    };
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
        if (w->get_name() == boxName + "List") look(*w);
    return view;
}

}  // namespace tp::test
