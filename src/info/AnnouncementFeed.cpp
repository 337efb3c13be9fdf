#include "info/AnnouncementFeed.h"

#include <climits>

#include "net/HttpClient.h"

namespace tp {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimBlanks(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool startsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Line numbers of the file, pane by pane.
constexpr std::size_t kBarAddressLine[4] = {31, 38, 45, 52};
constexpr std::size_t kBarTextLine[4] = {32, 39, 46, 53};
constexpr std::size_t kBannerAddressLine[4] = {59, 66, 73, 80};
constexpr std::size_t kBannerHeightLine[4] = {60, 67, 74, 81};
constexpr std::size_t kWindowAddressLine = 21;
constexpr std::size_t kWindowLabelLine = 22;

}  // namespace

std::vector<std::string> splitFeedLines(std::string_view body) {
    // Everything from the first NUL on is dropped, so "a\nb\0c" gives {"a","b"}.
    if (const auto nul = body.find('\0'); nul != std::string_view::npos) body = body.substr(0, nul);
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            // CR LF counts as one break: "a\r\nb" gives {"a","b"}, while "a\n\nb" keeps the empty
            // line and gives {"a","","b"}.
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
        } else {
            current += c;
        }
    }
    // A break at the very end closes the last line; it does not start an empty one.
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

// Only the exact text "none" is unset; " none" with a leading blank counts as a set line.
bool isSetLine(const std::string& line) { return line != "none" && !trimBlanks(line).empty(); }

std::optional<std::string> webAddress(const std::string& line) {
    if (!isSetLine(line)) return std::nullopt;
    std::string address = trimBlanks(line);
    std::size_t schemeEnd = 0;
    if (startsWithNoCase(address, "http://"))
        schemeEnd = 7;
    else if (startsWithNoCase(address, "https://"))
        schemeEnd = 8;
    else
        return std::nullopt;
    if (address.size() == schemeEnd) return std::nullopt;
    for (const char c : address)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    return address;
}

int bannerHeight(const std::string& line) {
    const std::string text = trimBlanks(line);
    std::size_t i = 0;
    bool negative = false;
    // A lone sign with no digits, such as "-", falls through to the default 64.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return kDefaultBannerHeight;
    long value = 0;
    for (; i < text.size(); ++i) {
        // The digit check runs before the sign is applied, so "-x" gives 64, not 0.
        if (text[i] < '0' || text[i] > '9') return kDefaultBannerHeight;
        // Past the largest height any number is the largest height.
        if (value <= kMaxBannerHeight) value = value * 10 + (text[i] - '0');
    }
    // Any negative number, "-0" included, gives 0; "450" is clamped to 400.
    if (negative) return 0;
    return static_cast<int>(value > kMaxBannerHeight ? kMaxBannerHeight : value);
}

const std::string& AnnouncementFeed::line(std::size_t n) const {
    // A static empty string keeps the returned reference valid for indexes past the end.
    static const std::string empty;
    return n < lines_.size() ? lines_[n] : empty;
}

std::optional<FeedPlan::Bar> AnnouncementFeed::bar(int pane) const {
    if (!marked() || pane < 1 || pane > 4) return std::nullopt;
    // pane is 1-based, so pane 1 reads entry 0 of the line tables.
    const std::string& text = line(kBarTextLine[pane - 1]);
    const auto address = webAddress(line(kBarAddressLine[pane - 1]));
    if (!isSetLine(text) || !address) return std::nullopt;
    return FeedPlan::Bar{text, *address};
}

FeedPlan AnnouncementFeed::plan() const {
    FeedPlan plan;
    if (!marked()) return plan;
    for (int n = 0; n < 4; ++n) {
        // A banner needs only a valid address; a missing or empty height line gives height 64.
        plan.bars[n] = bar(n + 1);
        if (const auto address = webAddress(line(kBannerAddressLine[n])))
            plan.banners[n] = FeedPlan::Banner{*address, bannerHeight(line(kBannerHeightLine[n]))};
    }
    const std::string& label = line(kWindowLabelLine);
    if (const auto address = webAddress(line(kWindowAddressLine)); isSetLine(label) && address)
        plan.window = FeedPlan::Bar{label, *address};
    return plan;
}

bool MakerServer::reachable() const {
    std::string h = host;
    // One trailing dot is dropped first, so "a.example." is refused like "a.example".
    if (!h.empty() && h.back() == '.') h.pop_back();
    constexpr std::string_view reserved = ".example";
    if (h == "example") return false;
    // The last eight characters are compared without regard to case, so "host.EXAMPLE" is also
    // unreachable.
    return !(h.size() >= reserved.size() &&
             startsWithNoCase(h.substr(h.size() - reserved.size()), reserved));
}

std::string MakerServer::url(const std::string& path) const {
    return "http://" + host + (port == 80 ? "" : ":" + std::to_string(port)) + path;
}

MakerServer makerServer(const std::string& builtIn, const char* override) {
    MakerServer server;
    // A null or empty override falls back to builtIn.
    std::string spec = override && *override ? std::string(override) : builtIn;
    server.host = spec;
    // The last colon splits off the port. When the text after it is not 1 to 5 decimal digits in
    // 1..65535, the whole text stays the host and the port stays 80, so "h:0" keeps host "h:0".
    if (const auto colon = spec.rfind(':'); colon != std::string::npos) {
        const std::string digits = spec.substr(colon + 1);
        int port = 0;
        // Allowing at most five digits keeps the value within int, so std::stoi cannot throw here.
        bool ok = !digits.empty() && digits.size() <= 5;
        for (const char c : digits) ok = ok && c >= '0' && c <= '9';
        if (ok) port = std::stoi(digits);
        if (ok && port > 0 && port < 65536) {
            server.host = spec.substr(0, colon);
            server.port = port;
        }
    }
    return server;
}

std::string fetchAnnouncementFile(const MakerServer& server, std::shared_ptr<net::WaitHook> hook,
                                  int waitMs) {
    net::HttpClient http;
    http.SetWaitHook(std::move(hook));
    http.Bounds.transactionMs = waitMs;
    http.Limits.response.maxBodyBytes = kFeedMaxBytes;
    http.InputFileMode = false;
    http.Get(server.url(kFeedPath));
    // plan() gives nothing for any body that lacks the marker.
    return http.Body;
}

}  // namespace tp
