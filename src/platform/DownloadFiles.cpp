#include "platform/DownloadFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tp {

std::string safeDownloadName(const std::string& suggested) {
    std::string name = suggested;
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name = name.substr(slash + 1);
    std::string clean;
    for (unsigned char c : name)
        if (c >= 0x20 && c != 0x7f) clean.push_back(static_cast<char>(c));
    // A hidden name would vanish from the user's view of the folder.
    while (!clean.empty() && (clean.front() == '.' || clean.front() == ' ')) clean.erase(0, 1);
    while (!clean.empty() && clean.back() == ' ') clean.pop_back();
    // File names longer than 255 bytes cannot be created; keep the extension.
    constexpr std::size_t kMax = 200;
    if (clean.size() > kMax) {
        auto dot = clean.rfind('.');
        std::string ext =
            dot != std::string::npos && clean.size() - dot <= 16 ? clean.substr(dot) : "";
        std::string stem = clean.substr(0, kMax - ext.size());
        // Do not cut a UTF-8 character in two.
        while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80)
            stem.pop_back();
        if (!stem.empty() && static_cast<unsigned char>(stem.back()) >= 0xC0) stem.pop_back();
        clean = stem + ext;
    }
    return clean.empty() ? "download" : clean;
}

std::string numberedName(const std::string& name, int n) {
    if (n == 0) return name;
    const std::string mark = " (" + std::to_string(n) + ")";
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + mark;
    // "archive.tar.gz" keeps its double extension together.
    if (auto inner = name.rfind('.', dot - 1);
        inner != std::string::npos && inner > 0 && name.compare(inner, dot - inner, ".tar") == 0)
        dot = inner;
    return name.substr(0, dot) + mark + name.substr(dot);
}

std::optional<std::string> createPartialFile(const std::string& folder, const std::string& name) {
    std::string path = folder + "/." + name + ".XXXXXX.part";
    int fd = ::mkstemps(path.data(), 5);
    if (fd < 0) return std::nullopt;
    ::close(fd);
    return path;
}

std::optional<std::string> moveIntoPlace(const std::string& partialPath, const std::string& folder,
                                         const std::string& name, std::string& error) {
    for (int n = 0; n < 10000; ++n) {
        const std::string target = folder + "/" + numberedName(name, n);
        // Linking fails when the name exists, so no file is ever replaced,
        // whoever made it.
        if (::link(partialPath.c_str(), target.c_str()) == 0) {
            ::unlink(partialPath.c_str());
            return target;
        }
        if (errno == EEXIST) continue;
        if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP) {
            // File systems without hard links: rename without replacing.
            if (::renameat2(AT_FDCWD, partialPath.c_str(), AT_FDCWD, target.c_str(),
                            RENAME_NOREPLACE) == 0)
                return target;
            if (errno == EEXIST) continue;
        }
        error = std::strerror(errno);
        return std::nullopt;
    }
    error = std::strerror(EEXIST);
    return std::nullopt;
}

}  // namespace tp
