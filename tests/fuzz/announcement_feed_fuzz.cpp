// Fuzzes the reading of the announcement file: any body gives lines without
// breaks or NULs, and a plan whose addresses are web addresses without
// control characters and whose banner heights stay in range; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "info/AnnouncementFeed.h"

namespace {
void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckAddress(const std::string& address) {
    std::string scheme = address.substr(0, 8);
    for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    Check(scheme.rfind("http://", 0) == 0 || scheme.rfind("https://", 0) == 0);
    for (char c : address) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    tp::AnnouncementFeed feed;
    feed.assign(body);
    for (const std::string& line : feed.lines())
        Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    const tp::FeedPlan plan = feed.plan();
    if (!feed.marked()) {
        for (const auto& bar : plan.bars) Check(!bar);
        for (const auto& banner : plan.banners) Check(!banner);
        Check(!plan.window);
    }
    for (int pane = 1; pane <= 4; ++pane) {
        if (const auto& bar = plan.bars[pane - 1]) {
            CheckAddress(bar->address);
            // A click reads the same bar the plan showed.
            const auto clicked = feed.bar(pane);
            Check(clicked && clicked->address == bar->address && clicked->text == bar->text);
        }
        if (const auto& banner = plan.banners[pane - 1]) {
            CheckAddress(banner->address);
            Check(banner->height >= 0 && banner->height <= tp::kMaxBannerHeight);
        }
    }
    if (plan.window) CheckAddress(plan.window->address);
    // Line numbers past the end read as not set.
    Check(!tp::isSetLine(feed.line(feed.lines().size() + 5)));
    return 0;
}
