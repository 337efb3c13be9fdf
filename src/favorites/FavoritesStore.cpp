/*
 * Reads favorites from disk without a toolkit: it tests names, builds captions, reads a shortcut
 * file's address, locates the other browser's favorites folder, and walks folders recursively.
 * walkFavorites drives a Walker, which lists each folder fully before reporting its entries to a
 * FavoritesVisitor. Sub-folders are reported with enterFolder and leaveFolder around their own
 * entries, ".url" files with favorite, and the walk stops once keepGoing returns false. The
 * Walker's onWalk_ stack of device and inode pairs holds the folders on the current branch, so a
 * link back up the tree reports no entries.
 */
#include "favorites/FavoritesStore.h"

#include <dirent.h>
#include <sys/stat.h>

#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/ProfileFile.h"
#include "platform/RegistryFile.h"
#include "platform/TextUtil.h"

namespace tp {

bool isFavoriteFileName(std::string_view name) {
    // "Bank.url" matches. A name of exactly ".url" matches too.
    return name.size() >= 4 && name.substr(name.size() - 4) == ".url";
}

std::string displayName(std::string_view s) { return makeValidUtf8(s); }

namespace {

// A name cut by cutToChars gets "..." appended. A 45-character name keeps its first 40 characters
// plus "...".
std::string cutCaption(std::string_view raw) {
    std::string shown = displayName(raw);
    std::string_view cut = cutToChars(shown, kMaxCaptionChars);
    if (cut.size() == shown.size()) return shown;
    return std::string(cut) + "...";
}

struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};

struct Entry {
    std::string name;
    unsigned char type;
};

// The whole listing is read and the folder closed before any entry is
// reported: the visitor runs pending events, and no folder stays open across
// them (nor do hundreds of nested folders hold hundreds of descriptors).
bool listFolder(const std::string& folder, std::vector<Entry>& entries) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        // The entry type is kept, so isFolder needs a stat call only for links and unknown types.
        entries.push_back({std::string(name), e->d_type});
    }
    ::closedir(dir);
    return true;
}

class Walker {
  public:
    explicit Walker(FavoritesVisitor& visitor) : visitor_(visitor) {}

    // False once the visitor asked to stop.
    bool walk(const std::string& folder) {
        struct stat st {};
        // A missing path, a non-folder or an unreadable folder reports nothing and lets the walk
        // continue.
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;
        const FileId id{st.st_dev, st.st_ino};
        // A folder already open on this branch is skipped, which ends loops made by links.
        for (const FileId& open : onWalk_)
            if (open == id) return true;
        std::vector<Entry> entries;
        if (!listFolder(folder, entries)) return true;

        // The id is pushed only after the listing succeeds and popped before returning, so the
        // stack holds only ancestors.
        onWalk_.push_back(id);
        // "/f/" stays as it is and "/f" becomes "/f/", so joined paths never hold a doubled slash.
        const std::string base = folder.back() == '/' ? folder : folder + "/";
        bool going = true;
        for (const Entry& e : entries) {
            const std::string path = base + e.name;
            if (isFolder(e, path)) {
                visitor_.enterFolder(e.name, path);
                going = walk(path);
                // leaveFolder runs even when the inner walk stopped, so every enterFolder call is
                // paired with a leaveFolder.
                visitor_.leaveFolder();
            } else if (isFavoriteFileName(e.name)) {
                visitor_.favorite(e.name, path);
            }
            // Asked after every entry, including files that are not favorites.
            if (!going || !visitor_.keepGoing()) {
                going = false;
                break;
            }
        }
        onWalk_.pop_back();
        return going;
    }

  private:
    static bool isFolder(const Entry& e, const std::string& path) {
        if (e.type == DT_DIR) return true;
        // Other known types are files, with no stat call.
        if (e.type != DT_LNK && e.type != DT_UNKNOWN) return false;
        // A link counts as what it points at; a broken one as a file.
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    FavoritesVisitor& visitor_;
    std::vector<FileId> onWalk_;
};

}  // namespace

std::string folderCaption(std::string_view folderName) { return cutCaption(folderName); }

std::string favoriteCaption(std::string_view fileName) {
    // "News.url" gives "News". A name shorter than four bytes gives an empty caption.
    return cutCaption(fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0));
}

std::string readShortcutAddress(const std::string& path) {
    std::string text;
    // Reading one byte past the limit is what reveals an oversized file.
    if (!readWholeFile(path, text, kMaxShortcutBytes + 1) || text.size() > kMaxShortcutBytes)
        return {};
    return shortcutAddressFromText(text);
}

std::string shortcutAddressFromText(std::string_view text) {
    const ProfileFile file = ProfileFile::fromText("", text);
    std::string address = file.readString("ZeredezuShortCut", "URL", "");
    if (trimBlanks(address).empty()) address = file.readString("InternetShortcut", "URL", "");
    // An address holding any control character other than tab is rejected as empty.
    for (char c : address)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return {};
    return address;
}

void walkFavorites(const std::string& folder, FavoritesVisitor& visitor) {
    if (folder.empty()) return;
    Walker(visitor).walk(folder);
}

std::string otherBrowserFavoritesFolder() {
    const auto value = readCurrentUserString(
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Favorites");
    // A missing or empty registry value gives an empty path.
    if (!value || value->empty()) return {};
    return localPathOfDrivePath(*value, compatibilityPrefix());
}

}  // namespace tp
