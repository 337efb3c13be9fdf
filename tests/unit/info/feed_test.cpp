// The announcement file: line reading, the rules of what is shown, and the fetch against a
// scripted server on 127.0.0.1.
#include <gtest/gtest.h>

#include <map>

#include "../net/ScriptedServer.h"
#include "info/AnnouncementFeed.h"
#include "net/NetError.h"

namespace tp {
namespace {

using Lines = std::vector<std::string>;

// Each of LF, CR and CRLF ends a line, and a break at the very end adds no empty line. A NUL ends
// the text: "a\nb\0c\nd" gives only "a" and "b", and "\0a" gives nothing. Spaces inside a line are
// kept. "a\n\r" counts LF and then a lone CR as two breaks, while "a\r\r\n" is a lone CR followed
// by a CRLF.
TEST(FeedLines, SplitsAtEveryKindOfBreak) {
    struct Case {
        std::string body;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r\nc\nd", {"a", "b", "c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\n", {""}},
        {"a\n\r", {"a", ""}},  // LF then a lone CR: two breaks
        {"a\r\r\n", {"a", ""}},
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},
        {std::string("\0a", 2), {}},
        {"  x  \n", {"  x  "}},
    };
    // The body goes into the failure message so a failing case can be told apart from the others.
    for (const Case& c : cases) EXPECT_EQ(splitFeedLines(c.body), c.lines) << c.body;
}

// A line is unset only when it is exactly lowercase "none" or holds nothing but spaces and tabs.
// Changing its case, adding padding around "none" or adding a letter makes it set.
TEST(FeedLines, SetRule) {
    struct Case {
        std::string line;
        bool set;
    } cases[] = {{"none", false}, {"", false},     {"   ", false},  {"\t \t", false},
                 {"None", true},  {" none", true}, {"none ", true}, {"NONE", true},
                 {"x", true},     {"nonee", true}, {" a ", true}};
    for (const Case& c : cases) EXPECT_EQ(isSetLine(c.line), c.set) << '"' << c.line << '"';
}

// Only http and https are accepted, in any case, and blanks around the line are trimmed. Something
// must follow "//". Other schemes, a bare host, a plain word and a control character all give
// nullopt.
TEST(FeedLines, OnlyWebAddresses) {
    struct Case {
        std::string line;
        std::optional<std::string> address;
    } cases[] = {
        {"http://a.test/x", "http://a.test/x"},
        {"https://a.test/", "https://a.test/"},
        {"HTTP://A.test", "HTTP://A.test"},
        {"  http://a.test  ", "http://a.test"},
        {"http://", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"about:blank", std::nullopt},
        {"www.a.test", std::nullopt},
        {"ftp://a.test", std::nullopt},
        {"none", std::nullopt},
        {"", std::nullopt},
        {"http://a.test/\x01", std::nullopt},
        {"httpx://a.test", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(webAddress(c.line), c.address) << c.line;
}

// Empty or non-integer text gives 64, and numbers are clamped to 0..400. Spaces around the number
// and a leading '+' are allowed. A sign alone, a fraction, hex or a unit suffix falls back to 64,
// but an overflowing number clamps to 400 instead.
TEST(FeedLines, BannerHeights) {
    struct Case {
        std::string line;
        int height;
    } cases[] = {
        {"", 64},  {"120", 120}, {"0", 0},     {"400", 400}, {"401", 400},
        {"-5", 0}, {"abc", 64},  {"12px", 64}, {" 90 ", 90}, {"+30", 30},
        {"+", 64}, {"-", 64},    {"1.5", 64},  {"0x10", 64}, {"99999999999999999999999", 400}};
    for (const Case& c : cases) EXPECT_EQ(bannerHeight(c.line), c.height) << c.line;
}

std::string feedBody(const std::map<int, std::string>& set, int count = 82,
                     const std::string& marker = kFeedMarker) {
    std::string body;
    for (int n = 0; n < count; ++n) {
        if (n == 0)
            body += marker;
        else if (auto it = set.find(n); it != set.end())
            body += it->second;
        body += "\r\n";
    }
    return body;
}

TEST(FeedPlanTest, NothingWithoutTheMarker) {
    AnnouncementFeed feed;
    feed.assign(feedBody({{32, "Bar"}, {31, "http://a.test/"}}, 82, "CODIGO ****"));
    const FeedPlan plan = feed.plan();
    for (int n = 0; n < 4; ++n) EXPECT_FALSE(plan.bars[n] || plan.banners[n]);
    EXPECT_FALSE(plan.window);
    EXPECT_FALSE(feed.bar(1));
}

// Each place is an address line followed by its text or height line: the window uses 21/22, the
// bars 31/32, 38/39 and 45/46, and the banners 59/60, 66/67, 73/74 and 80/81. The first bar's text
// "none" unsets it. The second banner's empty height gives 64. The third banner's blank address
// unsets it despite its height of 50, and the fourth is rejected by its scheme.
TEST(FeedPlanTest, ReadsEachPlaceFromItsLines) {
    AnnouncementFeed feed;
    feed.assign(feedBody({{21, "http://w.test/"},
                          {22, "Welcome"},
                          {38, "http://b2.test/"},
                          {39, "Pane two"},
                          {31, "http://b1.test/"},
                          {32, "none"},
                          {45, "file:///x"},
                          {46, "Not web"},
                          {59, "http://ban1.test/"},
                          {60, "120"},
                          {66, "http://ban2.test/"},
                          {67, ""},
                          {73, "  "},
                          {74, "50"},
                          {80, "javascript:1"},
                          {81, "10"}}));
    const FeedPlan plan = feed.plan();
    ASSERT_TRUE(plan.window);
    EXPECT_EQ(plan.window->text, "Welcome");
    EXPECT_EQ(plan.window->address, "http://w.test/");
    EXPECT_FALSE(plan.bars[0]);
    ASSERT_TRUE(plan.bars[1]);
    EXPECT_EQ(plan.bars[1]->text, "Pane two");
    EXPECT_EQ(plan.bars[1]->address, "http://b2.test/");
    EXPECT_FALSE(plan.bars[2]);  // its address is not a web address
    EXPECT_FALSE(plan.bars[3]);
    ASSERT_TRUE(plan.banners[0]);
    EXPECT_EQ(plan.banners[0]->height, 120);
    ASSERT_TRUE(plan.banners[1]);
    EXPECT_EQ(plan.banners[1]->height, 64);
    EXPECT_FALSE(plan.banners[2]);
    EXPECT_FALSE(plan.banners[3]);
}

TEST(FeedPlanTest, AShortFileLeavesTheMissingLinesUnset) {
    AnnouncementFeed feed;
    // Ends right after the bar of pane 2: later places, and the missing height, are not set.
    feed.assign(feedBody({{38, "http://b2.test/"}, {39, "Two"}}, 40));
    FeedPlan plan = feed.plan();
    EXPECT_TRUE(plan.bars[1]);
    EXPECT_FALSE(plan.bars[2] || plan.bars[3] || plan.banners[0] || plan.window);
    feed.assign(feedBody({{59, "http://ban.test/"}}, 60));
    plan = feed.plan();
    ASSERT_TRUE(plan.banners[0]);
    EXPECT_EQ(plan.banners[0]->height, 64);
    // The marker alone, with no break after it, still makes the feed marked.
    feed.assign(kFeedMarker);
    EXPECT_TRUE(feed.marked());
    EXPECT_FALSE(feed.plan().window);
    feed.assign("");
    EXPECT_FALSE(feed.marked());
    // Asking for a line past the end gives an empty string rather than failing.
    EXPECT_EQ(feed.line(500), "");
}

// A non-empty override replaces the built-in host, an empty one acts like nullptr, and the port
// defaults to 80. Hosts in the reserved "example" domain are unreachable, in any case and with a
// trailing dot, while "examples.org" is reachable because the whole label must match. "host:99999"
// stays whole as the host, with port 80.
TEST(MakerServerTest, HostPortAndTheReservedDomain) {
    struct Case {
        std::string builtIn;
        const char* override;
        std::string host;
        int port;
        bool reachable;
    } cases[] = {
        {"www.zeredezu.example", nullptr, "www.zeredezu.example", 80, false},
        {"www.zeredezu.example", "", "www.zeredezu.example", 80, false},
        {"www.zeredezu.example", "127.0.0.1:8123", "127.0.0.1", 8123, true},
        {"www.zeredezu.example", "localhost", "localhost", 80, true},
        {"maker.test", nullptr, "maker.test", 80, true},
        {"a.EXAMPLE.", nullptr, "a.EXAMPLE.", 80, false},
        {"example", nullptr, "example", 80, false},
        {"examples.org", nullptr, "examples.org", 80, true},
        {"host:99999", nullptr, "host:99999", 80, true},  // not a port: left to the lookup
    };
    for (const Case& c : cases) {
        const MakerServer s = makerServer(c.builtIn, c.override);
        EXPECT_EQ(s.host, c.host) << c.builtIn;
        EXPECT_EQ(s.port, c.port) << c.builtIn;
        EXPECT_EQ(s.reachable(), c.reachable) << c.builtIn;
    }
    // Port 81 is written into the URL; port 80 is left out of it.
    EXPECT_EQ(makerServer("h.test", "h.test:81").url(kFeedPath),
              "http://h.test:81/tetrapane/actualizacion-en.im");
    EXPECT_EQ(makerServer("h.test", nullptr).url("/"), "http://h.test/");
}

// An HTTP/1.0 200 reply with no length, so the body runs until the server closes.
std::string okReply(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

// Only the body comes back, without the header, and exactly one GET is sent for the feed path.
TEST(FeedFetch, GetsTheFileAsText) {
    net::test::ScriptedServer server({{okReply(feedBody({{39, "Two"}})), 4096}});
    const std::string body = fetchAnnouncementFile(
        makerServer("", ("127.0.0.1:" + std::to_string(server.port())).c_str()), nullptr);
    EXPECT_EQ(body, feedBody({{39, "Two"}}));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /tetrapane/actualizacion-en.im HTTP/1.0\r\n", 0), 0u);
}

// A 404 reply does not throw; its body is returned as is, and lacking the marker it leaves the
// feed unmarked.
TEST(FeedFetch, AnErrorPageIsABodyWithoutTheMarker) {
    net::test::ScriptedServer server({{"HTTP/1.0 404 Not Found\r\n\r\nGone", 4096}});
    const std::string body = fetchAnnouncementFile(
        makerServer("", ("127.0.0.1:" + std::to_string(server.port())).c_str()), nullptr);
    AnnouncementFeed feed;
    feed.assign(body);
    EXPECT_FALSE(feed.marked());
}

// Exactly kFeedMaxBytes is accepted; a single extra byte throws NetError instead of being cut off.
TEST(FeedFetch, BodyCappedAtOneMebibyte) {
    const std::string full(kFeedMaxBytes, 'x');
    {
        net::test::ScriptedServer server({{okReply(full), 65536, std::chrono::milliseconds(0)}});
        EXPECT_EQ(
            fetchAnnouncementFile(
                makerServer("", ("127.0.0.1:" + std::to_string(server.port())).c_str()), nullptr)
                .size(),
            kFeedMaxBytes);
    }
    net::test::ScriptedServer server({{okReply(full + "y"), 65536, std::chrono::milliseconds(0)}});
    EXPECT_THROW(
        fetchAnnouncementFile(
            makerServer("", ("127.0.0.1:" + std::to_string(server.port())).c_str()), nullptr),
        net::NetError);
}

// The server sends only the status line and then stays silent, so only the bound passed in can end
// the fetch.
TEST(FeedFetch, ASilentServerFailsWithinTheBound) {
    net::test::ScriptedServer server({{"HTTP/1.0 200 OK\r\n", 4096, std::chrono::milliseconds(0),
                                       net::test::Reply::Then::StaySilent}});
    // The bound is passed in short, so the test need not wait the real one out.
    constexpr int kBoundMs = 500;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(fetchAnnouncementFile(
                     makerServer("", ("127.0.0.1:" + std::to_string(server.port())).c_str()),
                     nullptr, kBoundMs),
                 net::NetError);
    // Not a check of speed but of the bound itself: the client waits it out and
    // gives up near it; a bound slipped four-fold fails.
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(kBoundMs));
    EXPECT_LT(waited, std::chrono::milliseconds(4 * kBoundMs));
}

// ClosedPort has nothing listening, so the refusal must surface as a NetError with a non-empty
// message instead of an empty body.
TEST(FeedFetch, NoServerIsTheClientsError) {
    try {
        fetchAnnouncementFile(
            makerServer(
                "",
                ("127.0.0.1:" + std::to_string(net::test::ScriptedServer::ClosedPort())).c_str()),
            nullptr);
        FAIL() << "no error";
    } catch (const net::NetError& e) {
        EXPECT_NE(std::string(e.what()), "");
    }
}

}  // namespace
}  // namespace tp
