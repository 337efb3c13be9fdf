#pragma once

#include <functional>

namespace tp {

// Files that a worker thread writes for the program register here while they
// may have a write under way, so that a process ending at once (a close by
// signal under a modal window ends with _exit, which runs no destructors)
// first lets those writes finish instead of losing them.
class PendingWrites {
  public:
    // `finish` blocks until the writer has nothing left to write; it is
    // called from whatever thread ends the process.
    explicit PendingWrites(std::function<void()> finish);
    ~PendingWrites();
    PendingWrites(const PendingWrites&) = delete;
    PendingWrites& operator=(const PendingWrites&) = delete;

  private:
    friend void finishPendingWrites();
    std::function<void()> finish_;
};

// Runs every registered writer's `finish`.
void finishPendingWrites();

}  // namespace tp
