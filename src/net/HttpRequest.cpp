/*
 * Assembles the header of an HTTP/1.0 GET as one string, adding the proxy line and the cookie line
 * only when they apply.
 */
#include "net/HttpRequest.h"

namespace net {

std::string BuildGetRequest(const std::string& target, Route route, const std::string& host,
                            const std::string& cookie) {
    std::string request = "GET " + target + " HTTP/1.0\r\n";
    if (route == Route::ViaProxy) request += "Proxy-Connection: Keep-Alive\r\n";
    request += "Host: " + host + "\r\n";
    request += "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n";
    request += "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n";
    if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
    request += "Content-type: application/x-www-form-urlencoded\r\n";
    // The bare CR LF closes the header; nothing follows it.
    request += "\r\n";
    return request;
}

}  // namespace net
