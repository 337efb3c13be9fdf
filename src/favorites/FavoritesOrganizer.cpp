/*
 * Holds the favorites organiser's file rules: stat checks for folders and files, turning a title
 * into a file name, a shortcut file's text, one folder's listing, the paths an action on a tree
 * node works on, a free name for a new folder and a textual check that a path stays under a root.
 * Only the standard library, POSIX stat and the program's text helpers are used.
 */
#include "favorites/FavoritesOrganizer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "favorites/FavoritesStore.h"
#include "platform/TextUtil.h"

namespace fs = std::filesystem;

namespace tp {

namespace {

bool lessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

void sortUnique(std::vector<std::string>& names) {
    // The stable sort keeps directory order among names equal but for case, so the unique step
    // keeps the first of these that the directory yielded.
    std::stable_sort(names.begin(), names.end(), lessNoCase);
    names.erase(
        std::unique(names.begin(), names.end(),
                    [](const std::string& a, const std::string& b) { return equalsNoCase(a, b); }),
        names.end());
}

}  // namespace

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string favoriteBaseName(std::string_view title) {
    std::string name(trimBlanks(title));
    for (char& c : name)
        if (std::string_view("<>:\"/\\|*").find(c) != std::string_view::npos) c = '.';
    return name;
}

std::string shortcutFileText(std::string_view address) {
    std::string a(address);
    // The address is written twice, as BASEURL and as URL.
    return "[DEFAULT]\r\nBASEURL=" + a + "\r\n\r\n[ZeredezuShortcut]\r\nURL=" + a + "\r\n";
}

FolderListing listFavoritesFolder(const std::string& folder) {
    FolderListing out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // A folder that cannot be opened lists nothing; an error while reading keeps what was read up
    // to it.
    if (ec) return out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        const std::string path = it->path().string();
        // Checked first, so a folder named "x.url" lists as a folder.
        if (isFolder(path))
            out.folders.push_back(name);
        else if (isFavoriteFileName(name) && isFile(path))
            out.favorites.push_back(name.substr(0, name.size() - 4));
    }
    sortUnique(out.folders);
    sortUnique(out.favorites);
    return out;
}

bool isAcceptableItemName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

NodeTarget nodeTarget(const std::string& programFolder, const std::string& relative,
                      NodeKind kind) {
    NodeTarget t;
    // Example: folder "/p", relative "A/B": a folder gives "/p/favoritos TX/A/B" and "favoritos
    // TX/A/B"; a favorite gives "/p/favoritos TX/A/B.url" and "favoritos TX/A/".
    t.currentItemPath = programFolder + "/favoritos TX/" + relative;
    t.targetFolder = "favoritos TX/" + relative;
    if (kind == NodeKind::Favorite) {
        t.currentItemPath += ".url";
        // rfind always finds a "/" thanks to the prefix, so a top-level favorite gets "favoritos
        // TX/".
        t.targetFolder.erase(t.targetFolder.rfind('/') + 1);
    }
    return t;
}

std::string newFolderName(const std::string& folder) {
    for (unsigned n = 1;; ++n) {
        std::string name = "Nueva Carpeta" + std::to_string(n);
        // Only folders count; a plain file named "Nueva Carpeta1" does not block that name.
        if (!isFolder(folder + "/" + name)) return name;
    }
}

bool isInsideRoot(const std::string& root, const std::string& path) {
    const fs::path r = fs::path(root).lexically_normal();
    const fs::path p = fs::path(path).lexically_normal();
    const fs::path rel = p.lexically_relative(r);
    // lexically_relative gives an empty path when the two cannot be related, such as one absolute
    // and one relative path, and that counts as outside.
    if (rel.empty()) return false;
    const std::string first = rel.begin()->string();
    // The root itself gives "." and counts as inside; "/r/a/../../x" under "/r" gives "../x" and
    // does not.
    return first != "..";
}

}  // namespace tp
