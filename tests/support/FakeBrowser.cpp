/*
 * Fakes get a focusable 10x10 drawing area and are counted in alive; the factory remembers each
 * one it makes.
 */
#include "FakeBrowser.h"

namespace tp::test {

FakeBrowser::FakeBrowser() {
    area_.set_can_focus(true);
    area_.set_size_request(10, 10);
    ++alive;
}

FakeBrowser::~FakeBrowser() { --alive; }

std::unique_ptr<BrowserControl> FakeBrowserFactory::create() {
    auto b = std::make_unique<FakeBrowser>();
    // The raw pointer outlives the hand-off of ownership and dangles once that browser is
    // destroyed.
    made.push_back(b.get());
    return b;
}

}  // namespace tp::test
