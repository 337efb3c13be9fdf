#include <gtest/gtest.h>

#include "windows/PopupBlocker.h"

namespace tp {
namespace {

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

// Each case: the navigations the browser reported (address, status text at
// that moment), the page's current address, the switch, then the outcome of
// each request made in a row.
struct DecisionCase {
    const char* name;
    bool blockerOn;
    std::vector<std::pair<std::string, std::string>> navigations;
    std::string currentAddress;
    std::vector<PopupBlocker::Outcome> requests;
};

using O = PopupBlocker::Outcome;

TEST(PopupBlocker, DecisionTable) {
    const DecisionCase cases[] = {
        {"blocker off", false, {{"http://ad/", ""}}, "http://page/", {O::LetThrough}},
        {"navigation equal to the status text",
         true,
         {{"http://link/", "http://link/"}},
         "http://page/",
         {O::LetThrough}},
        {"status text differs only in case",
         true,
         {{"http://Link/", "http://link/"}},
         "http://page/",
         {O::Blocked}},
        {"navigation equal to the current address",
         true,
         {{"http://page/", ""}},
         "http://page/",
         {O::LetThrough}},
        {"frame navigation without a click",
         true,
         {{"http://page/", ""}, {"http://frame/", ""}},
         "http://page/",
         {O::Blocked}},
        {"two requests in a row",
         true,
         {{"http://frame/", ""}},
         "http://page/",
         {O::Blocked, O::LetThrough}},
        {"no navigation yet", true, {}, "http://page/", {O::LetThrough}},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        PopupBlocker blocker;
        NavigationRecord record;
        for (const auto& [url, status] : c.navigations) recordNavigation(record, url, status);
        std::vector<O> outcomes;
        for (std::size_t i = 0; i < c.requests.size(); ++i)
            outcomes.push_back(blocker.decide(c.blockerOn, record, c.currentAddress, someTime()));
        EXPECT_EQ(outcomes, c.requests);
        EXPECT_FALSE(record.unrequested);
    }
}

TEST(PopupBlocker, EachBrowserDecidesWithItsOwnRecord) {
    // A detached window's navigation must not decide a pane's request (or
    // another window's): each has its own record, one list for all.
    PopupBlocker blocker;
    NavigationRecord pane3, window;
    recordNavigation(pane3, "http://frame3/", "");
    recordNavigation(window, "http://clicked/", "http://clicked/");
    EXPECT_EQ(blocker.decide(true, window, "http://w/", someTime()), O::LetThrough);
    EXPECT_EQ(blocker.decide(true, pane3, "http://p3/", someTime()), O::Blocked);
    recordNavigation(window, "http://ad/", "");
    EXPECT_EQ(blocker.decide(true, window, "http://w/", someTime()), O::Blocked);
    ASSERT_EQ(blocker.lines().size(), 2u);
    EXPECT_EQ(addressOfBlockedLine(blocker.lines()[0]), "http://frame3/");
    EXPECT_EQ(addressOfBlockedLine(blocker.lines()[1]), "http://ad/");
    EXPECT_EQ(blocker.counter(), "[2 Blocked][view list...]");
}

TEST(PopupBlocker, LineFormat) {
    const std::string line = blockedLine(someTime(), "http://x/\u00e9");
    EXPECT_EQ(line, "07/03/2026 09:05.03 - http://x/\u00e9");
    EXPECT_EQ(line.find("http"), kBlockedLinePrefix);
    std::tm late = someTime();
    late.tm_hour = 23;
    late.tm_min = 59;
    late.tm_sec = 59;
    late.tm_mday = 31;
    late.tm_mon = 11;
    EXPECT_EQ(blockedLine(late, "a"), "31/12/2026 23:59.59 - a");
}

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
    NavigationRecord r;
    for (int i = 1; i <= 5; ++i) {
        recordNavigation(r, "http://ad/", "");
        blocker.decide(true, r, "http://page/", someTime());
        if (i == 1) {
            EXPECT_EQ(blocker.counter(), "[1 Blocked][view list...]");
        }
    }
    EXPECT_EQ(blocker.counter(), "[5 Blocked][view list...]");
    blocker.clear();
    EXPECT_TRUE(blocker.lines().empty());
    EXPECT_EQ(blocker.counter(), "[0 Blocked][view list...]");
}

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
    EXPECT_EQ(ticks(blink, 5), "O.O.O");
    blink.restart();
    EXPECT_EQ(ticks(blink, 100), ".O.O.O.O.O.O.O.");
}

}  // namespace
}  // namespace tp
