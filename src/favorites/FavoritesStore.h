#pragma once

#include <string>
#include <string_view>

namespace tp {

// The favorites on disk, without a toolkit: a tree of folders holding
// shortcut files (names ending in exactly ".url"), read the same way for the
// program's own tree and for the other browser's favorites folder.

// Whether a file name is a favorite's: the extension is ".url", compared with
// case (Bank.URL is not one).
bool isFavoriteFileName(std::string_view name);

// A file-system name as text to show: valid UTF-8, with every byte that is not
// part of a valid sequence replaced by U+FFFD. The path kept for opening stays
// the original bytes.
std::string displayName(std::string_view name);

// Captions are cut to this many characters, followed by "...".
inline constexpr std::size_t kMaxCaptionChars = 40;
// A folder item's caption: the folder's name, cut.
std::string folderCaption(std::string_view folderName);
// A favorite item's caption: the file name without ".url", cut.
std::string favoriteCaption(std::string_view fileName);

// Shortcut files are read at most this large; a larger file is no shortcut.
inline constexpr std::size_t kMaxShortcutBytes = 1024 * 1024;

// The address a shortcut file points at: value "URL" of section
// "ZeredezuShortCut", or, when that is blank, of "InternetShortcut" (the
// section that shortcut files made on the other desktop platform use).
// Empty when the file is missing, unreadable, too large, or has no address
// fit to open (one holding control characters is damaged).
std::string readShortcutAddress(const std::string& path);
// The same for a shortcut file's text already read.
std::string shortcutAddressFromText(std::string_view text);

// What a walk of a favorites folder reports, entry by entry, in the order the
// file system lists them.
class FavoritesVisitor {
  public:
    virtual ~FavoritesVisitor() = default;
    // A sub-folder. Its own entries follow, then leaveFolder(); a folder that
    // cannot be read, or that is already being walked (a link back up the
    // tree), reports no entries.
    virtual void enterFolder(std::string_view name, const std::string& path) = 0;
    virtual void leaveFolder() = 0;
    virtual void favorite(std::string_view name, const std::string& path) = 0;
    // Asked after every entry; false ends the whole walk.
    virtual bool keepGoing() { return true; }
};

// Walks `folder` and everything below it. A folder that does not exist or
// cannot be read reports nothing. Folders are told apart from files by what
// they are after following links; a folder is never walked twice on one
// branch (device and inode are compared), so links cannot make the walk
// endless. The working directory is never changed.
void walkFavorites(const std::string& folder, FavoritesVisitor& visitor);

// The other browser's favorites folder as a local path: value "Favorites" of
// its "Shell Folders" key in the compatibility layer's registry file, with the
// drive mapped to its folder. Empty when any of that is missing.
std::string otherBrowserFavoritesFolder();

}  // namespace tp
