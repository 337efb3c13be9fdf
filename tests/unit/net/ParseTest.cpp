// The pure parts of the client: URLs, response lines, the response reader and error texts.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "net/HttpResponse.h"
#include "net/HttpText.h"
#include "net/HttpUrl.h"
#include "net/NetError.h"
#include "net/SocketErrors.h"

namespace net {
namespace {

// One row of the table. A nullopt port means ParseUrl must leave the port unset, and completed is
// the value expected in UrlParts::url.
struct UrlCase {
    std::string url;
    std::string path;
    std::string host;
    std::optional<int> port;
    std::string completed;  // the URL as the request uses it
};

// The rows check that a missing path becomes "/" and that letter case is kept. They check the
// default ports: 80 for http and for an unknown scheme such as news, 70 for gopher, 21 for ftp.
// They also check that an explicit port, even 0, replaces the default.
TEST(ParseUrlTest, TakesTheUrlApart) {
    // 301 bytes in all, so the expected path is its first 256 bytes while the completed URL keeps
    // every byte.
    const std::string longPath = "/" + std::string(300, 'p');
    const UrlCase cases[] = {
        {"http://h", "/", "h", 80, "http://h/"},
        {"http://h/", "/", "h", 80, "http://h/"},
        {"http://h:8080/a/b", "/a/b", "h", 8080, "http://h:8080/a/b"},
        {"HTTP://H/x", "/x", "H", 80, "HTTP://H/x"},
        {"gopher://h/1", "/1", "h", 70, "gopher://h/1"},
        {"ftp://h/f", "/f", "h", 21, "ftp://h/f"},
        {"news://h/f", "/f", "h", 80, "news://h/f"},
        // Without a scheme: the text before the first "/" is the host, and the port stays.
        {"h/a/b", "/a/b", "h", std::nullopt, "h/a/b"},
        {"h", "/", "h", std::nullopt, "h/"},
        {"/only/path", "/only/path", "", std::nullopt, "/only/path"},
        // A colon makes a scheme of whatever precedes it; the host's port then wins.
        {"h:81/a", "/a", "h", 81, "h:81/a"},
        {"http://h/a:b", "/a:b", "h", 80, "http://h/a:b"},
        {"http://h:0/", "/", "h", 0, "http://h:0/"},
        {"http://h" + longPath, longPath.substr(0, 256), "h", 80, "http://h" + longPath},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.url);
        // Each case parses from scratch, so no state carries over between rows.
        const UrlParts parts = ParseUrl(c.url);
        EXPECT_EQ(parts.path, c.path);
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.url, c.completed);
    }
}

// Each input must throw NetError with exactly this text; if ParseUrl returns, ADD_FAILURE marks
// the case as failed.
TEST(ParseUrlTest, RefusesWhatItCannotUse) {
    // Port text must be all digits within 0..65535, so an empty port, "-1", 65536 and a 20-digit
    // number are all refused, quoted as written. The https check comes before the port is read.
    // CR, LF and NUL anywhere are refused.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Empty URL"},
        {"https://h/", "HTTP Secure Socket is not supported"},
        {"HTTPS://h:x/", "HTTP Secure Socket is not supported"},
        {"http://h:8o/", "'8o' is not a valid integer value"},
        {"http://h:/", "'' is not a valid integer value"},
        {"http://h:-1/", "'-1' is not a valid integer value"},
        {"http://h:65536/", "'65536' is not a valid integer value"},
        {"http://h:99999999999999999999/", "'99999999999999999999' is not a valid integer value"},
        {"http://h/a\r\nX-Injected: 1", "Invalid character in URL"},
        {std::string("http://h/\0", 10), "Invalid character in URL"},
    };
    for (const auto& [url, message] : cases) {
        SCOPED_TRACE(url);
        try {
            ParseUrl(url);
            ADD_FAILURE() << "no error";
        } catch (const NetError& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

// Counts UTF-8 characters, not bytes: the limit is a number of characters and the cut always falls
// between whole sequences.
TEST(CutToCharsTest, NeverSplitsACharacter) {
    EXPECT_EQ(CutToChars("abcdef", 3), "abc");
    EXPECT_EQ(CutToChars("ab", 3), "ab");
    // Two-byte "é" and three-byte "€" count as one character each.
    EXPECT_EQ(CutToChars("a\xC3\xA9\xE2\x82\xAC"
                         "b",
                         3),
              "a\xC3\xA9\xE2\x82\xAC");
    // With a limit of one character the three-byte sequence is dropped whole, leaving one byte.
    EXPECT_EQ(CutToChars("a\xE2\x82\xAC", 1), "a");
    // A broken sequence counts byte by byte rather than swallowing what follows.
    EXPECT_EQ(CutToChars("\xE2"
                         "ab",
                         2),
              "\xE2"
              "a");
}

// The status is the second whitespace-separated field, however many spaces come before it. A
// missing field, or one that is not entirely digits, gives 0.
TEST(StatusFromLineTest, SecondFieldAsNumber) {
    const std::pair<std::string, int> cases[] = {
        {"HTTP/1.0 200 OK\r\n", 200},
        {"HTTP/1.1 404\r\n", 404},
        {"HTTP/1.0 302\n", 302},
        {"HTTP/1.0  301   Moved\r\n", 301},
        {"HTTP/1.0\r\n", 0},
        {"HTTP/1.0 abc OK\r\n", 0},
        {"HTTP/1.0 20x OK\r\n", 0},
        {"HTTP/1.0 -200 OK\r\n", 0},
        // Too big for the 16-bit code: taken as no number rather than wrapped into a redirect.
        {"HTTP/1.0 65836 OK\r\n", 0},
        {"", 0},
    };
    for (const auto& [line, status] : cases) {
        EXPECT_EQ(StatusFromLine(line), status) << line;
    }
}

// Header names match without regard to case and must be followed by whitespace. Values are cut at
// 256 bytes and at the first CR or NUL. Any other header, or a Content-Length that is not a
// number, leaves the fields unset.
TEST(ExamineHeaderLineTest, PicksCookieLocationAndLength) {
    struct Case {
        std::string line;
        std::optional<std::string> cookie;
        std::optional<std::string> location;
        // Empty optionals mean the field must stay unset after the line.
        std::optional<std::uint64_t> length;
    };
    // 300 bytes, so the expected Location is its first 256.
    const std::string longValue(300, 'v');
    const Case cases[] = {
        {"Set-Cookie: id=1; path=/\r\n", "id=1; path=/", {}, {}},
        {"SET-COOKIE: id=1\n", "id=1", {}, {}},
        {"set-cookie: \r\n", "", {}, {}},
        // The name must be a field of its own.
        {"Set-Cookie:id=1\r\n", {}, {}, {}},
        {"Location: http://h/x\r\n", {}, "http://h/x", {}},
        {"location: /x\n", {}, "/x", {}},
        {"Location: " + longValue + "\r\n", {}, longValue.substr(0, 256), {}},
        // A CR or NUL inside a value would travel on into the next request.
        {"Location: /a\rInjected: 1\r\n", {}, "/a", {}},
        {std::string("Location: /a\0b\r\n", 16), {}, "/a", {}},
        {"Content-Length: 1234\r\n", {}, {}, 1234},
        {"content-length:   77\n", {}, {}, 77},
        {"Content-Length: many\r\n", {}, {}, {}},
        {"X-Location: /x\r\n", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh ResponseFields per line, so each expectation reflects that one line alone.
        ResponseFields fields;
        ExamineHeaderLine(c.line, fields);
        EXPECT_EQ(fields.cookie, c.cookie);
        EXPECT_EQ(fields.location, c.location);
        EXPECT_EQ(fields.contentLength, c.length);
    }
}

// Collects what the reader hands out.
struct Collected : ResponseHandler {
    std::vector<std::string> lines;
    std::string body;
    void OnHeaderLine(std::string_view line) override { lines.emplace_back(line); }
    void OnBody(std::string_view data) override { body.append(data); }
};

TEST(ResponseReaderTest, SameResultHoweverTheBytesArrive) {
    const std::string response =
        "HTTP/1.0 302 Found\r\nSet-Cookie: a=b\nLocation: /next\r\n\r\nbody\nwith\r\nlines\n";
    // The blank line that ends the header is handed out as a header line too. The endings are
    // mixed, so both "\n" and "\r\n" must end a line.
    const std::vector<std::string> lines = {"HTTP/1.0 302 Found\r\n", "Set-Cookie: a=b\n",
                                            "Location: /next\r\n", "\r\n"};
    const std::string body = "body\nwith\r\nlines\n";

    // Every place of one cut, and one byte at a time.
    for (std::size_t cut = 0; cut <= response.size() + 1; ++cut) {
        SCOPED_TRACE(cut);
        ResponseReader reader;
        Collected out;
        // Cuts from 0 to size give two feeds, the first or second possibly empty. The extra value
        // size+1 stands for feeding one byte at a time.
        if (cut <= response.size()) {
            reader.Feed(std::string_view(response).substr(0, cut), out);
            reader.Feed(std::string_view(response).substr(cut), out);
        } else {
            for (char c : response) reader.Feed(std::string_view(&c, 1), out);
        }
        EXPECT_EQ(out.lines, lines);
        EXPECT_EQ(out.body, body);
        // The fields come from the header lines the reader has seen, whichever way the bytes were
        // split.
        EXPECT_EQ(reader.Fields().status, 302);
        EXPECT_EQ(reader.Fields().cookie, "a=b");
        EXPECT_EQ(reader.Fields().location, "/next");
    }
}

// Close ends the header even without its blank line. The unfinished "Server: ha" is never handed
// out as a line, and nothing reaches the body.
TEST(ResponseReaderTest, CloseInsideTheHeaderEndsIt) {
    ResponseReader reader;
    Collected out;
    reader.Feed("HTTP/1.0 200 OK\r\nServer: ha", out);
    EXPECT_FALSE(reader.InBody());
    reader.Close();
    EXPECT_TRUE(reader.InBody());
    EXPECT_EQ(out.lines, std::vector<std::string>{"HTTP/1.0 200 OK\r\n"});
    EXPECT_EQ(out.body, "");
}

// An empty first line ends the header at once. The status stays 0, and what looks like a status
// line goes to the body unchanged.
TEST(ResponseReaderTest, EmptyFirstLineEndsTheHeader) {
    ResponseReader reader;
    Collected out;
    reader.Feed("\nHTTP/1.0 200 OK\r\n", out);
    EXPECT_EQ(reader.Fields().status, 0);
    EXPECT_EQ(out.body, "HTTP/1.0 200 OK\r\n");
}

TEST(ResponseReaderTest, LimitsStopGrowth) {
    // Worked against the cases: the status line "HTTP/1.0 200\r\n" is 14 bytes, under the 16-byte
    // line limit. Line and header sizes count their line endings.
    const ResponseLimits limits{.maxLineBytes = 16, .maxHeaderBytes = 40, .maxBodyBytes = 8};
    struct Case {
        const char* name;
        std::string response;
        std::string message;
        std::size_t linesBefore;  // lines handed out before the failure
        std::string bodyBefore;   // body bytes handed out before the failure
    };
    // "line with end" has 15 bytes plus CRLF, 17 > 16. In "header", status plus four 6-byte lines
    // is 38 bytes, and the fifth would make 44 > 40, so five lines get out. In "body", 9 bytes
    // exceed 8, and the first 8 are handed over before the error.
    const Case cases[] = {
        {"line", "HTTP/1.0 200\r\nX: " + std::string(20, 'x'), "Response header line too long", 1,
         ""},
        {"line with end", "HTTP/1.0 200\r\n" + std::string(15, 'x') + "\r\n",
         "Response header line too long", 1, ""},
        {"header", "HTTP/1.0 200\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\nE: 5\r\n",
         "Response header too long", 5, ""},
        {"body", "HTTP/1.0 200\r\n\r\n123456789", "Response body too long", 2, "12345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One byte at a time, so the limit is met by growth, and in one piece: both hand over
        // the same before the error.
        for (std::size_t piece : {std::size_t{1}, c.response.size()}) {
            SCOPED_TRACE(piece);
            ResponseReader reader(limits);
            Collected out;
            try {
                for (std::size_t at = 0; at < c.response.size(); at += piece)
                    reader.Feed(std::string_view(c.response).substr(at, piece), out);
                ADD_FAILURE() << "no error";
            } catch (const NetError& e) {
                EXPECT_EQ(e.what(), c.message);
            }
            // Checked after the catch, so both the success-without-error path and the error path
            // are compared.
            EXPECT_EQ(out.lines.size(), c.linesBefore);
            EXPECT_EQ(out.body, c.bodyBefore);
        }
    }
    // Exactly at the limits is still fine.
    ResponseReader reader(limits);
    Collected out;
    // 14-byte line, 16-byte header and 8-byte body, each exactly at its limit, must not throw.
    reader.Feed("HTTP/1.0 200\r\n\r\n12345678", out);
    EXPECT_EQ(out.body, "12345678");
}

// Each errno in the table maps to a fixed "number:text"; an errno without an entry is reported by
// its own value.
TEST(SocketErrorMessageTest, ClassicNumbersAndTexts) {
    const std::pair<int, std::string> cases[] = {
        {ECONNREFUSED, "10061:Connection refused"},
        {ECONNRESET, "10054:Connection reset by peer"},
        {ETIMEDOUT, "10060:Connection timed out"},
        {EHOSTUNREACH, "10065:No route to Host"},
        {ENETUNREACH, "10051:Network is unreachable"},
        {EPIPE, "10058:Can't send after socket shutdown"},
        {EADDRNOTAVAIL, "10049:Can't assign requested address"},
        {ENOENT, "Unknown Error No. 2"},
    };
    for (const auto& [err, message] : cases) {
        EXPECT_EQ(SocketErrorMessage(err), message) << err;
    }
}

}  // namespace
}  // namespace net
