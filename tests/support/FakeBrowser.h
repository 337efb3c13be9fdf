#pragma once

#include <gtkmm.h>

#include <string>
#include <vector>

#include "browser/BrowserControl.h"

namespace tp::test {

// A browser that records what it was asked to do and raises events when a
// test tells it to. Its widget is a plain drawing area that takes focus.
class FakeBrowser : public BrowserControl {
public:
    FakeBrowser();
    ~FakeBrowser() override;

    void Navigate(const std::string& address) override { navigations.push_back(address); }
    void GoBack() override { calls.push_back("GoBack"); }
    void GoForward() override { calls.push_back("GoForward"); }
    void Refresh2(int level) override { calls.push_back("Refresh2:" + std::to_string(level)); }
    void Stop() override { calls.push_back("Stop"); }
    void Zoom(ZoomStep step) override {
        calls.push_back("Zoom:" + std::to_string(int(step)));
        zoom = step == ZoomStep::In ? zoom * 1.1 : step == ZoomStep::Out ? zoom / 1.1 : 1.0;
        ZoomChange.emit(zoom);
    }
    void ExecWB(ExecCommand command, ExecOption option) override {
        calls.push_back("ExecWB:" + std::to_string(int(command)) + ":" + std::to_string(int(option)));
    }
    std::string LocationURL() const override { return location; }
    std::optional<std::string> DocumentTitle() const override { return title; }
    bool ShowFindDialog() override {
        calls.push_back("Find");
        return true;
    }
    void GrabFocus() override { area_.grab_focus(); }
    bool HasFocus() const override { return area_.is_focus(); }
    Gtk::Widget& widget() override { return area_; }

    // Test side.
    static inline int alive = 0;  // fakes not yet destroyed
    std::vector<std::string> navigations;
    double zoom = 1.0;
    std::vector<std::string> calls;
    std::string location;
    std::optional<std::string> title;

private:
    Gtk::DrawingArea area_;
};

class FakeBrowserFactory : public BrowserFactory {
public:
    std::unique_ptr<BrowserControl> create() override;
    std::unique_ptr<BrowserControl> createRelated(BrowserControl&) override { return create(); }

    // Every browser made so far, in order of creation (not owned).
    std::vector<FakeBrowser*> made;
};

}  // namespace tp::test
