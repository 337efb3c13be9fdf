#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace tp {

namespace {

bool isFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// $XDG_CONFIG_HOME/tetrapane by the base directory rules: an unset or
// relative XDG_CONFIG_HOME means ~/.config.
std::string userConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string base =
        config && config[0] == '/' ? config : std::string(home ? home : "") + "/.config";
    return base + "/tetrapane";
}

// PREFIX/share/tetrapane for an executable in PREFIX/bin; empty otherwise.
std::string packageDataFolder(const std::string& programFolder) {
    const std::filesystem::path folder(programFolder);
    if (folder.filename() != "bin") return {};
    return (folder.parent_path() / "share" / "tetrapane").string();
}

}  // namespace

Paths::Paths(std::string programFolder) : folder_(std::move(programFolder)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    settingsFolder_ = folder_;
    dataFolder_ = folder_ + "/data";
}

Paths Paths::forProgramFolder(const std::string& programFolder, bool writable,
                              const std::string& systemDataFolder) {
    Paths paths(programFolder);
    const std::string config = userConfigFolder();
    const std::string packageData = packageDataFolder(paths.folder_);
    const bool portable = isFolder(paths.dataFolder_);
    // A packaged program never writes beside itself, even when it could
    // (run as root, or unpacked into a folder of the user's): the package
    // manager owns that folder.
    const bool packaged = !portable && !packageData.empty() && isFolder(packageData);

    if (!portable) {
        for (const std::string& candidate : {config + "/data", packageData, systemDataFolder}) {
            if (!candidate.empty() && isFolder(candidate)) {
                paths.dataFolder_ = candidate;
                break;
            }
        }
    }
    if (writable && !packaged) return paths;
    paths.settingsFolder_ = config;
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

void Paths::ensureDataFolder() const { ::mkdir(dataFolder_.c_str(), 0755); }

}  // namespace tp
