/*
 * Splits a request URL into path, host, port and the URL to send, purely by the positions of its
 * slashes and colons. Control characters are refused first. The path is then cut to the value
 * limit, and the scheme picks a default port. A port written after the host overrides that
 * default.
 */
#include "net/HttpUrl.h"

#include "net/HttpText.h"
#include "net/NetError.h"

namespace net {
namespace {

constexpr int kHttpPort = 80;
constexpr int kGopherPort = 70;
constexpr int kFtpPort = 21;
constexpr long long kMaxPort = 65535;

// Position of the n-th "/" (1-based), or npos.
std::size_t NthSlash(const std::string& text, int n) {
    // Each search starts just past the previous hit; for "a/b/c", n = 2 gives 3 and n = 3 gives
    // npos.
    std::size_t pos = std::string::npos;
    for (int i = 0; i < n; ++i) {
        pos = text.find('/', pos == std::string::npos ? 0 : pos + 1);
        if (pos == std::string::npos) break;
    }
    return pos;
}

std::string Between(const std::string& text, std::size_t from, std::size_t to) {
    if (from == std::string::npos) return {};
    if (to == std::string::npos) return text.substr(from);
    return text.substr(from, to - from);
}

}  // namespace

UrlParts ParseUrl(const std::string& url) {
    if (url.empty()) throw NetError(msg::kEmptyUrl);
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) throw NetError(msg::kBadCharInUrl);
    }

    UrlParts parts;
    parts.url = url;
    const bool hasDoubleSlash = url.find("//") != std::string::npos;
    const std::size_t firstSlash = NthSlash(url, 1);
    const std::size_t secondSlash = NthSlash(url, 2);
    const std::size_t thirdSlash = NthSlash(url, 3);

    std::string path;
    if (hasDoubleSlash) {
        path = Between(url, thirdSlash, std::string::npos);
    } else if (firstSlash != std::string::npos) {
        path = url.substr(firstSlash);
    }
    path = CutToChars(path, kMaxValueChars);

    if (const std::size_t colon = url.find(':'); colon != std::string::npos) {
        const std::string scheme = AsciiLower(url.substr(0, colon));
        if (scheme == "https") throw NetError(msg::kHttpsUnsupported);
        // Whatever precedes the first colon is taken as the scheme, so "server:8080/x" gets 80
        // here and then 8080 from the host part below.
        parts.port = scheme == "gopher" ? kGopherPort : scheme == "ftp" ? kFtpPort : kHttpPort;
    }

    std::string host;
    if (hasDoubleSlash) {
        host = secondSlash == std::string::npos ? std::string()
                                                : Between(url, secondSlash + 1, thirdSlash);
    } else if (url.front() != '/') {
        host = Between(url, 0, firstSlash);
    }
    if (const std::size_t colon = host.find(':'); colon != std::string::npos) {
        const std::string portText = host.substr(colon + 1);
        long long port = 0;
        if (!ParseDecimal(portText, kMaxPort, port))
            throw NetError(InvalidIntegerMessage(portText));
        parts.port = static_cast<int>(port);
        // The port is removed from host only after it has parsed, so a bad port throws with its
        // own text quoted.
        host.erase(colon);
    }
    parts.host = host;

    if (path.empty()) {
        path.push_back('/');  // path is empty here
        parts.url += "/";
    }
    parts.path = path;
    return parts;
}

}  // namespace net
