/*
 * Copies a folder tree into a destination folder and moves files to the trash through GIO.
 * copyFolderInto checks the source, makes the top folder, plans the whole tree (folders and
 * regular files, links skipped) before writing, then creates the folders and copies the files,
 * calling a progress callback between files. copyFolderIntoWithProgress supplies that callback and
 * shows a modal progress window once the copy has lasted past half a second. Every function
 * reports through ShellResult, and an error message comes from strerror or GError.
 */
#include "platform/Shell.h"

#include <gio/gio.h>
#include <gtkmm.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/EventLoop.h"

namespace fs = std::filesystem;

namespace tp {

namespace {

// Device plus inode identifies a folder however its path is spelled.
struct FileId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FileId&) const = default;
};

// stat follows links; on failure `id` is left untouched and false is returned.
bool idOf(const std::string& path, FileId& id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

ShellResult systemError(int error) { return {false, std::strerror(error)}; }

// Takes ownership of `error` and frees it; a null error gets a fixed message.
ShellResult fromGError(GError* error) {
    ShellResult r{false, error ? error->message : "Unknown error"};
    if (error) g_error_free(error);
    return r;
}

// A folder of the copy, made or found. What stands in its place must be a
// real folder: a link there (planted, or left by someone) would carry the
// copy's files to wherever it points, outside the destination.
ShellResult makeFolder(const std::string& path) {
    // An existing entry is accepted only after lstat shows a real directory at that path, not a
    // link to one.
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
        return systemError(ENOTDIR);
    }
    return systemError(errno);
}

// The plan is made before anything is written, so that what the copy
// creates is never walked itself.
struct Plan {
    std::vector<std::string> folders;                        // relative, parents first
    std::vector<std::pair<std::string, std::string>> files;  // relative, absolute source
};

// Paths in the plan start with "/" (for example "/a/b"), so they can be appended to the top
// folder. A folder that cannot be opened or read further is cut short silently. symlink_status
// does not follow links, so a link is neither a directory nor a regular file and is left out.
void planFolder(const fs::path& source, const std::string& relative,
                const std::vector<FileId>& skip, Plan& plan) {
    std::error_code ec;
    fs::directory_iterator it(source, ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        const fs::file_status st = it->symlink_status(ec);
        if (ec) continue;
        const std::string rel = relative + "/" + it->path().filename().string();
        if (fs::is_directory(st)) {
            FileId id{};
            // Folders whose id is in `skip` are not entered; this keeps a destination that sits
            // inside the source from being copied into itself.
            if (idOf(it->path().string(), id) &&
                std::find(skip.begin(), skip.end(), id) != skip.end())
                continue;
            plan.folders.push_back(rel);
            planFolder(it->path(), rel, skip, plan);
        } else if (fs::is_regular_file(st)) {
            plan.files.emplace_back(rel, it->path().string());
        }
    }
}

}  // namespace

ShellResult copyFolderInto(const std::string& source, const std::string& destination,
                           const CopyProgress& progress) {
    struct stat st {};
    if (source.empty()) return systemError(ENOENT);
    if (::stat(source.c_str(), &st) != 0) return systemError(errno);
    if (!S_ISDIR(st.st_mode)) return systemError(ENOTDIR);
    std::error_code ec;
    // Any error here is ignored; the mkdir and stat that follow decide.
    fs::create_directories(destination, ec);
    // The destination itself is the caller's to choose, a link included.
    if (::mkdir(destination.c_str(), 0777) != 0 && errno != EEXIST) return systemError(errno);
    struct stat there {};
    // stat follows links, so a link to a folder is accepted as the destination.
    if (::stat(destination.c_str(), &there) != 0 || !S_ISDIR(there.st_mode))
        return systemError(ENOTDIR);

    // A trailing slash leaves the filename empty; for example, "/x/y/" falls back to the parent
    // path's name, "y". A root path such as "/" gives no name and fails with EINVAL.
    std::string name = fs::path(source).lexically_normal().filename().string();
    if (name.empty()) name = fs::path(source).lexically_normal().parent_path().filename().string();
    if (name.empty()) return systemError(EINVAL);
    const std::string top = destination + "/" + name;
    if (ShellResult r = makeFolder(top); !r.ok) return r;
    // A destination inside the source is not copied into itself.
    FileId topId{}, destinationId{};
    // Read only after makeFolder, so `top` exists; failed lookups leave the zero-initialised ids.
    idOf(top, topId);
    idOf(destination, destinationId);
    const FileId sourceId{st.st_dev, st.st_ino};
    // This happens when destination/name is the source itself; for example, source "/a/b" with
    // destination "/a".
    if (topId == sourceId) return systemError(EINVAL);  // a folder onto itself

    Plan plan;
    planFolder(source, "", {topId, destinationId}, plan);
    for (const std::string& folder : plan.folders)
        if (ShellResult r = makeFolder(top + folder); !r.ok) return r;
    std::size_t done = 0;
    for (const auto& [rel, from] : plan.files) {
        // Called before each file with the count finished so far, and once more at the end with
        // done equal to total.
        if (progress) progress(done, plan.files.size());
        GFile* in = g_file_new_for_path(from.c_str());
        // A link where a file goes is replaced, never written through.
        const std::string target = top + rel;
        if (::lstat(target.c_str(), &there) == 0 && S_ISLNK(there.st_mode) &&
            ::unlink(target.c_str()) != 0)
            return systemError(errno);
        GFile* out = g_file_new_for_path(target.c_str());
        GError* error = nullptr;
        // Overwrites an existing file and does not follow a link at the source.
        const gboolean copied = g_file_copy(
            in, out,
            static_cast<GFileCopyFlags>(G_FILE_COPY_OVERWRITE | G_FILE_COPY_NOFOLLOW_SYMLINKS),
            nullptr, nullptr, nullptr, &error);
        g_object_unref(in);
        g_object_unref(out);
        // The first failure stops the copy; folders and files already made stay.
        if (!copied) return fromGError(error);
        ++done;
    }
    if (progress) progress(done, plan.files.size());
    return {};
}

ShellResult copyFolderIntoWithProgress(const std::string& source, const std::string& destination,
                                       Gtk::Window* owner) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::unique_ptr<Gtk::Window> window;
    Gtk::ProgressBar* bar = nullptr;
    auto progress = [&](std::size_t done, std::size_t total) {
        // The window is created only once a callback finds 500 ms have passed, so short copies
        // never show one; because callbacks come only between files, one long file delays it.
        if (!window && Clock::now() - start > std::chrono::milliseconds(500)) {
            window = std::make_unique<Gtk::Window>();
            window->set_name("CopyProgress");
            window->set_title("Copying");
            window->set_default_size(360, -1);
            window->set_resizable(false);
            window->set_modal(true);
            if (owner) window->set_transient_for(*owner);
            window->set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
            auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
            box->set_border_width(12);
            auto* label = Gtk::manage(new Gtk::Label("Copying " + source));
            label->set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
            label->set_xalign(0);
            bar = Gtk::manage(new Gtk::ProgressBar());
            bar->set_show_text(true);
            bar->get_accessible()->set_name("Copy progress");
            box->pack_start(*label, false, false);
            box->pack_start(*bar, false, false);
            window->add(*box);
            window->show_all();
        }
        // A copy with no files calls back with total 0, and this guard avoids dividing by it.
        if (bar && total > 0) {
            bar->set_fraction(static_cast<double>(done) / static_cast<double>(total));
            bar->set_text(std::to_string(done) + " / " + std::to_string(total));
        }
        // Runs pending events so that the window is drawn and updated while the copy blocks this
        // thread.
        if (window) processMessages();
    };
    // The window is owned by the local unique_ptr and goes away when this function returns.
    return copyFolderInto(source, destination, progress);
}

ShellResult moveToTrash(const std::string& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    // Runs synchronously with no cancellable; a failure carries the GError message.
    const gboolean trashed = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (!trashed) return fromGError(error);
    return {};
}

}  // namespace tp
