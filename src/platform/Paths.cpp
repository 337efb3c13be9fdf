#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace tp {

Paths::Paths(std::string programFolder) : folder_(std::move(programFolder)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

Paths Paths::forExecutable() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return Paths(".");
    std::string exe(buf, static_cast<std::size_t>(n));
    auto slash = exe.rfind('/');
    return Paths(slash == std::string::npos ? "." : exe.substr(0, slash == 0 ? 1 : slash));
}

void Paths::ensureDataFolder() const { ::mkdir(dataFolder().c_str(), 0755); }

}  // namespace tp
