/*
 * Decides whether a page's request for a new window is blocked. A blocked request gets a
 * timestamped line naming the address it asked for, or the browser's latest navigation when it
 * names none; the counter text is refreshed and the blink restarted. The free functions build a
 * list line and take the address back out of one. PopupBlocker keeps the list, the counter text
 * and a count of clearings that views of the list watch.
 */
#include "windows/PopupBlocker.h"

#include <cstdio>

namespace tp {

void recordNavigation(NavigationRecord& record, const std::string& url) {
    record.lastNavigatedUrl = url;
}

bool shouldBlock(bool blockerOn, const WindowRequest& request) {
    return blockerOn && !request.userGesture;
}

std::string blockedAddress(const WindowRequest& request, const NavigationRecord& record) {
    if (request.url.empty() || request.url == "about:blank") return record.lastNavigatedUrl;
    return request.url;
}

std::string blockedLine(const std::tm& t, const std::string& address) {
    // Years outside 0..9999 would widen the prefix; the dialog cuts at a
    // fixed column, so keep the field at four digits.
    const int year = (t.tm_year + 1900) % 10000;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%02d/%02d/%04d %02d:%02d.%02d - ", t.tm_mday % 100,
                  (t.tm_mon + 1) % 100, year < 0 ? 0 : year, t.tm_hour % 100, t.tm_min % 100,
                  t.tm_sec % 100);
    return prefix + address;
}

std::string addressOfBlockedLine(const std::string& line) {
    // Skip 22 characters of UTF-8; a continuation byte belongs to the
    // character before it.
    std::size_t i = 0;
    // Each pass skips one lead byte and all its continuation bytes. With the 22-character prefix
    // all ASCII, i ends at byte 22, where the address starts; a line shorter than that yields an
    // empty string.
    for (std::size_t chars = 0; i < line.size() && chars < kBlockedLinePrefix; ++chars) {
        ++i;
        while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
    }
    return line.substr(i);
}

std::string counterText(std::size_t blocks) {
    return "[" + std::to_string(blocks) + " " + "Blocked][view list...]";
}

bool Blink::tick() {
    bool opaque;
    if (phase_) {
        phase_ = false;
        opaque = true;
    } else {
        phase_ = true;
        opaque = false;
    }
    // On the fifteenth tick the blink stops and the label is forced transparent, whatever the
    // phase gave. phase_ is not reset, so the next blink goes on from it.
    if (++ticks_ >= kTicks) {
        ticks_ = 0;
        running_ = false;
        opaque = false;
    }
    return opaque;
}

PopupBlocker::Outcome PopupBlocker::decide(bool blockerOn, const WindowRequest& request,
                                           const NavigationRecord& record,
                                           const std::tm& localTime) {
    if (!shouldBlock(blockerOn, request)) return Outcome::LetThrough;
    blink_.restart();
    lines_.push_back(blockedLine(localTime, blockedAddress(request, record)));
    counter_ = counterText(lines_.size());
    return Outcome::Blocked;
}

void PopupBlocker::clear() {
    lines_.clear();
    // The count grows even when the list was already empty, so every clear makes a view start
    // over.
    ++clearings_;
    counter_ = counterText(0);
}

}  // namespace tp
