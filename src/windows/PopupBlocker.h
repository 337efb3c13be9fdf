#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace tp {

// What the blocker knows of one browser (a pane or a detached window): its
// latest navigation, of any frame, and whether that navigation's address
// differed from the status text shown at that moment. A click on a link
// usually leaves the link's address in the status line, so a differing
// address means the page navigated without the user asking.
struct NavigationRecord {
    std::string lastNavigatedUrl;
    bool unrequested = false;
};

// A navigation of any frame of the browser, compared byte for byte.
void recordNavigation(NavigationRecord& record, const std::string& url,
                      const std::string& statusText);

// Whether a new-window request is blocked: the blocker is on, the latest
// navigation was unrequested, and it was not the page itself.
bool shouldBlock(bool blockerOn, const NavigationRecord& record, const std::string& currentAddress);

// One line of the blocked list: "dd/mm/yyyy hh:mm.ss - " in local time,
// then the address. The prefix is always kBlockedLinePrefix characters.
inline constexpr std::size_t kBlockedLinePrefix = 22;
std::string blockedLine(const std::tm& localTime, const std::string& address);
// The address part of a line: from its 23rd character (characters, not bytes).
std::string addressOfBlockedLine(const std::string& line);

// The counter label's texts.
inline constexpr const char* kInitialCounterText = "[0 bloquedados][ver]";
std::string counterText(std::size_t blocks);

// The counter's blink: 15 ticks of 100 ms, each tick flipping the label
// between opaque and transparent; the phase carries over from one blink to
// the next, and the label ends transparent.
class Blink {
  public:
    static constexpr int kTicks = 15;
    static constexpr unsigned kIntervalMs = 100;
    // A new block: the count starts over (a running blink too).
    void restart() {
        ticks_ = 0;
        running_ = true;
    }
    // One tick; returns whether the label is to be opaque after it.
    bool tick();
    bool running() const { return running_; }
    bool phase() const { return phase_; }

  private:
    int ticks_ = 0;
    bool running_ = false;
    bool phase_ = true;
};

// The blocked list and the decision on each request, without a toolkit.
class PopupBlocker {
  public:
    enum class Outcome { LetThrough, Blocked };
    // Decides a request from a browser whose latest navigation is `record`
    // and whose page is `currentAddress`. A block appends a line and starts
    // the blink. Either way the record's flag is cleared, so the next
    // request before another unrequested navigation is let through.
    Outcome decide(bool blockerOn, NavigationRecord& record, const std::string& currentAddress,
                   const std::tm& localTime);
    const std::vector<std::string>& lines() const { return lines_; }
    // Empties the list; the counter then reads "[0 Blocked][view list...]".
    void clear();
    const std::string& counter() const { return counter_; }
    // How many times the list was cleared: a view of the list starts over
    // when this changes.
    std::size_t clearings() const { return clearings_; }
    Blink& blink() { return blink_; }

  private:
    std::vector<std::string> lines_;
    std::string counter_ = kInitialCounterText;
    std::size_t clearings_ = 0;
    Blink blink_;
};

}  // namespace tp
