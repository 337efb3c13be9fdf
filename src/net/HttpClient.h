// The program's HTTP/1.0 client: one blocking GET that keeps the user interface alive while it
// waits (see WaitHook.h). It knows nothing of GTK or WebKit.
//
//     net::HttpClient http;                  // works as it is, no user interface needed
//     http.InputFileMode = false;
//     http.Get("http://www.example.org/file.txt");
//     use(http.Body);                     // the body of the last response, bytes as received
//
// Get returns normally whatever the final status code (a 404 leaves its error page in Body)
// and throws NetError, a std::runtime_error whose what() is the message to show, when the
// transaction cannot be carried out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/HttpResponse.h"
#include "net/SocketClient.h"

namespace net {

// Values for the request header. Only Cookie is sent (and set by redirects); the others are
// kept as settings and sent by no request of the program.
struct THeaderInfo {
    std::string LocalMailAddress;
    std::string LocalProgram;
    std::string Cookie;
    std::string Referer;
    std::string UserId;
    std::string Password;
};

// Limits of our own on what a server can make the client do.
struct HttpLimits {
    // Redirects followed within one Get before it fails with "Too many redirections".
    int maxRedirects = 20;
    ResponseLimits response;
};

class HttpClient : public SocketClient {
  public:
    HttpClient();

    // Proxy host; empty means a direct connection.
    std::string Proxy;
    int ProxyPort = 0;
    // false: the body is kept in Body. true: it is written to the file that Body names.
    bool InputFileMode = false;
    // false: the header is kept in Header. true: it is written to the file that Header names.
    bool OutputFileMode = false;
    // After a transaction, the response header lines with their line ends. A failed transaction
    // leaves what it had: the previous values when it failed before the response header, else
    // the part received so far.
    std::string Header = "Head.txt";
    // After a transaction, the response body. Left on failure as Header is.
    std::string Body = "Default.htm";
    THeaderInfo HeaderInfo;
    HttpLimits Limits;

    // Runs a GET to completion, following redirects. Throws NetError.
    void Get(const std::string& url);

    // The status code of the last response; 0 before any, or when it was not a number.
    std::int16_t StatusCode() const { return status_; }
    // The URL of the last request, as completed by the client.
    const std::string& URL() const { return url_; }

  private:
    class Collector;

    // One request and its response, the connection closed afterwards whatever happens.
    ResponseFields RunPass(const std::string& url);
    // Reads the header, then the body until the server closes.
    ResponseFields ReadResponse();

    std::string url_;
    std::string path_;
    std::int16_t status_ = 0;
    // The last location received. It survives later responses: a redirect without a location
    // of its own goes to the last one received.
    std::string location_;
    bool busy_ = false;
    // The end of the whole GET (Bounds.transactionMs), or the clock's maximum.
    WaitHook::Clock::time_point transactionLimit_ = WaitHook::Clock::time_point::max();
    std::vector<char> buffer_;
};

}  // namespace net
