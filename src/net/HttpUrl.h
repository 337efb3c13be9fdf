// Taking a URL apart the way the client has always done it.
#pragma once

#include <optional>
#include <string>

namespace net {

struct UrlParts {
    // The URL as the request uses it: with a "/" added when it had no path.
    std::string url;
    // What follows the host, at most 256 characters; "/" when the URL had none.
    std::string path;
    // The host named by the URL, without its port; empty when the URL names none, in which
    // case the client keeps the host it had.
    std::string host;
    // The port that the scheme or the URL chose; empty when neither did, in which case the
    // client keeps its port.
    std::optional<int> port;
};

// Parses a URL for a GET. The rules are deliberately simple and positional (the path starts at
// the third "/", the host sits between the second and third), because the servers this client
// talks to were written against exactly that behaviour.
//
// Throws NetError with "Empty URL", "HTTP Secure Socket is not supported", "'x' is not a valid
// integer value" for a port that is not a number from 0 to 65535, and "Invalid character in
// URL" for control characters, which would otherwise end up inside the request header.
UrlParts ParseUrl(const std::string& url);

}  // namespace net
