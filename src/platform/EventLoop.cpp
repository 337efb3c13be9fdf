/*
 * Sends each GDK event to one shared hook slot before GTK's own dispatch, and shows exceptions
 * that escape handlers in an error box. installEventLoopFilters connects both and must run once;
 * installMessageHook may replace the hook at any time.
 */
#include "platform/EventLoop.h"

#include <gtk/gtk.h>
#include <gtkmm.h>

#include <exception>

#include "platform/Dialogs.h"

namespace tp {

namespace {

MessageHook& hookSlot() {
    static MessageHook slot;
    return slot;
}

void filterEvent(GdkEvent* event, gpointer) {
    // Copy the hook: a hook may install another one while it runs.
    if (MessageHook hook = hookSlot(); hook && hook(event)) return;
    gtk_main_do_event(event);
}

void reportException() {
    try {
        // Rethrows the active exception so a catch clause picks its message; an unknown type gives
        // an empty text.
        throw;
    } catch (const Glib::Error& e) {
        showErrorBox(e.what());
    } catch (const std::exception& e) {
        showErrorBox(e.what());
    } catch (...) {
        showErrorBox("");
    }
}

}  // namespace

void processMessages() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void installMessageHook(MessageHook hook) { hookSlot() = std::move(hook); }

void installEventLoopFilters() {
    gdk_event_handler_set(filterEvent, nullptr, nullptr);
    Glib::add_exception_handler(sigc::ptr_fun(reportException));
}

}  // namespace tp
