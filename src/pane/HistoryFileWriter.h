#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "pane/TypedHistory.h"
#include "platform/PendingWrites.h"

namespace tp {

class AtomicFileWriter;

// Writes the history file on a thread of its own, so that recording an
// address in a long history never waits for the disk. The file is still
// replaced atomically and in the same format. What cannot be checked at
// once (the disk filling up, say) is reported through onLateFailure.
//
// Writes coalesce: a history handed over while another is being written
// replaces any that still waits, and only the newest is written next. Every
// write handed over is finished before the writer goes (and before a close
// by signal ends the process, through PendingWrites).
class HistoryFileWriter {
  public:
    explicit HistoryFileWriter(std::string path);
    ~HistoryFileWriter();
    HistoryFileWriter(const HistoryFileWriter&) = delete;
    HistoryFileWriter& operator=(const HistoryFileWriter&) = delete;

    const std::string& path() const { return path_; }

    // Makes the temporary file here and now, so that a file that cannot be
    // created is known at once (false, errno says why), and leaves the
    // writing to the thread.
    bool save(const TypedHistory& history);
    // Returns once nothing is waiting or being written.
    void finish();
    // Drops a write that has not begun (a newer state is about to be written
    // by someone else) and waits for the one under way.
    void discardPending();

    // Called on the writer's thread when a write handed over fails.
    std::function<void()> onLateFailure;

    // The writer of `path` that lives at the moment, if any.
    static HistoryFileWriter* forPath(const std::string& path);

    // For tests: while held, handed-over writes wait and are not begun.
    void holdForTest(bool held);

  private:
    struct Job {
        std::unique_ptr<AtomicFileWriter> file;
        TypedHistory::Snapshot snapshot;
    };
    void run();

    std::string path_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::optional<Job> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    bool held_ = false;
    std::thread thread_;
    // Last, so it goes first: no one waits for us once we are going.
    PendingWrites registration_;
};

}  // namespace tp
