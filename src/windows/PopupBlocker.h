#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace tp {

// What the blocker knows of one browser (a pane or a detached window): the
// address of its latest navigation, of any frame. A blocked request that
// names no address of its own is listed under it.
struct NavigationRecord {
    std::string lastNavigatedUrl;
};

void recordNavigation(NavigationRecord& record, const std::string& url);

// A page's request for a new window, as the engine reports it: the address
// asked for (empty or about:blank for a window the script fills itself) and
// whether the user's click or key press on the page made it.
struct WindowRequest {
    std::string url;
    bool userGesture = false;
};

// Whether a request is blocked: with the blocker on, every request the user
// did not make, however often the page asks.
bool shouldBlock(bool blockerOn, const WindowRequest& request);

// The address a blocked request is listed under: the one it asked for, so
// that the user can still open that popup from the list; a request without
// one gets the browser's latest navigation.
std::string blockedAddress(const WindowRequest& request, const NavigationRecord& record);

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
    // Decides a request from a browser whose latest navigation is `record`.
    // A block appends a line and starts the blink.
    Outcome decide(bool blockerOn, const WindowRequest& request, const NavigationRecord& record,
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
