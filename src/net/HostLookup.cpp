/*
 * Turns a host name and port into a socket address without blocking the caller; dotted IPv4 text
 * is parsed at once, and other names are resolved by getaddrinfo on a detached thread. The
 * constructor and the thread share one State through a shared_ptr. The thread stores the outcome
 * under the mutex and then writes to an eventfd. A poll loop waits on fd() and then reads Done()
 * and Result().
 */
#include "net/HostLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace net {

bool ParseDottedAddress(const std::string& text, int port, SocketAddress& out) {
    sockaddr_in addr{};
    if (::inet_pton(AF_INET, text.c_str(), &addr.sin_addr) != 1) return false;
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    out = SocketAddress{};
    std::memcpy(&out.storage, &addr, sizeof addr);
    out.length = sizeof addr;
    return true;
}

struct HostLookup::State {
    // The descriptor is closed by whichever side lets go of the state last.
    ~State() {
        if (eventFd >= 0) ::close(eventFd);
    }

    int eventFd = -1;
    mutable std::mutex mutex;
    bool done = false;
    bool found = false;
    SocketAddress address;
};

namespace {

bool Resolve(const std::string& host, int port, SocketAddress& out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    // A call that succeeds but returns an empty list counts as a failure like any error code.
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || list == nullptr) {
        return false;
    }
    const addrinfo* chosen = list;
    // The first IPv4 entry wins; when there is none, the first entry of any family is kept.
    for (const addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET) {
            chosen = ai;
            break;
        }
    }
    bool ok = false;
    // Only an address that fits the storage is copied; a longer one makes the lookup fail, and the
    // list is freed either way.
    if (chosen->ai_addrlen <= sizeof out.storage) {
        out = SocketAddress{};
        std::memcpy(&out.storage, chosen->ai_addr, chosen->ai_addrlen);
        out.length = chosen->ai_addrlen;
        ok = true;
    }
    ::freeaddrinfo(list);
    return ok;
}

}  // namespace

HostLookup::HostLookup(const std::string& host, int port) : state_(std::make_shared<State>()) {
    // With EFD_NONBLOCK, the worker's write can never wait. Any nonzero count makes the descriptor
    // readable.
    state_->eventFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    auto finish = [](State& state, bool found, const SocketAddress& address) {
        {
            std::lock_guard lock(state.mutex);
            state.done = true;
            state.found = found;
            state.address = address;
        }
        // The result is stored before the write, so a waiter woken by the descriptor always finds
        // done already set.
        if (state.eventFd >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(state.eventFd, &one, sizeof one);
        }
    };
    // With no descriptor no one could be woken, so the lookup ends at once as failed; fd() then
    // returns -1.
    if (state_->eventFd < 0) {
        finish(*state_, false, {});
        return;
    }
    try {
        std::thread([state = state_, host, port, finish] {
            SocketAddress address;
            const bool found = Resolve(host, port, address);
            finish(*state, found, address);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the lookup fails like any other failed lookup.
        finish(*state_, false, {});
    }
}

HostLookup::~HostLookup() = default;

int HostLookup::fd() const { return state_->eventFd; }

bool HostLookup::Done() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

bool HostLookup::Result(SocketAddress& out) const {
    std::lock_guard lock(state_->mutex);
    // Before the lookup ends, and after a failed one, out is left untouched.
    if (!state_->done || !state_->found) return false;
    out = state_->address;
    return true;
}

}  // namespace net
