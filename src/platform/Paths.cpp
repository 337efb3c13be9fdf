#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace tp {

Paths::Paths(std::string programFolder) : folder_(std::move(programFolder)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    settingsFolder_ = folder_;
}

Paths Paths::forProgramFolder(const std::string& programFolder, bool writable) {
    Paths paths(programFolder);
    if (writable) return paths;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // The base directory rules: an unset or relative XDG_CONFIG_HOME means
    // ~/.config.
    std::string base =
        config && config[0] == '/' ? config : std::string(home ? home : "") + "/.config";
    paths.settingsFolder_ = base + "/tetrapane";
    std::error_code ec;
    std::filesystem::create_directories(paths.favoritesRoot(), ec);
    return paths;
}

Paths Paths::forExecutable() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return Paths(".");
    std::string exe(buf, static_cast<std::size_t>(n));
    auto slash = exe.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : exe.substr(0, slash == 0 ? 1 : slash);
    return forProgramFolder(folder, ::access(folder.c_str(), W_OK) == 0);
}

void Paths::ensureDataFolder() const { ::mkdir(dataFolder().c_str(), 0755); }

}  // namespace tp
