// How the client waits without freezing the user interface.
//
// A GET is one blocking call for its caller, but it runs on the user-interface thread, so every
// wait inside it (host lookup, connect, send, receive) goes through a WaitHook. The program
// plugs in a hook that runs its event loop while it waits for the client's file descriptor;
// without one the client simply blocks in poll(). Either way nothing spins: a stalled server
// costs no CPU.
//
// Writing a hook for an event loop (GLib, for example): watch `fd` for `direction` (a unix fd
// source, G_IO_IN or G_IO_OUT, plus G_IO_HUP and G_IO_ERR), add a timeout source for `deadline`,
// run one blocking iteration of the loop, remove both sources, return. Returning early is fine
// and expected: the client checks the socket, its cancel flag and the deadline after every
// return and simply calls Wait again. Handlers that run inside the wait may call
// HttpClient::Cancel() on the waiting client; a GET started on the same client from such a
// handler fails with "Already connected". They must not destroy the waiting client.
#pragma once

#include <chrono>
#include <memory>

namespace net {

enum class Direction { Read, Write };

class WaitHook {
  public:
    using Clock = std::chrono::steady_clock;

    virtual ~WaitHook() = default;

    // Blocks until `fd` is ready for `direction` (or has an error or hang-up pending), until
    // `deadline` has passed, or until the user interface has handled at least one event,
    // whichever comes first. The client never relies on the reason for a return.
    virtual void Wait(int fd, Direction direction, Clock::time_point deadline) = 0;
};

// The hook used when the program sets none: poll() on the descriptor until the deadline.
class PollWaitHook final : public WaitHook {
  public:
    void Wait(int fd, Direction direction, Clock::time_point deadline) override;
};

// One shared instance of PollWaitHook.
std::shared_ptr<WaitHook> DefaultWaitHook();

}  // namespace net
