#pragma once

#include <functional>
#include <memory>

namespace tp {

// How the program ends when the system asks it to: SIGTERM (a desktop logout,
// `kill`), SIGINT (Ctrl+C) and SIGHUP (its terminal went away).
//
// Call installCloseSignals() before the first window is created: from then on
// a signal never kills the program; it is handled by the main loop, whatever
// loop is running at the time.
void installCloseSignals();

// Registers what a close by signal does while the object lives:
//   - with only the program's own loop running, `closeNormally` runs: the
//     same as the close box, which ends the loop;
//   - while a modal window runs a loop of its own (help, a message box, the
//     configuration dialog, a file chooser, a fetch that waits), `save`
//     writes what a closing writes and the process ends with status 0 at
//     once. Such loops belong to code that cannot be told to give up, and the
//     close box of a window under a modal one does nothing.
// Either runs with message boxes answered on the error stream: no one may be
// there to click them. With nothing registered (before the main window
// exists, or after it has gone) a signal ends the process with status 0.
class CloseOnSignal {
  public:
    CloseOnSignal(std::function<void()> save, std::function<void()> closeNormally);
    ~CloseOnSignal();
    CloseOnSignal(const CloseOnSignal&) = delete;
    CloseOnSignal& operator=(const CloseOnSignal&) = delete;

    struct Registration {
        std::function<void()> save;
        std::function<void()> closeNormally;
    };

  private:
    // The one registered last is the one a signal runs.
    std::unique_ptr<Registration> registration_;
};

}  // namespace tp
