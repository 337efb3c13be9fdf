/*
 * Serves loopback TCP connections one at a time on a background thread. The constructor binds port
 * 0 to get a free port and starts Run. Run accepts each connection and hands it to Serve, which
 * reads the request up to its blank line, records it under the mutex, and sends the scripted bytes
 * in pieces. A byte written to the stop pipe by the destructor wakes every poll, so WaitReadable
 * and the StaySilent wait both end. Because connections are served in turn, a StaySilent reply
 * holds up later accepts until the client hangs up or the server goes.
 */
#include "ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace net::test {

// The pipe comes first, so that the stop signal exists before the thread that polls it.
ScriptedServer::ScriptedServer(std::vector<Reply> replies) : replies_(std::move(replies)) {
    if (::pipe(stopPipe_) != 0) throw std::runtime_error("pipe");
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then reads back the one chosen.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // The listenFd_ check is part of the same condition, so a failed socket skips bind and goes
    // straight to the error.
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 64) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    // port_ and every other member are set before the thread starts, so Run never sees them half
    // built.
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
}

ScriptedServer::~ScriptedServer() {
    // The byte is never read, so the pipe stays readable and every later poll in Run or Serve sees
    // the stop.
    const char stop = 's';
    [[maybe_unused]] const auto written = ::write(stopPipe_[1], &stop, 1);
    // Joined before the descriptors are closed, so the thread never touches a closed or reused
    // descriptor.
    thread_.join();
    ::close(listenFd_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

std::vector<std::string> ScriptedServer::requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy under the lock, because Serve appends from the server thread.
    return requests_;
}

int ScriptedServer::ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);  // bound but never listening, and now released: connecting is refused
    return ntohs(addr.sin_port);
}

// Returns false on a timeout, an error, or whenever the stop pipe is readable, even if fd is too.
// A hangup or error on fd counts as readable, and the caller's recv then reports it.
bool ScriptedServer::WaitReadable(int fd, int timeoutMs) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, timeoutMs) <= 0) return false;
    return fds[1].revents == 0;
}

void ScriptedServer::Run() {
    for (std::size_t n = 0;; ++n) {
        // An infinite timeout: only a connection or the stop signal ends the wait.
        if (!WaitReadable(listenFd_, -1)) return;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Connection n takes replies[n], then the last reply over and over. With no replies, a
        // default Reply is used, which sends nothing and closes.
        Serve(fd, replies_.empty() ? Reply{} : replies_[std::min(n, replies_.size() - 1)]);
        ::close(fd);
    }
}

void ScriptedServer::Serve(int fd, const Reply& reply) {
    // Read the whole request first: closing with unread data would reset the connection, and
    // the client would see an error instead of our answer.
    std::string request;
    char buffer[4096];
    // Reading stops at the blank line, at a million bytes, after ten seconds of quiet, on stop, or
    // when the peer closes. Whatever was read is recorded, including any bytes past the blank line
    // that came in the same recv.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 1'000'000) {
        if (!WaitReadable(fd, 10'000)) break;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    // A piece of 0 is treated as 1, since pos += 0 would never advance.
    const std::size_t piece = std::max<std::size_t>(reply.piece, 1);
    for (std::size_t pos = 0; pos < reply.bytes.size(); pos += piece) {
        // The last piece may be shorter: 10 bytes in pieces of 3 go as 3, 3, 3, 1.
        const std::size_t n = std::min(piece, reply.bytes.size() - pos);
        // MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE; any short or
        // failed send ends the reply.
        if (::send(fd, reply.bytes.data() + pos, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) {
            return;
        }
        if (reply.pause.count() > 0) std::this_thread::sleep_for(reply.pause);
    }
    if (reply.then == Reply::Then::StaySilent) {
        // Hold the connection until the server is destroyed or the client hangs up.
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // Discards whatever the client sends. Returns when the client hangs up or errors; the loop
        // ends when the stop pipe turns readable.
        while (::poll(fds, 2, -1) > 0 && fds[1].revents == 0) {
            if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
        }
    }
}

}  // namespace net::test
