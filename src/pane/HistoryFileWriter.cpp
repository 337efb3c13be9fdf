/*
 * Runs the history writes in the background: save opens the temporary file on the caller's thread,
 * snapshots the history and leaves it as the single pending job, starting the writer thread on
 * first use; run takes each job, writes and commits it without the lock, then wakes waiters. Each
 * live writer sits in a process-wide list under its own mutex, so forPath finds the writer of a
 * path and saveHistoryFile can drop its pending write before writing synchronously.
 */
#include "pane/HistoryFileWriter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"

namespace tp {

namespace {

// Function-local statics, built on first use from any thread.
std::mutex& writersLock() {
    static std::mutex lock;
    return lock;
}

std::vector<HistoryFileWriter*>& writers() {
    static std::vector<HistoryFileWriter*> all;
    return all;
}

}  // namespace

HistoryFileWriter::HistoryFileWriter(std::string path)
    : path_(std::move(path)), registration_([this] { finish(); }) {
    std::lock_guard<std::mutex> hold(writersLock());
    writers().push_back(this);
}

HistoryFileWriter::~HistoryFileWriter() {
    {
        std::lock_guard<std::mutex> hold(writersLock());
        auto& all = writers();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    // A held job counts as settled for finish, so the hold is lifted first or that job would be
    // left unwritten.
    holdForTest(false);
    finish();
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

HistoryFileWriter* HistoryFileWriter::forPath(const std::string& path) {
    std::lock_guard<std::mutex> hold(writersLock());
    for (HistoryFileWriter* w : writers())
        if (w->path_ == path) return w;
    return nullptr;
}

bool HistoryFileWriter::save(const TypedHistory& history) {
    auto file = std::make_unique<AtomicFileWriter>(path_);
    if (!file->ok()) return false;
    Job job{std::move(file), history.snapshot()};
    std::optional<Job> replaced;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // The one still waiting is older than this one: it goes unwritten
        // (its temporary file is removed with it, outside the lock).
        replaced = std::exchange(pending_, std::move(job));
        // The thread starts only with the first save; a writer that never saves never joins one.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
    return true;
}

void HistoryFileWriter::finish() {
    std::unique_lock<std::mutex> hold(lock_);
    // A held pending job counts as done here, so a test holding writes is not blocked.
    changed_.wait(hold, [this] { return (!pending_ || held_) && !busy_; });
}

void HistoryFileWriter::discardPending() {
    std::optional<Job> dropped;
    {
        std::unique_lock<std::mutex> hold(lock_);
        // The dropped job, with its temporary file, is destroyed only after the lock is released.
        dropped = std::exchange(pending_, std::nullopt);
        changed_.wait(hold, [this] { return !busy_; });
    }
    changed_.notify_all();
}

void HistoryFileWriter::holdForTest(bool held) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        held_ = held;
    }
    changed_.notify_all();
}

void HistoryFileWriter::run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return stopping_ || (pending_ && !held_); });
        // Woken by stopping alone, or stopping while held, it returns with nothing written.
        if (!pending_ || held_) return;  // stopping, with nothing left to write
        Job job = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        // Writing unlocked lets save queue a newer job meanwhile; busy_ keeps finish and
        // discardPending waiting until it is done.
        hold.unlock();
        AtomicFileWriter& file = *job.file;
        const bool ok = TypedHistory::writeFile(
                            job.snapshot.order,
                            [&file](std::string_view piece) { return file.write(piece); }) &&
                        file.commit();
        // The snapshot's blocks and the temporary file go before we say we
        // are done, so a waiter finds everything let go.
        job = Job{};
        // Runs on the writer's thread with no lock held.
        if (!ok && onLateFailure) onLateFailure();
        hold.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

bool saveHistoryFile(const std::string& path, const TypedHistory& history) {
    // A write handed to the writer thread must not land after this one.
    if (HistoryFileWriter* writer = HistoryFileWriter::forPath(path)) writer->discardPending();
    // Written on the caller's thread, after any pending background write has been dropped and the
    // one under way has ended.
    AtomicFileWriter file(path);
    return file.ok() &&
           TypedHistory::writeFile(history.snapshot().order,
                                   [&file](std::string_view piece) { return file.write(piece); }) &&
           file.commit();
}

}  // namespace tp
