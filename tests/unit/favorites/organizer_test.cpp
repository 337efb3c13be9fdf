/*
 * Tests the favourites organiser's helpers: how a page title becomes a file name, the text of a
 * shortcut file, how a folder is listed, which item names are accepted, what a tree node's actions
 * apply to, how new folders are numbered, and whether a path stays under the favourites root.
 * Tests that need files build them in a TempFolder, which mkdtemp creates and the destructor
 * removes with all its contents.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "favorites/FavoritesOrganizer.h"

namespace fs = std::filesystem;

namespace tp {
namespace {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "organizer-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    std::string str() const { return path_.string(); }
    // Parent folders are made first so a nested path such as "a/b/c.url" works; each file holds
    // "x".
    void file(const std::string& rel) {
        fs::create_directories((path_ / rel).parent_path());
        std::ofstream(path_ / rel) << "x";
    }
    void folder(const std::string& rel) { fs::create_directories(path_ / rel); }

  private:
    fs::path path_;
};

TEST(FavoriteName, ReplacesTheEightCharactersAndKeepsTheQuestionMark) {
    // Slash, colon, angle brackets, double quote, backslash, pipe and asterisk each become a dot,
    // "?" is kept, and blanks and tabs are trimmed from both ends.
    struct Case {
        const char* title;
        const char* name;
    } cases[] = {
        {"a/b:c", "a.b.c"}, {"  Why? ", "Why?"}, {"<x>\"y\"\\z|*", ".x..y..z.."},
        {"\tTab\t", "Tab"}, {"..", ".."},  // stays in its folder: it ends in ".url"
    };
    for (const Case& c : cases) EXPECT_EQ(favoriteBaseName(c.title), c.name) << c.title;
}

TEST(ShortcutFile, FiveLinesEachEndingInCrLf) {
    // Two sections, each line ending in CRLF, a blank line between them, and the address written
    // under both keys.
    EXPECT_EQ(shortcutFileText("http://a.example/?q=1"),
              "[DEFAULT]\r\nBASEURL=http://a.example/?q=1\r\n\r\n[ZeredezuShortcut]\r\n"
              "URL=http://a.example/?q=1\r\n");
}

TEST(FolderListing, FoldersFirstThenFavoritesEachWithoutRegardToCase) {
    TempFolder t;
    t.folder("b");
    t.folder("A");
    t.file("z.url");
    t.file("c.url");
    t.file("News.URL");  // not a favorite: the extension is compared with case
    t.file("notes.txt");
    t.folder("folder.url");  // a folder, whatever its name
    fs::create_symlink(t.str() + "/b", t.str() + "/link-to-b");
    fs::create_symlink(t.str() + "/missing", t.str() + "/dangling.url");
    // Folders and favourites are sorted without case (A before b); a link to a folder lists as a
    // folder; a folder named "folder.url" is still a folder; a dangling link and "News.URL" are no
    // favourites; favourites appear without ".url".
    const FolderListing l = listFavoritesFolder(t.str());
    EXPECT_EQ(l.folders, (std::vector<std::string>{"A", "b", "folder.url", "link-to-b"}));
    EXPECT_EQ(l.favorites, (std::vector<std::string>{"c", "z"}));
    // A folder that does not exist lists as empty rather than failing.
    EXPECT_TRUE(listFavoritesFolder(t.str() + "/nothing-here").folders.empty());
}

TEST(ItemName, OnlyNamesThatStayInTheirFolder) {
    // Rejected: empty, "." and "..", any "/" and an embedded NUL, which the three-byte string
    // built from a length keeps; "..." and a lone blank are accepted.
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {{"Sports", true}, {"a.b", true},
                 {"...", true},    {"", false},
                 {".", false},     {"..", false},
                 {"a/b", false},   {"../x", false},
                 {"/", false},     {std::string("a\0b", 3), false},
                 {" ", true}};
    for (const Case& c : cases) EXPECT_EQ(isAcceptableItemName(c.name), c.ok) << c.name;
}

TEST(NodeTarget, AFolderTargetsItselfAFavoriteItsFolder) {
    TempFolder t;
    t.folder("favoritos TX/News/World");
    t.file("favoritos TX/News/Daily.url");
    t.file("favoritos TX/Top.url");
    // A folder and a favorite of one name: the node's kind decides.
    t.folder("favoritos TX/Twin");
    t.file("favoritos TX/Twin.url");
    struct Case {
        const char* relative;
        NodeKind kind;
        std::string item;
        const char* target;
    } cases[] = {
        {"News", NodeKind::Folder, "/favoritos TX/News", "favoritos TX/News"},
        {"News/World", NodeKind::Folder, "/favoritos TX/News/World", "favoritos TX/News/World"},
        {"News/Daily", NodeKind::Favorite, "/favoritos TX/News/Daily.url", "favoritos TX/News/"},
        {"Top", NodeKind::Favorite, "/favoritos TX/Top.url", "favoritos TX/"},
        {"Twin", NodeKind::Folder, "/favoritos TX/Twin", "favoritos TX/Twin"},
        {"Twin", NodeKind::Favorite, "/favoritos TX/Twin.url", "favoritos TX/"},
        // An item that went away still names itself, never a neighbour.
        {"News/Gone", NodeKind::Favorite, "/favoritos TX/News/Gone.url", "favoritos TX/News/"},
        {"Gone/Deeper", NodeKind::Folder, "/favoritos TX/Gone/Deeper", "favoritos TX/Gone/Deeper"},
    };
    for (const Case& c : cases) {
        // nodeTarget adds "favoritos TX" itself. A folder node targets its own folder; a favourite
        // node names its ".url" file and targets the folder holding it, with a trailing "/". Both
        // come from the names alone, so an item that is not on disk is handled the same way.
        const NodeTarget got = nodeTarget(t.str(), c.relative, c.kind);
        EXPECT_EQ(got.currentItemPath, t.str() + c.item) << c.relative;
        EXPECT_EQ(got.targetFolder, c.target) << c.relative;
    }
}

// The lowest free number wins: with 1 and 3 present it is 2, and once 1 is renamed away, 1 again.
TEST(NewFolderName, TakesTheFirstFreeNumber) {
    TempFolder t;
    EXPECT_EQ(newFolderName(t.str()), "Nueva Carpeta1");
    t.folder("Nueva Carpeta1");
    t.folder("Nueva Carpeta3");
    EXPECT_EQ(newFolderName(t.str()), "Nueva Carpeta2");
    fs::rename(t.str() + "/Nueva Carpeta1", t.str() + "/Sports");
    EXPECT_EQ(newFolderName(t.str()), "Nueva Carpeta1");
}

// ".." is resolved from the text, and the root must match up to a separator: "/p/favoritos
// TX/a/../b" is inside, while "/p/favoritos TXs" and "/p" are outside.
TEST(InsideRoot, PathsThatLeaveTheRootAreTold) {
    struct Case {
        const char* path;
        bool inside;
    } cases[] = {{"/p/favoritos TX", true},
                 {"/p/favoritos TX/a", true},
                 {"/p/favoritos TX/a/../b", true},
                 {"/p/favoritos TX/..", false},
                 {"/p/favoritos TX/../x", false},
                 {"/p/favoritos TXs", false},
                 {"/p", false},
                 {"/p/favoritos TX/a/../../x", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isInsideRoot("/p/favoritos TX", c.path), c.inside) << c.path;
}

}  // namespace
}  // namespace tp
