#pragma once

#include <memory>

#include "browser/BrowserControl.h"

namespace tp {

// The real engine. The only files that see WebKit are in this folder.
class WebKitBrowserFactory : public BrowserFactory {
public:
    std::unique_ptr<BrowserControl> create() override;
    std::unique_ptr<BrowserControl> createRelated(BrowserControl& opener) override;
};

// Settles how the toolkit draws the engine's views. Call before the toolkit
// opens the display.
void prepareWebEngine();

// Where the engine keeps cookies, local storage and its cache: folders of our
// own under the XDG data and cache folders. Call before the first browser.
void configureWebEngine();

}  // namespace tp
