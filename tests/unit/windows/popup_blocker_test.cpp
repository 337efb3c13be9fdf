/*
 * Tests the popup blocker's decision rules, the text of a blocked-list line and how the address is
 * read back from it, the counter caption, and the blink that follows a block. Each decision case
 * builds a fresh blocker and NavigationRecord, so the lines and counter reflect only that case. An
 * addressless request is listed under the record passed with it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "windows/PopupBlocker.h"

namespace tp {
namespace {

// A fixed time keeps timestamps predictable; tm_mon counts from 0 and tm_year from 1900, so this
// formats as 07/03/2026 09:05.03.
std::tm someTime() {
    std::tm t{};
    t.tm_mday = 7;
    t.tm_mon = 2;  // March
    t.tm_year = 2026 - 1900;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    return t;
}

using O = PopupBlocker::Outcome;

// Each case: the switch, the browser's latest navigation, one request made
// `times` times in a row, then the outcome of each and the address each
// blocked line names.
struct DecisionCase {
    const char* name;
    bool blockerOn;
    std::string lastNavigation;
    WindowRequest request;
    int times;
    // One expected outcome per repetition, so its size must equal times.
    std::vector<O> outcomes;
    // The address every blocked line must give back through addressOfBlockedLine; it is empty when
    // nothing is blocked or no address is known.
    std::string listedAs;
};

TEST(PopupBlocker, DecisionTable) {
    // With the blocker on, only a user gesture lets a request through. An empty or exact
    // about:blank address is replaced by the latest navigation, while about:blank with a fragment
    // is listed as written.
    const DecisionCase cases[] = {
        {"blocker off, no gesture",
         false,
         "http://page/",
         {"http://ad/", false},
         2,
         {O::LetThrough, O::LetThrough},
         ""},
        {"blocker off, gesture",
         false,
         "http://page/",
         {"http://ad/", true},
         1,
         {O::LetThrough},
         ""},
        {"a click or key on the page",
         true,
         "http://frame/",
         {"http://popup/", true},
         2,
         {O::LetThrough, O::LetThrough},
         ""},
        {"no gesture: every request in a row is blocked",
         true,
         "http://page/",
         {"http://ad/", false},
         3,
         {O::Blocked, O::Blocked, O::Blocked},
         "http://ad/"},
        {"no gesture after the page's own navigation",
         true,
         "http://ad/",
         {"http://ad/", false},
         1,
         {O::Blocked},
         "http://ad/"},
        {"no address: the latest navigation",
         true,
         "http://frame/",
         {"", false},
         1,
         {O::Blocked},
         "http://frame/"},
        {"about:blank: the latest navigation",
         true,
         "http://frame/",
         {"about:blank", false},
         1,
         {O::Blocked},
         "http://frame/"},
        {"no address and no navigation yet", true, "", {"", false}, 1, {O::Blocked}, ""},
        {"about:blank with a fragment is an address",
         true,
         "http://frame/",
         {"about:blank#x", false},
         1,
         {O::Blocked},
         "about:blank#x"},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        PopupBlocker blocker;
        NavigationRecord record;
        // An empty lastNavigation records nothing, so an addressless request is then listed with
        // an empty address.
        if (!c.lastNavigation.empty()) recordNavigation(record, c.lastNavigation);
        std::vector<O> outcomes;
        for (int i = 0; i < c.times; ++i)
            outcomes.push_back(blocker.decide(c.blockerOn, c.request, record, someTime()));
        EXPECT_EQ(outcomes, c.outcomes);
        const auto blocks =
            static_cast<std::size_t>(std::count(outcomes.begin(), outcomes.end(), O::Blocked));
        ASSERT_EQ(blocker.lines().size(), blocks);
        for (const std::string& line : blocker.lines())
            EXPECT_EQ(addressOfBlockedLine(line), c.listedAs);
        // With no blocks, the counter keeps its initial caption instead of a zero count.
        EXPECT_EQ(blocker.counter(), blocks ? counterText(blocks) : kInitialCounterText);
    }
}

TEST(PopupBlocker, AnAddresslessRequestIsListedUnderItsOwnBrowsersNavigation) {
    // A detached window's navigation must not name a pane's request (or
    // another window's): each has its own record, one list for all.
    PopupBlocker blocker;
    NavigationRecord pane3, window;
    recordNavigation(pane3, "http://frame3/");
    recordNavigation(window, "http://w/");
    EXPECT_EQ(blocker.decide(true, {"", false}, pane3, someTime()), O::Blocked);
    EXPECT_EQ(blocker.decide(true, {"about:blank", false}, window, someTime()), O::Blocked);
    recordNavigation(window, "http://later/");
    EXPECT_EQ(blocker.decide(true, {"", false}, window, someTime()), O::Blocked);
    ASSERT_EQ(blocker.lines().size(), 3u);
    EXPECT_EQ(addressOfBlockedLine(blocker.lines()[0]), "http://frame3/");
    EXPECT_EQ(addressOfBlockedLine(blocker.lines()[1]), "http://w/");
    EXPECT_EQ(addressOfBlockedLine(blocker.lines()[2]), "http://later/");
    EXPECT_EQ(blocker.counter(), "[3 Blocked][view list...]");
}

TEST(PopupBlocker, LineFormat) {
    // Day/month/year hour:minute.second, zero-padded, then " - " and the address exactly as given,
    // non-ASCII text included.
    const std::string line = blockedLine(someTime(), "http://x/\u00e9");
    EXPECT_EQ(line, "07/03/2026 09:05.03 - http://x/\u00e9");
    // kBlockedLinePrefix is the length of the timestamp-and-separator prefix, 22 characters here,
    // which is where the address begins.
    EXPECT_EQ(line.find("http"), kBlockedLinePrefix);
    std::tm late = someTime();
    late.tm_hour = 23;
    late.tm_min = 59;
    late.tm_sec = 59;
    late.tm_mday = 31;
    late.tm_mon = 11;
    EXPECT_EQ(blockedLine(late, "a"), "31/12/2026 23:59.59 - a");
}

// The cut depends on position alone; nothing checks that the skipped text looks like a timestamp.
TEST(PopupBlocker, AddressFromThe23rdCharacter) {
    const struct {
        std::string line, address;
    } cases[] = {
        {"07/03/2026 09:05.03 - http://x/", "http://x/"},
        {"short", ""},
        {"", ""},
        // A longer prefix still cuts at character 23.
        {"07/03/2026 09:05.03 -- http://x/", " http://x/"},
        // Characters, not bytes: a two-byte character counts once.
        {"\u00e97/03/2026 09:05.03 - http://x/", "http://x/"},
    };
    for (const auto& c : cases) EXPECT_EQ(addressOfBlockedLine(c.line), c.address) << c.line;
}

TEST(PopupBlocker, CounterTexts) {
    PopupBlocker blocker;
    EXPECT_EQ(blocker.counter(), "[0 bloquedados][ver]");
    const NavigationRecord r;
    for (int i = 1; i <= 5; ++i) {
        blocker.decide(true, {"http://ad/", false}, r, someTime());
        if (i == 1) {
            EXPECT_EQ(blocker.counter(), "[1 Blocked][view list...]");
        }
    }
    EXPECT_EQ(blocker.counter(), "[5 Blocked][view list...]");
    // After clear, the list is empty and the count is zero, but the caption takes the counted form
    // rather than the initial one seen above.
    blocker.clear();
    EXPECT_TRUE(blocker.lines().empty());
    EXPECT_EQ(blocker.counter(), "[0 Blocked][view list...]");
}

// Ticks at most n times and stops early once the blink ends, writing O when tick returns true and
// '.' otherwise.
std::string ticks(Blink& blink, int n) {
    std::string s;
    for (int i = 0; i < n && blink.running(); ++i) s += blink.tick() ? 'O' : '.';
    return s;
}

TEST(PopupBlocker, BlinkAsTickSequence) {
    Blink blink;
    EXPECT_FALSE(blink.running());
    blink.restart();
    // 15 ticks, alternating from opaque, the last one transparent.
    EXPECT_EQ(ticks(blink, 100), "O.O.O.O.O.O.O..");
    EXPECT_FALSE(blink.running());
    // The phase carried over: after an odd number of flips the next blink
    // starts transparent.
    blink.restart();
    EXPECT_EQ(ticks(blink, 100), ".O.O.O.O.O.O.O.");
    // A block in the middle of a blink restarts the count.
    blink.restart();
    // Stopped after five ticks on an opaque one, so the phase carries over and the next restart
    // begins transparent.
    EXPECT_EQ(ticks(blink, 5), "O.O.O");
    blink.restart();
    EXPECT_EQ(ticks(blink, 100), ".O.O.O.O.O.O.O.");
}

}  // namespace
}  // namespace tp
