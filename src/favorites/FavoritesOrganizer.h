#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tp {

// The rules of the favorites organiser that need no toolkit: names, the
// shortcut file, one folder's listing and where a click in the tree points.

// The file name (without ".url") of a new favorite titled `title`: trimmed of
// blanks, with each of < > : " / \ | * replaced by ".". The question mark is
// kept.
std::string favoriteBaseName(std::string_view title);

// Whether `path` is a folder, or a plain file; a link counts as what it
// points at, and a path that cannot be looked at is neither.
bool isFolder(const std::string& path);
bool isFile(const std::string& path);

// A new shortcut file's bytes: five lines, each ending in CR LF.
std::string shortcutFileText(std::string_view address);

// One folder's entries as the tree shows them: sub-folders, then favorites
// (names without ".url"), each sorted without regard to case, duplicates
// (names equal but for case) dropped. Entries that are neither folders nor
// favorites are left out; links count as what they point at. A folder that
// cannot be read lists nothing.
struct FolderListing {
    std::vector<std::string> folders;
    std::vector<std::string> favorites;
};
FolderListing listFavoritesFolder(const std::string& folder);

// Whether `name` may become the name of a favorite or folder inside its own
// folder: not empty, not "." or "..", no "/" and no NUL. Anything else could
// move the item out of its folder, or out of the favorites root.
bool isAcceptableItemName(std::string_view name);

// What an action on a tree node works on. `relative` is the node's path
// below the favorites root, its ancestors' names joined with "/"; the node's
// kind comes from the tree, never from what happens to lie on disk, so a
// folder "x" beside a favorite "x.url" is each its own item.
enum class NodeKind { Folder, Favorite };
struct NodeTarget {
    // Full path of the item: a folder, or a favorite's file with ".url".
    std::string currentItemPath;
    // The folder that new items go into, relative to the program folder:
    // "favoritos TX/..." (a favorite's folder ends with "/").
    std::string targetFolder;
};
NodeTarget nodeTarget(const std::string& programFolder, const std::string& relative, NodeKind kind);

// "Nueva Carpeta" followed by the smallest N from 1 up for which no folder
// of that name exists in `folder`.
std::string newFolderName(const std::string& folder);

// Whether `path` names the folder `root` itself or lies inside it, judged on
// the text of the paths after "." and ".." are resolved.
bool isInsideRoot(const std::string& root, const std::string& path);

}  // namespace tp
