// Whole GET transactions against a scripted server on 127.0.0.1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "ScriptedServer.h"
#include "net/HostLookup.h"
#include "net/HttpClient.h"
#include "net/NetError.h"

namespace net::test {
namespace {

using namespace std::chrono_literals;

// These two Accept lines are sent on every request. In the requests shown they follow Host, with a
// Cookie line after them when one is carried, and kContentType comes after that.
const std::string kAccept =
    "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n"
    "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n";
const std::string kContentType = "Content-type: application/x-www-form-urlencoded\r\n";

// Replaces every occurrence. The search resumes past the inserted text, so a replacement that
// contains `from` cannot loop; for example, "{port}/{port}" with "80" becomes "80/80".
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
    return text;
}

// Runs a GET and returns the error message, or nothing when it returned normally.
std::optional<std::string> TryGet(HttpClient& client, const std::string& url) {
    try {
        client.Get(url);
        return std::nullopt;
    } catch (const NetError& e) {
        return std::string(e.what());
    }
}

// Returns the request line up to the first CRLF, or the whole request when there is no CRLF.
std::string FirstLine(const std::string& request) {
    return request.substr(0, request.find("\r\n"));
}

// One row of the Get table. Optional fields left unset are not checked, and a status of -1 is not
// checked either.
struct Exchange {
    const char* name;
    // "{port}" and "{port2}" stand for the ports of the two servers, "{closed}" for a port on
    // which nothing listens.
    std::string url;
    std::vector<Reply> replies;
    std::vector<Reply> replies2 = {};
    // Expected outcome. An empty error means Get returns normally.
    std::string error = "";
    int status = -1;
    std::optional<std::string> header = std::nullopt;
    std::optional<std::string> body = std::nullopt;
    // The request lines sent, to both servers (the first one's first), in order.
    std::optional<std::vector<std::string>> lines = std::nullopt;
    // Text that the requests, joined, must contain.
    std::string sent = "";
};

// Uses Reply's defaults for the piece size, the delay and what the server does after sending.
Reply Answer(std::string bytes) { return Reply{std::move(bytes)}; }

// 70,000 bytes, longer than the client allows for one header line.
const std::string kLongLine(70'000, 'a');
// "0,1,2,..." appended until it reaches at least 3000 bytes, so sent 7 bytes at a time it arrives
// in several hundred pieces.
const std::string kManyPieces = [] {
    std::string body;
    for (int i = 0; body.size() < 3000; ++i) body += std::to_string(i) + ",";
    return body;
}();

// In these rows a failure before any reply leaves Header and Body as "Head.txt" and "Default.htm".
// A close with no answer gives status 0, and a cut header keeps only its complete lines.
// Content-Length is ignored and the body runs to the close. 301 and 302 follow Location, but 303
// repeats the original URL, and a Location without a leading slash is taken from the root.
const Exchange kExchanges[] = {
    {.name = "HostOnlyGetsRootPath",
     .url = "http://localhost:{port}",
     .replies = {Answer("HTTP/1.0 200 OK\r\n\r\nhi")},
     .status = 200,
     .body = "hi",
     .sent = "GET / HTTP/1.0\r\nHost: localhost\r\n" + kAccept + kContentType + "\r\n"},
    {.name = "PortAndPathFromUrl",
     .url = "http://127.0.0.1:{port}/a/b",
     .replies = {Answer("HTTP/1.0 200 OK\r\n\r\n")},
     .lines = std::vector<std::string>{"GET /a/b HTTP/1.0"},
     .sent = "\r\nHost: 127.0.0.1\r\n"},
    {.name = "HttpsRefusedBeforeConnecting",
     .url = "https://127.0.0.1:{port}/",
     .replies = {},
     .error = "HTTP Secure Socket is not supported",
     .header = "Head.txt",
     .body = "Default.htm",
     .lines = std::vector<std::string>{}},
    {.name = "NotFoundEndsNormallyWithItsPage",
     .url = "http://127.0.0.1:{port}/missing",
     .replies = {Answer("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n<h1>gone</h1>")},
     .status = 404,
     .header = "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n",
     .body = "<h1>gone</h1>"},
    {.name = "BodyInManyPieces",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Reply{"HTTP/1.0 200 OK\r\n\r\n" + kManyPieces, 7, 0ms}},
     .body = kManyPieces},
    {.name = "HeaderCutByClose",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Answer("HTTP/1.0 200 OK\r\nServer: half")},
     .status = 200,
     .header = "HTTP/1.0 200 OK\r\n",
     .body = ""},
    {.name = "ClosedWithoutAnswer",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Answer("")},
     .status = 0,
     .header = "",
     .body = ""},
    {.name = "MovedToAnotherHost",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Answer("HTTP/1.0 301 Moved\r\nLocation: http://localhost:{port2}/x\r\n\r\n")},
     .replies2 = {Answer("HTTP/1.0 200 OK\r\n\r\nthere")},
     .status = 200,
     .body = "there",
     .lines = std::vector<std::string>{"GET / HTTP/1.0", "GET /x HTTP/1.0"},
     .sent = "GET /x HTTP/1.0\r\nHost: localhost\r\n"},
    {.name = "LineFeedOnlyLineEnds",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Answer("HTTP/1.0 200 OK\nServer: x\n\nbody\n")},
     .status = 200,
     .header = "HTTP/1.0 200 OK\nServer: x\n\n",
     .body = "body\n"},
    {.name = "MixedLineEnds",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Answer("HTTP/1.0 200 OK\r\nServer: x\n\r\nbody\r\n")},
     .status = 200,
     .header = "HTTP/1.0 200 OK\r\nServer: x\n\r\n",
     .body = "body\r\n"},
    {.name = "StatusLineWithoutReason",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Answer("HTTP/1.0 404\r\n\r\nnope")},
     .status = 404,
     .body = "nope"},
    {.name = "NonNumericStatusIsZeroAndSucceeds",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Answer("HTTP/1.0 abc OK\r\n\r\nbody")},
     .status = 0,
     .body = "body"},
    {.name = "ContentLengthDoesNotEndTheBody",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Answer("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nabcdef")},
     .body = "abcdef"},
    {.name = "NulInBodyKept",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Answer(std::string("HTTP/1.0 200 OK\r\n\r\nab\0cd", 24))},
     .body = std::string("ab\0cd", 5)},
    {.name = "CookieCarriedIntoRedirect",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Answer(
                     "HTTP/1.0 302 Found\r\nSet-Cookie: id=42; path=/\r\nLocation: /next\r\n\r\n"),
                 Answer("HTTP/1.0 200 OK\r\n\r\ndone")},
     .status = 200,
     .body = "done",
     .lines = std::vector<std::string>{"GET / HTTP/1.0", "GET /next HTTP/1.0"},
     .sent = kAccept + kContentType + "\r\nGET /next HTTP/1.0\r\nHost: 127.0.0.1\r\n" + kAccept +
             "Cookie: id=42; path=/\r\n" + kContentType},
    {.name = "LocationWithoutSlashIsFromTheRoot",
     .url = "http://127.0.0.1:{port}/dir/start",
     .replies = {Answer("HTTP/1.0 302 Found\r\nLocation: page.htm\r\n\r\n"),
                 Answer("HTTP/1.0 200 OK\r\n\r\npage")},
     .body = "page",
     .lines = std::vector<std::string>{"GET /dir/start HTTP/1.0", "GET /page.htm HTTP/1.0"}},
    {.name = "SeeOtherRepeatsTheSameUrl",
     .url = "http://127.0.0.1:{port}/a",
     .replies = {Answer("HTTP/1.0 303 See Other\r\nLocation: /elsewhere\r\n\r\n"),
                 Answer("HTTP/1.0 200 OK\r\n\r\nsame")},
     .body = "same",
     .lines = std::vector<std::string>{"GET /a HTTP/1.0", "GET /a HTTP/1.0"}},
    {.name = "RedirectWithoutAnyLocation",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Answer("HTTP/1.0 302 Found\r\n\r\n")},
     .error = "Empty URL",
     .lines = std::vector<std::string>{"GET / HTTP/1.0"}},
    {.name = "EndlessRedirectStops",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Reply{"HTTP/1.0 302 Found\r\nLocation: /loop\r\n\r\n", 64, 0ms}},
     .error = "Too many redirections",
     .lines =
         [] {
             // One request to / and then 20 to /loop, 21 in all, before the client stops.
             std::vector<std::string> lines{"GET / HTTP/1.0"};
             lines.resize(21, "GET /loop HTTP/1.0");
             return lines;
         }()},
    {.name = "OversizedHeaderLine",
     .url = "http://127.0.0.1:{port}/",
     .replies = {Reply{"HTTP/1.0 200 OK\r\nX-Big: " + kLongLine, 4096, 0ms}},
     .error = "Response header line too long",
     .header = "HTTP/1.0 200 OK\r\n",
     .body = "Default.htm"},
    {.name = "ConnectionRefused",
     .url = "http://127.0.0.1:{closed}/",
     .replies = {},
     .error = "10061:Connection refused",
     .header = "Head.txt",
     .body = "Default.htm"},
    {.name = "UnresolvableHost",
     .url = "http://no-such-host.invalid/",
     .replies = {},
     .error = "Null Remote Address"},
    {.name = "PortNotANumber",
     .url = "http://127.0.0.1:8o/",
     .replies = {},
     .error = "'8o' is not a valid integer value"},
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const Exchange& exchange, std::ostream* os) { *os << exchange.name; }

class ExchangeTest : public testing::TestWithParam<Exchange> {};

TEST_P(ExchangeTest, Get) {
    const Exchange& ex = GetParam();
    // The second server starts first so that its port can be written into the first server's
    // scripted Location.
    ScriptedServer second(ex.replies2);
    std::vector<Reply> replies = ex.replies;
    for (Reply& reply : replies) {
        reply.bytes = Replace(reply.bytes, "{port2}", std::to_string(second.port()));
    }
    ScriptedServer first(replies);
    std::string url = Replace(ex.url, "{port}", std::to_string(first.port()));
    url = Replace(url, "{closed}", std::to_string(ScriptedServer::ClosedPort()));

    HttpClient client;
    // A slow resolver must not hold the test for long.
    client.Bounds.lookupMs = 4000;
    const std::optional<std::string> error = TryGet(client, url);

    // An empty expected error means Get must have returned normally.
    EXPECT_EQ(error.value_or(""), ex.error);
    if (ex.status >= 0) {
        EXPECT_EQ(client.StatusCode(), ex.status);
    }
    if (ex.header) {
        EXPECT_EQ(client.Header, *ex.header);
    }
    if (ex.body) {
        EXPECT_EQ(client.Body, *ex.body);
    }
    // The first server's requests come before the second's, which is the order `lines` expects.
    std::vector<std::string> requests = first.requests();
    for (const std::string& request : second.requests()) requests.push_back(request);
    if (ex.lines) {
        std::vector<std::string> lines;
        for (const std::string& request : requests) lines.push_back(FirstLine(request));
        EXPECT_EQ(lines, *ex.lines);
    }
    std::string joined;
    for (const std::string& request : requests) joined += request;
    // An empty `sent` is always found, so rows without one pass this check.
    EXPECT_NE(joined.find(ex.sent), std::string::npos) << "sent:\n" << joined;
}

// Test names come from the name field, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Client, ExchangeTest, testing::ValuesIn(kExchanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Through a proxy, the request line carries the absolute URL with "/" added, and a
// Proxy-Connection header is sent. The ".invalid" host is never resolved locally. URL() reports
// the URL with the slash added.
TEST(ClientTest, ProxyGetsTheWholeUrlWithTheSlashAdded) {
    ScriptedServer proxy({Answer("HTTP/1.0 200 OK\r\n\r\nvia proxy")});
    HttpClient client;
    client.Proxy = "127.0.0.1";
    client.ProxyPort = proxy.port();
    // The proxy resolves the host, so the client must not try to.
    client.Get("http://feed.invalid");

    EXPECT_EQ(client.Body, "via proxy");
    EXPECT_EQ(client.URL(), "http://feed.invalid/");
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_EQ(proxy.requests()[0],
              "GET http://feed.invalid/ HTTP/1.0\r\nProxy-Connection: Keep-Alive\r\n"
              "Host: feed.invalid\r\n" +
                  kAccept + kContentType + "\r\n");
}

// What a failed transaction leaves in Header and Body depends on how far it got.
TEST(ClientTest, FailureKeepsWhatWasReceived) {
    struct Stall {
        const char* name;
        std::string sent;
        const char* error;
        std::string header;
        std::string body;
    };
    // A stall in the header keeps its complete lines while Body still holds the previous
    // transaction's body. A stall in the body keeps the full header and the part of the body that
    // arrived.
    const Stall stalls[] = {
        {"InHeader", "HTTP/1.0 200 OK\r\nServer: slow\r\nX-Half", "Socket readln aborted",
         "HTTP/1.0 200 OK\r\nServer: slow\r\n", "earlier body"},
        {"InBody", "HTTP/1.0 200 OK\r\n\r\npart", "Socket capture aborted",
         "HTTP/1.0 200 OK\r\n\r\n", "part"},
    };
    for (const Stall& stall : stalls) {
        SCOPED_TRACE(stall.name);
        // The first reply serves the successful Get, and the second sends part of a reply and then
        // goes silent.
        ScriptedServer server({Answer("HTTP/1.0 200 OK\r\n\r\nearlier body"),
                               Reply{stall.sent, 64, 0ms, Reply::Then::StaySilent}});
        const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
        HttpClient client;
        // 300 ms of silence ends the stalled wait quickly.
        client.Bounds.silenceMs = 300;
        client.Get(url);
        EXPECT_EQ(TryGet(client, url).value_or(""), stall.error);
        EXPECT_EQ(client.Header, stall.header);
        EXPECT_EQ(client.Body, stall.body);
    }
}

TEST(ClientTest, TimeOutBoundsEachWait) {
    // The server accepts the connection but sends nothing, so only TimeOut can end the wait.
    ScriptedServer server({Reply{"", 1, 0ms, Reply::Then::StaySilent}});
    HttpClient client;
    client.TimeOut = 200;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TryGet(client, "http://127.0.0.1:" + std::to_string(server.port()) + "/"),
              "Socket readln aborted");
    // This loose upper bound only shows the wait did not run on without limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// A server that sends a byte now and then never falls silent long enough for the silence bound;
// the header bound and a caller's whole-transaction bound end the transaction anyway.
TEST(ClientTest, TricklingServerIsCutOff) {
    struct Case {
        const char* name;
        std::string sent;
        int headerMs, transactionMs;
        const char* error;
    };
    const std::string endlessLine = "HTTP/1.0 200 OK\r\nX-Slow: " + std::string(600, 'a');
    const std::string endlessBody = "HTTP/1.0 200 OK\r\n\r\n" + std::string(600, 'b');
    // At 20 ms a byte, the 600-byte tail takes 12 s and no gap ever reaches the 300 ms silence
    // bound. The first case uses a 400 ms header bound. The others set the header bound high so
    // the transaction bound ends the wait, in the header or in the body.
    const Case cases[] = {
        {"header bound", endlessLine, 400, 0, "Socket readln aborted"},
        {"transaction bound in the header", endlessLine, 60'000, 400, "Socket readln aborted"},
        {"transaction bound in the body", endlessBody, 60'000, 1500, "Socket capture aborted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One byte every 20 ms: 12 s for the whole reply, far past the bounds.
        ScriptedServer server({Reply{c.sent, 1, 20ms, Reply::Then::Close}});
        HttpClient client;
        client.Bounds.silenceMs = 300;
        client.Bounds.headerMs = c.headerMs;
        client.Bounds.transactionMs = c.transactionMs;
        EXPECT_EQ(TryGet(client, "http://127.0.0.1:" + std::to_string(server.port()) + "/"),
                  c.error);
    }
}

// After a refused connect the client is not connected, and the next Get on the same client works.
TEST(ClientTest, FailedConnectLeavesTheClientUsable) {
    ScriptedServer server({Answer("HTTP/1.0 200 OK\r\n\r\nfine")});
    HttpClient client;
    EXPECT_EQ(TryGet(client, "http://127.0.0.1:" + std::to_string(ScriptedServer::ClosedPort())),
              "10061:Connection refused");
    EXPECT_FALSE(client.Connected());
    client.Get("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    EXPECT_EQ(client.Body, "fine");
}

// A hook that runs "user interface events" (the callback) on every turn, as the program's
// event loop does, and then waits like the default hook.
class ScriptedHook : public WaitHook {
  public:
    explicit ScriptedHook(std::function<void()> onTurn) : onTurn_(std::move(onTurn)) {}
    // Counts the turn and runs the callback, then polls for at most 20 ms, so even a long wait
    // gives back control often.
    void Wait(int fd, Direction direction, Clock::time_point deadline) override {
        ++turns;
        onTurn_();
        PollWaitHook().Wait(fd, direction, std::min(deadline, Clock::now() + 20ms));
    }
    // The number of times Wait has been called.
    int turns = 0;

  private:
    std::function<void()> onTurn_;
};

// The 23-byte reply arrives 2 bytes every 5 ms, in about a dozen pieces, so the hook must have had
// several turns.
TEST(ClientTest, WaitsRunTheHook) {
    ScriptedServer server({Reply{"HTTP/1.0 200 OK\r\n\r\nslow", 2, 5ms}});
    HttpClient client;
    auto hook = std::make_shared<ScriptedHook>([] {});
    client.SetWaitHook(hook);
    client.Get("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    EXPECT_EQ(client.Body, "slow");
    EXPECT_GT(hook->turns, 3);
}

// The server stays silent after the status line. After 200 ms the callback cancels, and Get then
// fails with the header-read error and leaves the client disconnected.
TEST(ClientTest, CancelFromTheHookEndsTheWait) {
    ScriptedServer server({Reply{"HTTP/1.0 200 OK\r\n", 64, 0ms, Reply::Then::StaySilent}});
    HttpClient client;
    const auto cancelAt = std::chrono::steady_clock::now() + 200ms;
    client.SetWaitHook(std::make_shared<ScriptedHook>([&] {
        if (std::chrono::steady_clock::now() >= cancelAt) client.Cancel();
    }));
    EXPECT_EQ(TryGet(client, "http://127.0.0.1:" + std::to_string(server.port()) + "/"),
              "Socket readln aborted");
    EXPECT_FALSE(client.Connected());
}

// A Get started from inside the hook, tried once only, is refused without sending a request, and
// the outer Get still completes.
TEST(ClientTest, GetInsideTheWaitIsRefused) {
    ScriptedServer server({Reply{"HTTP/1.0 200 OK\r\n\r\nouter", 2, 2ms}});
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    HttpClient client;
    std::optional<std::string> inner;
    client.SetWaitHook(std::make_shared<ScriptedHook>([&] {
        if (!inner) inner = TryGet(client, url).value_or("returned");
    }));
    client.Get(url);
    EXPECT_EQ(inner, "Already connected");
    EXPECT_EQ(client.Body, "outer");
    EXPECT_EQ(server.requests().size(), 1u);
}

// In file modes, Header and Body hold file paths and the client writes the received parts into
// those files. The directory name includes the process id so runs at the same time do not clash.
TEST(ClientTest, FileModesWriteHeaderAndBodyToFiles) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tetrapane-net-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ScriptedServer server({Answer("HTTP/1.0 200 OK\r\n\r\nfile body")});
    HttpClient client;
    client.InputFileMode = true;
    client.OutputFileMode = true;
    client.Header = (dir / "head.txt").string();
    client.Body = (dir / "body.htm").string();
    client.Get("http://127.0.0.1:" + std::to_string(server.port()) + "/");

    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(dir / "head.txt"), "HTTP/1.0 200 OK\r\n\r\n");
    EXPECT_EQ(read(dir / "body.htm"), "file body");

    // A body path inside a directory that does not exist fails with the path in the message.
    client.Body = (dir / "missing" / "body.htm").string();
    EXPECT_EQ(TryGet(client, "http://127.0.0.1:" + std::to_string(server.port()) + "/"),
              "Cannot create file " + client.Body);
    std::filesystem::remove_all(dir);
}

// Destroying a HostLookup while it is still resolving must neither block nor crash, so twenty are
// dropped at once. One more lookup is then polled every millisecond until Done, and it resolves
// localhost.
TEST(HostLookupTest, DroppingARunningLookupIsSafe) {
    for (int i = 0; i < 20; ++i) HostLookup lookup("localhost", 80);
    HostLookup lookup("localhost", 8080);
    // Let the abandoned workers finish while this one runs, under the sanitizers.
    while (!lookup.Done()) std::this_thread::sleep_for(1ms);
    SocketAddress address;
    EXPECT_TRUE(lookup.Result(address));
}

}  // namespace
}  // namespace net::test
