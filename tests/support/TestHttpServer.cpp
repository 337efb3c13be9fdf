#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tp::test {

TestHttpServer::TestHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // sin_port stays 0 from the value-initialisation, so bind takes any free port; getsockname
    // below reads back which one was given.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 64) != 0)
        throw std::runtime_error("test server: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The thread starts last, once the socket listens and port_ is set, so serve never polls a
    // socket that is not ready.
    thread_ = std::thread([this] { serve(); });
}

TestHttpServer::~TestHttpServer() {
    // Every loop in serve and answer wakes at least every 50 ms and sees this flag, so the joins
    // below end soon after even with a slow page in progress.
    stopping_ = true;
    thread_.join();
    for (auto& w : workers_) w.join();
    ::close(listener_);
}

void TestHttpServer::add(const std::string& path, Page page) {
    std::lock_guard lock(mutex_);
    pages_[path] = std::move(page);
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> TestHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int TestHttpServer::count(const std::string& path) const {
    int n = 0;
    for (const auto& r : requests())
        if (r == path) ++n;
    return n;
}

std::string TestHttpServer::lastRequest(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = lastRequests_.find(path);
    return it == lastRequests_.end() ? std::string() : it->second;
}

void TestHttpServer::serve() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The timeout lets the loop notice stopping_ when no client connects; a timeout or a poll
        // error both just go round again.
        if (::poll(&p, 1, 50) <= 0) continue;
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // One thread per connection means a page's delay holds up no other request; these threads
        // are joined only in the destructor.
        workers_.emplace_back([this, client] { answer(client); });
    }
}

void TestHttpServer::answer(int client) {
    std::string request;
    char buf[4096];
    // A client that never sends the blank line ending its head is still answered after five
    // seconds, with whatever part of the request arrived.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Reading stops at the end of the head, so any request body is left unread.
    while (request.find("\r\n\r\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && !stopping_) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
    }
    std::string path;
    // The path is the text between the first and second space: "GET /a?x=1 HTTP/1.1" gives
    // "/a?x=1". Without a second space substr takes the rest; without any space the path stays
    // empty and is recorded as such.
    if (auto sp = request.find(' '); sp != std::string::npos)
        path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
    Page page;
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        // Every request is recorded, including those answered with 404.
        requests_.push_back(path);
        lastRequests_[path] = request;
        if (auto it = pages_.find(path); it != pages_.end()) {
            // The page is copied so that the sending and sleeping below happen without holding the
            // mutex.
            page = it->second;
            found = true;
        }
    }
    // An unknown path keeps the default Page: its content type, no extra headers, no delay and no
    // cut, so it goes through the two-half send below.
    std::string head = found ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.0 404 Not Found\r\n";
    if (!found) page.body = "<html><body>not found</body></html>";
    head += "Content-Type: " + page.contentType +
            "\r\nContent-Length: " + std::to_string(page.body.size()) +
            "\r\nCache-Control: no-store\r\nConnection: close\r\n" + page.headers + "\r\n";
    ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
    // The head announces the whole body, but only cutAfter bytes follow: a 1000-byte body with
    // cutAfter 300 sends 300 bytes, waits delayMs, then closes.
    if (page.cutAfter != std::string::npos) {
        ::send(client, page.body.data(), std::min(page.cutAfter, page.body.size()), MSG_NOSIGNAL);
        for (int waited = 0; waited < page.delayMs && !stopping_; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // An orderly close: only the missing bytes tell that the file is cut.
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
        return;
    }
    // A slow page sends its body in two halves with the delay between them,
    // so the engine reports a load in progress for that long.
    const std::size_t half = page.body.size() / 2;
    ::send(client, page.body.data(), half, MSG_NOSIGNAL);
    // The delay counts in 20 ms steps, so delayMs 50 sleeps three times, 60 ms, and stopping_ ends
    // it early.
    for (int waited = 0; waited < page.delayMs && !stopping_; waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::send(client, page.body.data() + half, page.body.size() - half, MSG_NOSIGNAL);
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
}

// The title and colour are put into the markup as they are, with no escaping.
std::string colourPage(const std::string& title, const std::string& cssColour) {
    return "<!DOCTYPE html><html><head><title>" + title +
           "</title><style>html,body{margin:0;height:100%;background:" + cssColour +
           "}</style></head><body></body></html>";
}

}  // namespace tp::test
