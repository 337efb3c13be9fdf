#pragma once

#include <functional>

namespace tp {

class MainWindow;
class ImageStore;
class BlockedPopupsDialog;
class DetachedWindow;
class ConfigurationDialog;
class AboutBox;
class HelpWindow;

// A window made the first time anything asks for it. The dialogs the main
// window does not show at start-up cost start-up time and memory while the
// four pages load, and many sessions never open them; asked for, they are
// there as if made at start-up.
template <typename W>
class OnDemand {
  public:
    void setMaker(std::function<W*()> make) { make_ = std::move(make); }
    OnDemand& operator=(W* window) {
        window_ = window;
        return *this;
    }
    W* get() {
        if (!window_ && make_) window_ = make_();
        return window_;
    }
    // Null until something asked for it.
    W* made() const { return window_; }
    operator W*() { return get(); }
    W* operator->() { return get(); }
    W& operator*() { return *get(); }

  private:
    W* window_ = nullptr;
    std::function<W*()> make_;
};

// The seven windows of the program, in the order they are created. A
// window reaches the others through this, once all of them exist; the last
// three are made when first asked for.
class AppWindows {
  public:
    MainWindow* main = nullptr;
    ImageStore* images = nullptr;
    BlockedPopupsDialog* blockedPopups = nullptr;
    DetachedWindow* detached = nullptr;
    OnDemand<ConfigurationDialog> configuration;
    OnDemand<AboutBox> about;
    OnDemand<HelpWindow> help;
};

}  // namespace tp
