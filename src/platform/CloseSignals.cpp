#include "platform/CloseSignals.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "platform/Dialogs.h"
#include "platform/PendingWrites.h"

namespace tp {

namespace {

CloseOnSignal::Registration*& registration() {
    static CloseOnSignal::Registration* current = nullptr;
    return current;
}

// Message boxes while closing by signal: the text goes to the error stream
// and the box is answered as if closed (No for a question).
class UnattendedDialogs : public Dialogs {
  public:
    Answer messageBox(const std::string& text, const std::string& caption, Buttons buttons,
                      Icon) override {
        std::cerr << caption << ": " << text << std::endl;
        return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
    void showModal(Gtk::Window&) override {}
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

[[noreturn]] void endNow() {
    // Files still being written by worker threads (the typed history) are
    // finished first: _exit would cut them off and lose what they hold.
    finishPendingWrites();
    std::fflush(nullptr);
    // Not exit(): that would run the destructors of objects that the loops
    // still running below this handler are using.
    ::_exit(0);
}

gboolean onCloseSignal(gpointer) {
    CloseOnSignal::Registration* r = registration();
    if (!r) endNow();
    UnattendedDialogs unattended;
    Dialogs& previous = dialogs();
    setDialogs(&unattended);
    // Only the program's own loop runs when this handler is dispatched one
    // level deep from the outermost gtk_main; any other loop is a modal one.
    const bool atTopLevel = g_main_depth() == 1 && gtk_main_level() == 1;
    if (!atTopLevel) {
        r->save();
        endNow();
    }
    r->closeNormally();
    setDialogs(&previous);
    return G_SOURCE_CONTINUE;
}

}  // namespace

void installCloseSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(sig, onCloseSignal, nullptr);
}

CloseOnSignal::CloseOnSignal(std::function<void()> save, std::function<void()> closeNormally)
    : registration_(
          std::make_unique<Registration>(Registration{std::move(save), std::move(closeNormally)})) {
    registration() = registration_.get();
}

CloseOnSignal::~CloseOnSignal() {
    if (registration() == registration_.get()) registration() = nullptr;
}

}  // namespace tp
