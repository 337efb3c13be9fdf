// The TCP socket under the HTTP client: non-blocking, closed abortively, and waiting only
// through a WaitHook so the user interface stays alive while it waits.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "net/WaitHook.h"

namespace net {

// Bounds on the waits when TimeOut is 0. The program runs with no time-out, and without
// bounds a server that accepts and then says nothing would hold the program for ever.
struct WaitBounds {
    int lookupMs = 15'000;
    int connectMs = 15'000;
    // Longest silence allowed while sending or receiving; the clock restarts with every piece
    // that moves.
    int silenceMs = 60'000;
    // Longest time from the request to the end of the response header. A server that trickles
    // a byte now and then never lets the silence bound fire; this one fires anyway.
    int headerMs = 60'000;
    // Longest time for a whole GET, redirects included, whatever TimeOut says; 0 means none.
    // For callers that need an answer by a certain time.
    int transactionMs = 0;
};

// Which read a wait belongs to; it decides the message of a time-out or cancel.
enum class ReadStep { HeaderLine, Body };

class SocketClient {
  public:
    // Opens the socket. Throws NetError("Initializaton of windows sockets failed") when the
    // system refuses one.
    SocketClient();
    virtual ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    // Server host name or dotted address.
    std::string Host;
    // Server port.
    int Port = 0;
    // Milliseconds allowed for each wait; 0 means the bounds in `Bounds` apply.
    int TimeOut = 0;
    // Verbosity of status reports; kept for the settings, the program uses no reports.
    int ReportLevel = 0;
    WaitBounds Bounds;

    // The hook that runs the user interface while the client waits; nullptr restores plain
    // poll().
    void SetWaitHook(std::shared_ptr<WaitHook> hook);

    // Makes the wait in progress fail with the message of its step ("Host Lookup Canceled",
    // "Connection Canceled", "Socket readln aborted", ...). Meant for handlers that run inside
    // the wait hook; a GET clears it when it starts.
    void Cancel() { cancelRequested_ = true; }

    bool Connected() const { return connected_; }

  protected:
    // Resolves `host` (a dotted address is used as it is) and connects to it. Throws NetError.
    void Connect(const std::string& host, int port);
    // Sends all of `data`. Throws NetError.
    void SendText(std::string_view data);
    // Receives what has arrived, up to `size` bytes, waiting for it when nothing has. Returns 0
    // when the server has closed the connection or the socket is not connected. Throws NetError.
    std::size_t Receive(char* buffer, std::size_t size, ReadStep step);
    // Closes the connection abortively; the next Connect opens a fresh socket.
    void Disconnect() noexcept;

    void ClearCancel() { cancelRequested_ = false; }
    // No wait goes past `limit` (each one fails with its own time-out message there); the
    // clock's maximum lifts the limit.
    void SetWaitLimit(WaitHook::Clock::time_point limit) { waitLimit_ = limit; }

  private:
    void OpenSocket(int family);
    WaitHook::Clock::time_point DeadlineAfter(int boundMs) const;
    // One turn of a wait: throws NetError(`canceled`) after Cancel(), NetError(`timedOut`) past
    // the deadline, else lets the hook wait once.
    void WaitTurn(int fd, Direction direction, WaitHook::Clock::time_point deadline,
                  const char* timedOut, const char* canceled);

    int fd_ = -1;
    int family_ = 0;
    bool connected_ = false;
    std::atomic<bool> cancelRequested_ = false;
    std::shared_ptr<WaitHook> hook_;
    WaitHook::Clock::time_point waitLimit_ = WaitHook::Clock::time_point::max();
};

}  // namespace net
