// Host name lookup that does not block the calling thread.
#pragma once

#include <sys/socket.h>

#include <memory>
#include <string>

namespace net {

// A resolved socket address.
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family() const { return storage.ss_family; }
};

// Parses a dotted IPv4 address ("192.0.2.7"); such addresses are used without any lookup.
bool ParseDottedAddress(const std::string& text, int port, SocketAddress& out);

// One lookup running on a worker thread. getaddrinfo() cannot be interrupted, so the thread is
// detached and shares its state with this object: dropping a lookup that is still running
// (after a time-out, a cancel, or with the client destroyed) is safe, and the worker finishes
// alone and frees what is left.
class HostLookup {
  public:
    // Starts looking up `host`; the result carries `port`. An IPv4 address is preferred when the
    // name has both kinds: many small servers listen on IPv4 only, and "localhost" has both.
    HostLookup(const std::string& host, int port);
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // Becomes readable when the lookup has ended; for a WaitHook.
    int fd() const;
    bool Done() const;
    // After Done(): true with the address, or false when the name could not be resolved.
    bool Result(SocketAddress& out) const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace net
