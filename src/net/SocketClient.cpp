/*
 * Runs one TCP connection at a time over a non-blocking descriptor, turning every wait into
 * repeated turns of the wait hook. Connect parses or resolves the address, reopens the socket when
 * the address family differs, and waits for the connection to complete. SendText and Receive then
 * move the data. Every wait checks the cancel flag and a deadline taken from TimeOut or Bounds,
 * capped by the wait limit.
 */
#include "net/SocketClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "net/HostLookup.h"
#include "net/NetError.h"
#include "net/SocketErrors.h"

namespace net {
namespace {

bool IsWouldBlock(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

// Whether `fd` is ready for `events` right now, without waiting.
short ReadyNow(int fd, short events) {
    pollfd pfd{fd, events, 0};
    return ::poll(&pfd, 1, 0) > 0 ? pfd.revents : 0;
}

}  // namespace

// The socket exists from construction on, so a refused socket surfaces here as kSocketInitFailed
// rather than at Connect.
SocketClient::SocketClient() : hook_(DefaultWaitHook()) { OpenSocket(AF_INET); }

SocketClient::~SocketClient() { Disconnect(); }

void SocketClient::SetWaitHook(std::shared_ptr<WaitHook> hook) {
    hook_ = hook ? std::move(hook) : DefaultWaitHook();
}

void SocketClient::OpenSocket(int family) {
    Disconnect();
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw NetError(msg::kSocketInitFailed);
    // Abortive close: a connection we give up on must not linger in the kernel, and a transfer
    // we finished has nothing left to flush.
    const linger abortive{1, 0};
    if (::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive) != 0) {
        ::close(fd);
        throw NetError(msg::kSocketInitFailed);
    }
    // The descriptor is stored only after SO_LINGER succeeds; on failure fd_ stays -1 from the
    // Disconnect above.
    fd_ = fd;
    family_ = family;
}

void SocketClient::Disconnect() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    connected_ = false;
}

WaitHook::Clock::time_point SocketClient::DeadlineAfter(int boundMs) const {
    // Example: with TimeOut 0 and connectMs 15000 the deadline is now plus 15 s, unless
    // SetWaitLimit set an earlier point.
    const int ms = TimeOut > 0 ? TimeOut : boundMs;
    return std::min(WaitHook::Clock::now() + std::chrono::milliseconds(ms), waitLimit_);
}

void SocketClient::WaitTurn(int fd, Direction direction, WaitHook::Clock::time_point deadline,
                            const char* timedOut, const char* canceled) {
    if (cancelRequested_) throw NetError(canceled);
    if (WaitHook::Clock::now() >= deadline) throw NetError(timedOut);
    // Keep the hook alive even if a handler inside the wait replaces it.
    const std::shared_ptr<WaitHook> hook = hook_;
    hook->Wait(fd, direction, deadline);
    // The flag is checked again after the wait, so a Cancel() made by a handler inside the hook
    // ends the wait on this turn rather than at the deadline.
    if (cancelRequested_) throw NetError(canceled);
}

void SocketClient::Connect(const std::string& host, int port) {
    if (connected_) throw NetError(msg::kAlreadyConnected);

    SocketAddress address;
    if (!ParseDottedAddress(host, port, address)) {
        if (host.empty()) throw NetError(msg::kNullRemoteAddress);
        const auto deadline = DeadlineAfter(Bounds.lookupMs);
        HostLookup lookup(host, port);
        while (!lookup.Done()) {
            WaitTurn(lookup.fd(), Direction::Read, deadline, msg::kLookupTimedOut,
                     msg::kLookupCanceled);
        }
        if (!lookup.Result(address)) throw NetError(msg::kNullRemoteAddress);
    }

    // A lookup may return an address of another family than the AF_INET socket opened by the
    // constructor.
    if (fd_ < 0 || family_ != address.family()) OpenSocket(address.family());
    const auto deadline = DeadlineAfter(Bounds.connectMs);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0) {
        const int err = errno;
        // EINTR leaves a non-blocking connect still in progress, so it is waited for in the same
        // way as EINPROGRESS.
        if (err != EINPROGRESS && err != EINTR) {
            Disconnect();
            throw NetError(SocketErrorMessage(err));
        }
        // Readiness is checked before each turn because the hook may return early for its own
        // events.
        while (!ReadyNow(fd_, POLLOUT)) {
            try {
                WaitTurn(fd_, Direction::Write, deadline, msg::kConnectTimedOut,
                         msg::kConnectCanceled);
            } catch (...) {
                // A time-out or cancel also drops the half-open socket, so the next Connect opens
                // a fresh one.
                Disconnect();
                throw;
            }
        }
        int soError = 0;
        socklen_t len = sizeof soError;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) soError = errno;
        if (soError != 0) {
            Disconnect();
            throw NetError(SocketErrorMessage(soError));
        }
        // Ready without an error but without a peer either: the connection failed without
        // saying why.
        sockaddr_storage peer{};
        socklen_t peerLen = sizeof peer;
        if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) {
            Disconnect();
            throw NetError(msg::kConnectFailed);
        }
    }
    connected_ = true;
}

void SocketClient::SendText(std::string_view data) {
    auto deadline = DeadlineAfter(Bounds.silenceMs);
    while (!data.empty()) {
        const ssize_t sent = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
            deadline = DeadlineAfter(Bounds.silenceMs);
            continue;
        }
        const int err = errno;
        if (sent < 0 && err == EINTR) continue;
        if (sent < 0 && !IsWouldBlock(err)) throw NetError(SocketErrorMessage(err));
        // A full send buffer: wait until it drains instead of retrying in a tight loop.
        WaitTurn(fd_, Direction::Write, deadline, msg::kSendAborted, msg::kSendAborted);
    }
}

std::size_t SocketClient::Receive(char* buffer, std::size_t size, ReadStep step) {
    // Only header lines report "readln aborted"; body reads report "capture aborted", for time-out
    // and cancel alike.
    const char* aborted = step == ReadStep::HeaderLine ? msg::kReadLnAborted : msg::kCaptureAborted;
    // There is one deadline for the whole call, so a receive that keeps getting EAGAIN fails once
    // the silence bound runs out.
    const auto deadline = DeadlineAfter(Bounds.silenceMs);
    for (;;) {
        if (fd_ < 0) return 0;
        const ssize_t got = ::recv(fd_, buffer, size, 0);
        if (got >= 0) return static_cast<std::size_t>(got);
        const int err = errno;
        if (err == EINTR) continue;
        // A socket that is not connected reads as end of data, like a closed one, instead of
        // throwing.
        if (err == ENOTCONN) return 0;
        if (!IsWouldBlock(err)) throw NetError(SocketErrorMessage(err));
        WaitTurn(fd_, Direction::Read, deadline, aborted, aborted);
    }
}

}  // namespace net
