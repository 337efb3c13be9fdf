#pragma once

#include <memory>

#include "app/AppWindows.h"
#include "browser/BrowserControl.h"
#include "platform/Paths.h"

namespace tp {

// The program: its seven windows, created in order, and the way it ends.
class Application {
public:
    Application(const Paths& paths, BrowserFactory& browsers);
    ~Application();

    // Creates the windows and shows the main one (after its first-show work).
    void start();
    // Runs the event loop until the main window has closed.
    void run();

    AppWindows& windows() { return windows_; }

private:
    struct Owned;
    Paths paths_;
    BrowserFactory& browsers_;
    AppWindows windows_;
    std::unique_ptr<Owned> owned_;
};

// Loads the program's look (colours and fonts of the named controls).
void installStyleSheet();

}  // namespace tp
