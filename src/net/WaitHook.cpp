#include "net/WaitHook.h"

#include <poll.h>

#include <algorithm>

namespace net {

void PollWaitHook::Wait(int fd, Direction direction, Clock::time_point deadline) {
    const auto now = Clock::now();
    if (deadline <= now) return;
    // Round up, so a wait does not return a fraction of a millisecond early and get called
    // again with a zero timeout.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    const int timeout = static_cast<int>(std::min<long long>(left, 60 * 60 * 1000));
    pollfd pfd{fd, static_cast<short>(direction == Direction::Read ? POLLIN : POLLOUT), 0};
    // EINTR simply returns early; the caller checks the state and waits again.
    ::poll(&pfd, 1, timeout);
}

std::shared_ptr<WaitHook> DefaultWaitHook() {
    static const std::shared_ptr<WaitHook> hook = std::make_shared<PollWaitHook>();
    return hook;
}

}  // namespace net
