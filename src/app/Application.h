#pragma once

#include <memory>
#include <string>
#include <vector>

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

    // Addresses from the command line: each opens in a new detached window,
    // as start-up pages do; before start() they wait for the main window's
    // first showing. The last of them comes to the front (the main window
    // when there are none), presented with the time of the start that gave
    // them (`startupId`: a later start's start-up notification, if any).
    void openAddresses(const std::vector<std::string>& addresses,
                       const std::string& startupId = {});

  private:
    struct Owned;
    Paths paths_;
    BrowserFactory& browsers_;
    AppWindows windows_;
    std::unique_ptr<Owned> owned_;
    std::vector<std::string> startAddresses_;
};

// Loads the program's look (colours and fonts of the named controls).
void installStyleSheet();

}  // namespace tp
