#include "platform/PendingWrites.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tp {

namespace {

std::mutex& registryLock() {
    static std::mutex lock;
    return lock;
}

std::vector<PendingWrites*>& registry() {
    static std::vector<PendingWrites*> writers;
    return writers;
}

}  // namespace

PendingWrites::PendingWrites(std::function<void()> finish) : finish_(std::move(finish)) {
    std::lock_guard<std::mutex> hold(registryLock());
    registry().push_back(this);
}

PendingWrites::~PendingWrites() {
    std::lock_guard<std::mutex> hold(registryLock());
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void finishPendingWrites() {
    // Held throughout: a writer must not go away while it is being waited for.
    std::lock_guard<std::mutex> hold(registryLock());
    for (PendingWrites* writer : registry()) writer->finish_();
}

}  // namespace tp
