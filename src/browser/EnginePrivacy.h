// The engine's privacy settings. The panes, the detached windows and the banners share one
// engine context, so a setting applied here reaches every one of them at once.
#pragma once

#include <functional>

namespace tp {

enum class CookiePolicy { AcceptAll = 0, NoThirdParty = 1, Never = 2 };

struct PrivacySettings {
    CookiePolicy cookies = CookiePolicy::NoThirdParty;
    // Pages whose certificate does not check out are refused (the safe choice) or shown.
    bool refuseInvalidCertificates = true;
};

// Applies `settings` to the engine's shared context.
void applyPrivacy(const PrivacySettings& settings);
// Removes cookies, the cache and the sites' stored data; `done` runs when the engine is through.
void clearBrowsingData(std::function<void()> done);

}  // namespace tp
