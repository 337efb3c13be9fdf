#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tp::test {

// A small HTTP server on 127.0.0.1 (a free port) for end-to-end tests. It
// serves the pages it was given, each with an optional delay before the body,
// and records the paths that were asked for.
class TestHttpServer {
public:
    struct Page {
        std::string body;
        std::string contentType = "text/html; charset=utf-8";
        int delayMs = 0;
        std::string headers = {};  // extra header lines, each ending in CRLF
        // Sends only this many bytes of the body (while announcing all of
        // it) and then closes the connection, as a server that dies would.
        std::size_t cutAfter = std::string::npos;
    };

    TestHttpServer();
    ~TestHttpServer();

    void add(const std::string& path, Page page);
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    std::vector<std::string> requests() const;
    int count(const std::string& path) const;
    // The whole head of the last request for `path` (empty when none came).
    std::string lastRequest(const std::string& path) const;

  private:
    void serve();
    void answer(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Page> pages_;
    std::vector<std::string> requests_;
    std::map<std::string, std::string> lastRequests_;
    std::thread thread_;
    std::vector<std::thread> workers_;
};

// A page filled with one colour, so a screenshot shows where it is.
std::string colourPage(const std::string& title, const std::string& cssColour);

}  // namespace tp::test
