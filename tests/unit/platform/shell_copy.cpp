/*
 * Tests copyFolderInto, which copies a source folder as a single subfolder of the same name inside
 * a destination root, can report progress, and returns a ShellResult carrying ok and the system's
 * error text. The CopyFolder fixture makes a temporary base holding a Favorites source and a
 * destination root that is not created yet and whose name contains a space. Tests compare sorted
 * trees from tree() and file contents from read(), and cover repeated copies, links, pipes, a
 * destination inside the source, and failures.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/Shell.h"

namespace fs = std::filesystem;

namespace tp {
namespace {

class CopyFolder : public ::testing::Test {
  protected:
    CopyFolder() {
        std::string pattern = (fs::temp_directory_path() / "shell-XXXXXX").string();
        base_ = ::mkdtemp(pattern.data());
        source_ = base_ / "Favorites";
        // root_ is only a path here; the first test shows that the copy creates it.
        root_ = base_ / "program" / "favoritos TX";
    }
    ~CopyFolder() override { fs::remove_all(base_); }

    void write(const fs::path& p, const std::string& content) {
        // Parent folders are made first, so a test can write a deep path in one call.
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every entry under `p`, relative, sorted.
    static std::vector<std::string> tree(const fs::path& p) {
        // Without follow_directory_symlink the iterator does not descend through folder links, and
        // sorting makes the comparison independent of directory order.
        std::vector<std::string> out;
        for (auto it = fs::recursive_directory_iterator(p);
             it != fs::recursive_directory_iterator(); ++it)
            out.push_back(fs::relative(it->path(), p).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path base_, source_, root_;
};

TEST_F(CopyFolder, CopiesTheFolderAsOneSubFolderTwiceWithoutDeleting) {
    write(source_ / "Bank.url", "bank");
    write(source_ / "Links" / "Deep" / "Sea.url", "sea");
    fs::create_directories(source_ / "Empty");
    // The root is missing: the copy makes it.
    ASSERT_TRUE(copyFolderInto(source_.string(), root_.string()).ok);
    const std::vector<std::string> expected{
        "Favorites",       "Favorites/Bank.url",   "Favorites/Empty",
        "Favorites/Links", "Favorites/Links/Deep", "Favorites/Links/Deep/Sea.url"};
    EXPECT_EQ(tree(root_), expected);

    // The second copy replaces and adds; what only the destination holds stays.
    write(root_ / "Favorites" / "Mine.url", "mine");
    write(root_ / "Own.url", "own");
    write(source_ / "Bank.url", "bank2");
    write(source_ / "New.url", "new");
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    ASSERT_TRUE(
        copyFolderInto(source_.string(), root_.string(), [&](std::size_t done, std::size_t total) {
            progress.emplace_back(done, total);
        }).ok);
    EXPECT_EQ(read(root_ / "Favorites" / "Bank.url"), "bank2");
    EXPECT_EQ(read(root_ / "Favorites" / "Mine.url"), "mine");
    EXPECT_EQ(read(root_ / "Own.url"), "own");
    EXPECT_EQ(read(root_ / "Favorites" / "New.url"), "new");
    EXPECT_FALSE(fs::exists(root_ / "Favorites" / "Favorites")) << "one copy only";
    ASSERT_FALSE(progress.empty());
    // done and total count files only: Bank.url, New.url and Links/Deep/Sea.url give 3, and the
    // empty folder is not counted.
    EXPECT_EQ(progress.back(), std::make_pair(std::size_t{3}, std::size_t{3}));
    // The source is untouched.
    EXPECT_EQ(tree(source_), (std::vector<std::string>{"Bank.url", "Empty", "Links", "Links/Deep",
                                                       "Links/Deep/Sea.url", "New.url"}));
}

TEST_F(CopyFolder, LinksAreNeverFollowedSoALoopEnds) {
    write(source_ / "Bank.url", "bank");
    write(base_ / "secret" / "key.url", "secret");
    fs::create_directory_symlink(source_, source_ / "loop");
    fs::create_directory_symlink(base_ / "secret", source_ / "outside");
    fs::create_symlink(base_ / "secret" / "key.url", source_ / "key.url");
    ASSERT_EQ(::mkfifo((source_ / "pipe").c_str(), 0600), 0);
    ASSERT_TRUE(copyFolderInto(source_.string(), root_.string()).ok);
    // Folder links (one loops back to the source), file links and the pipe are all skipped, so
    // only Bank.url is copied.
    EXPECT_EQ(tree(root_), (std::vector<std::string>{"Favorites", "Favorites/Bank.url"}));
}

TEST_F(CopyFolder, ADestinationInsideTheSourceIsNotCopiedIntoItself) {
    write(source_ / "Bank.url", "bank");
    const fs::path inside = source_ / "favoritos TX";
    // The copy must skip its own destination while walking the source, or it would copy the
    // destination into itself.
    ASSERT_TRUE(copyFolderInto(source_.string(), inside.string()).ok);
    EXPECT_TRUE(fs::exists(inside / "Favorites" / "Bank.url"));
    EXPECT_FALSE(fs::exists(inside / "Favorites" / "favoritos TX"));
}

// Links planted in the destination never carry the copy outside it: a link
// in a folder's place stops the copy with the system's text, and a link in
// a file's place is replaced by the file.
TEST_F(CopyFolder, LinksInTheDestinationAreNeverWrittenThrough) {
    // Each case starts from an empty root, plants one link, and then checks that the folder
    // outside the root is untouched.
    const fs::path outside = base_ / "outside";
    fs::create_directories(outside);
    write(outside / "passwd", "secret");
    write(source_ / "Links" / "Shop.url", "shop");
    write(source_ / "Top.url", "top");
    fs::create_directories(root_);
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool copies;
    } cases[] = {
        {"the copy's own folder",
         [&] { fs::create_directory_symlink(outside, root_ / "Favorites"); }, false},
        {"a folder inside it",
         [&] {
             fs::create_directories(root_ / "Favorites");
             fs::create_directory_symlink(outside, root_ / "Favorites" / "Links");
         },
         false},
        {"a file",
         [&] {
             fs::create_directories(root_ / "Favorites");
             fs::create_symlink(outside / "passwd", root_ / "Favorites" / "Top.url");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_);
        fs::create_directories(root_);
        c.plant();
        const ShellResult r = copyFolderInto(source_.string(), root_.string());
        EXPECT_EQ(r.ok, c.copies) << r.error;
        if (!r.ok) {
            // A link in a folder's place stops the copy with the system's "Not a directory" text.
            EXPECT_EQ(r.error, "Not a directory");
        }
        EXPECT_EQ(tree(outside), std::vector<std::string>{"passwd"});
        EXPECT_EQ(read(outside / "passwd"), "secret");
        if (c.copies) {
            // A link in a file's place is replaced by a real file, and the file it pointed to
            // keeps its content.
            EXPECT_FALSE(fs::is_symlink(root_ / "Favorites" / "Top.url"));
            EXPECT_EQ(read(root_ / "Favorites" / "Top.url"), "top");
            EXPECT_EQ(read(root_ / "Favorites" / "Links" / "Shop.url"), "shop");
        }
    }
}

TEST_F(CopyFolder, FailuresCarryTheSystemText) {
    const ShellResult none = copyFolderInto("", root_.string());
    EXPECT_FALSE(none.ok);
    EXPECT_FALSE(none.error.empty());
    const ShellResult missing = copyFolderInto((base_ / "missing").string(), root_.string());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "No such file or directory");
    EXPECT_FALSE(fs::exists(root_ / "missing"));
    // The permission case runs only when not root, since root can read a file whose permissions
    // are none.
    if (::geteuid() != 0) {
        write(source_ / "Bank.url", "bank");
        fs::permissions(source_ / "Bank.url", fs::perms::none);
        EXPECT_FALSE(copyFolderInto(source_.string(), root_.string()).ok);
    }
}

}  // namespace
}  // namespace tp
