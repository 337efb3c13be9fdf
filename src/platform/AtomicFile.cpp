#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace tp {

namespace {

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr std::size_t kRandomChars = 6;  // what mkstemp puts in place of XXXXXX

// A new temporary file for `path`, created and locked. The lock tells
// removeStaleTemporaries that its writer is alive; the kernel drops it when
// the writer dies, however it dies.
int createLockedTemporary(const std::string& path, std::vector<char>& name) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::string tmpl = temporaryPrefix(path) + std::string(kRandomChars, 'X');
        name.assign(tmpl.begin(), tmpl.end());
        name.push_back('\0');
        int fd = ::mkstemp(name.data());
        if (fd < 0) return -1;
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        // Another program's start-up took it for a leftover between its
        // creation and the lock: make another.
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

bool isTemporaryName(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + kRandomChars ||
        entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(
        entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
}

}  // namespace

bool ownerMayNotWrite(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
}

std::string temporaryPrefix(const std::string& path) { return path + ".tmp-"; }

bool writeFileAtomically(const std::string& path, std::string_view content) {
    AtomicFileWriter writer(path);
    return writer.ok() && writer.write(content) && writer.commit();
}

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path) {
    // Keep the permissions of the file we replace; a new file gets the usual
    // rw-r--r-- (mkstemp alone would leave it private to the owner).
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = EISDIR;
            return;
        }
        // A file its owner may not write is one the user keeps as it is;
        // the rename would replace it all the same, so refuse here.
        if (!(st.st_mode & S_IWUSR)) {
            errno = EACCES;
            return;
        }
        mode_ = st.st_mode & 07777;
    }
    fd_ = createLockedTemporary(path, temporary_);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ < 0) return;
    const int saved = errno;
    ::unlink(temporary_.data());
    ::close(fd_);
    errno = saved;
}

bool AtomicFileWriter::write(std::string_view bytes) { return fd_ >= 0 && writeAll(fd_, bytes); }

bool AtomicFileWriter::commit() {
    if (fd_ < 0) return false;
    if (::fchmod(fd_, static_cast<mode_t>(mode_)) != 0 || ::fsync(fd_) != 0) return false;
    // Renamed while still open and locked, so no one takes it for a leftover.
    if (::rename(temporary_.data(), path_.c_str()) != 0) return false;
    // The data reached the disk with the fsync above; a late close error
    // changes nothing in the file that is now in place.
    ::close(fd_);
    fd_ = -1;
    // Make the rename itself durable.
    int dirFd = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

int removeStaleTemporaries(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string prefix = nameOf(temporaryPrefix(path));
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (!isTemporaryName(entryName, prefix)) continue;
        const std::string candidate = folder + "/" + entryName;
        int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, named{};
        // A lock we can take means no writer holds it: the writer is gone.
        // The name must still be the file we locked, or we would delete the
        // temporary file that a live writer just made under the same name.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(candidate.c_str(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino &&
            ::unlink(candidate.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

FileRead readFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    // Not blocking: a pipe by the file's name must not hold the program up.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return FileRead::Unreadable;
    }
    if (static_cast<std::uint64_t>(st.st_size) <= maxBytes)
        out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    FileRead result = FileRead::Whole;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = FileRead::Unreadable;
            break;
        }
        if (n == 0) break;
        const std::size_t got = static_cast<std::size_t>(n);
        if (got > maxBytes - out.size()) {
            out.append(buf, maxBytes - out.size());
            result = FileRead::TooLarge;
            break;
        }
        out.append(buf, got);
    }
    const int saved = errno;
    ::close(fd);
    errno = saved;
    if (result == FileRead::Unreadable) out.clear();
    return result;
}

bool readWholeFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    const FileRead r = readFile(path, out, maxBytes);
    return r == FileRead::Whole || r == FileRead::TooLarge;
}

}  // namespace tp
