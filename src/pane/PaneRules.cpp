/*
 * Decides which progress reports update the bar and what the address box shows, hiding the
 * built-in start page's address.
 */
#include "pane/PaneRules.h"

#include <cstdint>

namespace tp {

std::optional<ProgressView> acceptProgress(int progress, int maximum) {
    if (progress == -1 || progress == 0 || progress > maximum || maximum <= 0) return std::nullopt;
    if (progress < 0) return std::nullopt;
    // 64 bits: progress * 100 overflows 32 bits for large byte counts.
    std::int64_t pct = static_cast<std::int64_t>(progress) * 100 / maximum;
    // Example: 250 of 1000 gives 25000 / 1000 = 25, shown as "25 %"; the division truncates, so
    // 999 of 1000 shows "99 %".
    return ProgressView{maximum, progress, std::to_string(pct) + " %"};
}

bool isBuiltInStartPage(const std::string& address) {
    return address.find("data/ini-en.html") != std::string::npos;
}

std::string addressToShow(const std::string& locationUrl) {
    return isBuiltInStartPage(locationUrl) ? std::string() : locationUrl;
}

}  // namespace tp
