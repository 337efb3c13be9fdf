/*
 * Tests the favourites store: reading the address from a shortcut file, telling favourite files by
 * name, shortening captions, walking a favourites tree through a FavoritesVisitor, and finding the
 * other browser's favourites folder through the compatibility layer's registry file. TempFolder
 * builds the trees on disk. Recorder logs the walk and checks where each entry lies,
 * walkUnprivileged repeats a walk in a forked child that gives up root rights, and ScopedEnv
 * changes an environment variable for one test and restores it afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "favorites/FavoritesStore.h"

namespace fs = std::filesystem;

namespace tp {
namespace {

class TempFolder {
  public:
    TempFolder() {
        std::string tmpl = (fs::temp_directory_path() / "tp-fav-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempFolder() {
        // Give back any permissions a test took away, so the folder can go.
        std::error_code ec;
        // The error_code overloads keep a failure from throwing out of the destructor; links are
        // skipped, so no permission is changed through a link.
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    // Binary mode writes NUL and CR bytes as given; the full path is returned so it can go
    // straight to the function under test.
    std::string file(const std::string& rel, const std::string& content) const {
        const fs::path p = path_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

  private:
    fs::path path_;
};

// ---------------------------------------------------------------------------
// Shortcut files

TEST(ShortcutFile, AddressComesFromTheUrlKeyOfTheShortcutSectionOnly) {
    TempFolder dir;
    // The rules the rows set: section and key match without case; the value is trimmed; the own
    // section wins over the other platform's, which is used when the own one is missing or blank;
    // a URL key in any other section is ignored; a NUL in the address makes it no address. The
    // damaged strings are built with a length because their literals hold NUL bytes.
    struct Case {
        const char* what;
        std::string content;
        std::string address;
    } cases[] = {
        {"as the program writes it",
         "[DEFAULT]\r\nBASEURL=http://typed.example/ \r\n\r\n[ZeredezuShortcut]\r\n"
         "URL=http://typed.example/ \r\n",
         "http://typed.example/"},
        {"section and key in other case", "[zeredezuSHORTCUT]\nurl=http://case.example/\n",
         "http://case.example/"},
        {"BASEURL only", "[DEFAULT]\r\nBASEURL=http://base.example/\r\n", ""},
        {"blank URL", "[ZeredezuShortcut]\r\nURL=   \r\n", ""},
        {"made on the other platform", "[InternetShortcut]\r\nURL=http://other.example/\r\n",
         "http://other.example/"},
        {"own section first",
         "[InternetShortcut]\nURL=http://b/\n[ZeredezuShortcut]\nURL=http://a/\n", "http://a/"},
        {"own section blank, other one used",
         "[ZeredezuShortcut]\nURL=\n[InternetShortcut]\nURL=http://b/\n", "http://b/"},
        {"URL in another section", "[Other]\nURL=http://no/\n", ""},
        {"damaged: binary", std::string("\0\xff\xfe[Zered\0ezuShortcut]\x01URL", 22), ""},
        {"damaged: NUL inside the address",
         std::string("[ZeredezuShortcut]\nURL=http://a\0/evil\n", 38), ""},
        {"damaged: no line break at the end", "[ZeredezuShortcut]\nURL=http://end/", "http://end/"},
        {"empty file", "", ""},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets its own file, f0.url, f1.url and so on, so none reads another's content.
        const std::string path = dir.file("f" + std::to_string(i++) + ".url", c.content);
        EXPECT_EQ(readShortcutAddress(path), c.address) << c.what;
    }
}

TEST(ShortcutFile, NothingOpensFromWhatIsNoShortcutFileAndNothingWaits) {
    TempFolder dir;
    // A missing file and a folder both give an empty address.
    EXPECT_EQ(readShortcutAddress((dir.path() / "missing.url").string()), "");
    fs::create_directory(dir.path() / "folder.url");
    EXPECT_EQ(readShortcutAddress((dir.path() / "folder.url").string()), "");
    // A named pipe would block a plain open until someone writes to it.
    const std::string pipe = (dir.path() / "pipe.url").string();
    // A FIFO with no writer: the expected empty result shows it is not read, and the test does not
    // hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(readShortcutAddress(pipe), "");

    // At most 1 MiB is read: a file of exactly that size still opens, a
    // larger one is no shortcut, even when the address comes first.
    const std::string head = "[ZeredezuShortcut]\r\nURL=http://big.example/\r\n";
    // The filler makes fits exactly kMaxShortcutBytes long; one more ';' makes huge.url one byte
    // over the limit.
    std::string fits = head + std::string(kMaxShortcutBytes - head.size(), ';');
    EXPECT_EQ(readShortcutAddress(dir.file("fits.url", fits)), "http://big.example/");
    EXPECT_EQ(readShortcutAddress(dir.file("huge.url", fits + ";")), "");
}

// ---------------------------------------------------------------------------
// Names and captions

TEST(FavoriteNames, OnlyTheExactLowerCaseExtensionMakesAFavorite) {
    // Only the exact lower-case suffix counts: ".url" alone is a favourite, while "News.URL",
    // "a.url.txt" and "a.url " are not.
    struct Case {
        const char* name;
        bool favorite;
    } cases[] = {{"Bank.url", true}, {"News.URL", false}, {"a.Url", false}, {"a.url.txt", false},
                 {"url", false},     {"a.url ", false},   {".url", true},   {"x.lnk", false}};
    for (const Case& c : cases) EXPECT_EQ(isFavoriteFileName(c.name), c.favorite) << c.name;
}

TEST(FavoriteNames, CaptionsKeepFortyCharactersAndShowBadBytesReplaced) {
    // Captions count characters, not bytes: forty two-byte characters make forty characters and
    // are kept whole, and one more character past forty is cut and "..." added. Each invalid byte
    // shown in the table becomes one replacement character.
    const std::string forty(40, 'a');
    const std::string enye40 = [] {
        std::string s;
        for (int i = 0; i < 40; ++i) s += "\xC3\xB1";
        return s;
    }();
    struct Case {
        std::string folder, caption;
    } folders[] = {
        {forty, forty},
        {forty + "b", forty + "..."},
        {enye40, enye40},
        {enye40 + "x", enye40 + "..."},
        {"caf\xE9", "caf\xEF\xBF\xBD"},                            // Latin-1 byte
        {"a\xC3", "a\xEF\xBF\xBD"},                                // cut sequence
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong "/"
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                  // valid 4 bytes
        {"", ""},
    };
    for (const Case& c : folders) EXPECT_EQ(folderCaption(c.folder), c.caption) << c.folder;

    // ".url" is dropped before counting, so ".url" alone gives an empty caption.
    EXPECT_EQ(favoriteCaption(forty + ".url"), forty);
    EXPECT_EQ(favoriteCaption(forty + "b.url"), forty + "...");
    EXPECT_EQ(favoriteCaption(".url"), "");
    // Forty replacement characters are forty characters.
    EXPECT_EQ(favoriteCaption(std::string(41, '\xFF') + ".url"), [] {
        std::string s;
        for (int i = 0; i < 40; ++i) s += "\xEF\xBF\xBD";
        return s + "...";
    }());
}

// ---------------------------------------------------------------------------
// The walk

// Records the walk as "D path" and "F path" lines relative to the root, and
// checks on the way that every entry lies in the folder entered last.
class Recorder : public FavoritesVisitor {
  public:
    // The working folder is noted at the start, and open_ holds the folders entered so far,
    // starting with the root.
    explicit Recorder(std::string root) : root_(std::move(root)), startDir_(cwd()) {
        open_.push_back(root_);
    }
    void enterFolder(std::string_view name, const std::string& path) override {
        // Checked before the folder is pushed, so its path must lie in its parent.
        check(name, path);
        lines.push_back("D " + rel(path));
        open_.push_back(path);
    }
    void leaveFolder() override {
        // A leave with only the root left on the stack is logged rather than passed over.
        if (open_.size() < 2) lines.push_back("unbalanced leave");
        open_.pop_back();
    }
    void favorite(std::string_view name, const std::string& path) override {
        check(name, path);
        lines.push_back("F " + rel(path));
    }
    // With stopAfter unset the walk is never stopped; set to 3, keepGoing answers false once three
    // lines are recorded.
    bool keepGoing() override { return !stopAfter || lines.size() < *stopAfter; }

    std::vector<std::string> sorted() const {
        auto s = lines;
        std::sort(s.begin(), s.end());
        return s;
    }
    std::vector<std::string> lines;
    std::optional<std::size_t> stopAfter;

  private:
    static std::string cwd() { return fs::current_path().string(); }
    // Drops the root and the "/" after it: root "/t/f" and path "/t/f/a/x.url" give "a/x.url".
    std::string rel(const std::string& path) const { return path.substr(root_.size() + 1); }
    void check(std::string_view name, const std::string& path) {
        // Any wrong path or a changed working folder adds a line, so the exact comparison of lines
        // in the tests also checks placement and that the walk never changes folder.
        if (path != open_.back() + "/" + std::string(name)) lines.push_back("misplaced " + path);
        if (cwd() != startDir_) lines.push_back("working folder changed");
    }
    std::string root_, startDir_;
    std::vector<std::string> open_;
};

// Runs `walk` as an unprivileged user when the tests run as root, so that a
// folder without permissions is unreadable for it too; returns its lines.
std::vector<std::string> walkUnprivileged(const std::string& root) {
    int fds[2];
    // The pipe carries the child's sorted lines back to the parent.
    if (::pipe(fds) != 0) return {"pipe failed"};
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The group is dropped before the user, since after setuid a process without root rights
        // can no longer change its group; failure ends the child with status 2.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        Recorder r(root);
        // _exit below ends the child without running exit handlers or the test framework's
        // shutdown, which belong to the parent.
        walkFavorites(root, r);
        std::string out;
        for (const auto& l : r.sorted()) out += l + "\n";
        if (::write(fds[1], out.data(), out.size()) < 0) ::_exit(3);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A signal or any nonzero status gives one "child failed" line, so the comparison in the test
    // fails visibly.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"child failed"};
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The child ends every line with "\n", so no empty line follows the last.
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    return lines;
}

TEST(FavoritesWalk, LinksBackUpTheTreeUnreadableFoldersAndOddNamesAreSafe) {
    TempFolder dir;
    const fs::path root = dir.path() / "favoritos TX";
    dir.file("favoritos TX/a/x.url", "");
    dir.file("favoritos TX/a/News.URL", "");
    dir.file("favoritos TX/a/notes.txt", "");
    // "up" leads back to the root and "self" to "a": a walk that followed them would never end.
    fs::create_directory_symlink("..", root / "a" / "up");  // back to the root
    fs::create_directory_symlink(".", root / "a" / "self");
    fs::create_directories(root / "empty");
    dir.file("favoritos TX/locked/y.url", "");
    // With no permissions the folder cannot be listed by anyone but root.
    fs::permissions(root / "locked", fs::perms::none);
    fs::create_symlink("a/x.url", root / "link.url");
    fs::create_symlink("nowhere", root / "broken.url");
    dir.file("favoritos TX/\xFF.url", "");
    fs::create_directory_symlink(dir.path() / "elsewhere", root / "gone");  // broken, no .url
    // The unprivileged user must be able to reach the tree at all.
    fs::permissions(dir.path(),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Read and search rights for others on these folders let the unprivileged child reach the
    // tree; "locked" gets none.
    for (const char* open : {"favoritos TX", "favoritos TX/a", "favoritos TX/empty"})
        fs::permissions(dir.path() / open, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);

    // Expected: the links "up" and "self" are reported as folders, but nothing inside them;
    // "locked" is entered without content; "News.URL" and "notes.txt" are skipped; both "link.url"
    // and the dangling "broken.url" count as favourites; the name with a bad byte comes as it is;
    // the dangling folder link "gone" has no ".url" and is skipped.
    std::vector<std::string> expected = {"D a",       "D a/self",     "D a/up",
                                         "D empty",   "D locked",     "F \xFF.url",
                                         "F a/x.url", "F broken.url", "F link.url"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(walkUnprivileged(root.string()), expected);

    // The same tree walked by this process: the locked folder may be readable
    // (as root), so it is left out of the comparison.
    Recorder r(root.string());
    walkFavorites(root.string(), r);
    auto lines = r.sorted();
    // Lines naming "locked" are removed from both sides, whether or not this process could read
    // inside it.
    std::erase_if(lines,
                  [](const std::string& l) { return l.find("locked") != std::string::npos; });
    auto want = expected;
    std::erase_if(want, [](const std::string& l) { return l.find("locked") != std::string::npos; });
    EXPECT_EQ(lines, want) << "no other lines either: placement, balance, working folder";
    // Gives the folder back its owner rights.
    fs::permissions(root / "locked", fs::perms::owner_all);
}

TEST(FavoritesWalk, AMissingFolderReportsNothingAndTheVisitorCanStopTheWalk) {
    TempFolder dir;
    Recorder none(dir.path().string());
    walkFavorites((dir.path() / "missing").string(), none);
    // A missing folder, an empty path and a plain file all give no calls, so no lines at all.
    walkFavorites("", none);
    walkFavorites(dir.file("plain.url", ""), none);  // a file is no folder
    EXPECT_TRUE(none.lines.empty());

    // Five folders, each holding one x.url: the walk yields a folder line, then its favourite, for
    // each.
    for (int i = 0; i < 5; ++i) dir.file("f/" + std::to_string(i) + "/x.url", "");
    Recorder some((dir.path() / "f").string());
    some.stopAfter = 3;
    walkFavorites((dir.path() / "f").string(), some);
    // Asked after each entry: the third line is a folder, the fourth its
    // favorite, and the question after that ends everything.
    EXPECT_EQ(some.lines.size(), 4u);
}

// ---------------------------------------------------------------------------
// The other browser's folder, through the compatibility layer's registry file

class ScopedEnv {
  public:
    // The old value is kept, if any; a null value unsets the variable for the test.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Restores the old value or unsets a variable that was not set before.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// The escaped backslashes of the C++ literal leave doubled backslashes in the file, as the
// registry file stores them; the "c:" link under dosdevices turns the drive path into a folder
// under drive_c.
TEST(OtherBrowserFolder, FoundThroughTheRegistryFileAndTheDriveLink) {
    TempFolder home;
    const fs::path prefix = home.path() / ".wine";
    home.file(
        ".wine/user.reg",
        "WINE REGISTRY Version 2\n\n"
        "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1\n"
        "\"Favorites\"=\"C:\\\\users\\\\me\\\\Favorites\"\n");
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    // With WINEPREFIX unset, the folder is found under HOME's ".wine".
    ScopedEnv noPrefix("WINEPREFIX", nullptr);
    ScopedEnv homeVar("HOME", home.path().c_str());
    EXPECT_EQ(otherBrowserFavoritesFolder(), (prefix / "drive_c/users/me/Favorites").string());

    // A prefix pointing where no registry file exists gives an empty result, although HOME's tree
    // is still there. The ScopedEnv objects are destroyed in reverse order, so the variables end
    // up as they were before the test.
    ScopedEnv elsewhere("WINEPREFIX", (home.path() / "none").c_str());
    EXPECT_EQ(otherBrowserFavoritesFolder(), "");
}

}  // namespace
}  // namespace tp
