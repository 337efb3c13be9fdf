/*
 * Checks how a server's suggested name becomes a local file name, how a copy number is put into a
 * name, and how a download is written to a hidden partial file. That partial is then moved to the
 * first name not yet taken in the folder.
 */
#include "platform/DownloadFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Everything up to the last slash or backslash is dropped, leading dots are stripped, control
// characters are removed and blanks at the ends are trimmed. If nothing is left, the name is
// download.
TEST(DownloadFiles, SuggestedNamesBecomeSafeFileNames) {
    const struct {
        std::string suggested, safe;
    } cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../.bashrc", "bashrc"},
        {"/etc/passwd", "passwd"},
        {"dir\\evil.exe", "evil.exe"},
        {"..", "download"},
        {"", "download"},
        {"   ", "download"},
        {"a\nb\tc\x7f.txt", "abc.txt"},
        {"  spaced name.zip  ", "spaced name.zip"},
        {"caf\xc3\xa9.html", "caf\xc3\xa9.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(tp::safeDownloadName(c.suggested), c.safe) << c.suggested;

    // Over-long names are cut on a character boundary, keeping the extension.
    std::string longName;
    for (int i = 0; i < 150; ++i) longName += "\xc3\xa9";
    // 150 two-byte characters make 300 bytes before .zip, which must shrink to at most 200 bytes
    // without splitting a character.
    const std::string cut = tp::safeDownloadName(longName + ".zip");
    EXPECT_LE(cut.size(), 200u);
    EXPECT_EQ(cut.substr(cut.size() - 4), ".zip");
    EXPECT_EQ((cut.size() - 4) % 2, 0u) << "a character was cut in two";
}

// Zero leaves the name alone, and a name that only starts with a dot has no extension. .tar.gz is
// kept together, while my.report.pdf splits only at the last dot.
TEST(DownloadFiles, NumberedNamesGoBeforeTheExtension) {
    const struct {
        std::string name;
        int n;
        std::string numbered;
    } cases[] = {
        {"file.zip", 0, "file.zip"},     {"file.zip", 1, "file (1).zip"},
        {"file", 2, "file (2)"},         {".profile", 1, ".profile (1)"},
        {"a.tar.gz", 3, "a (3).tar.gz"}, {"my.report.pdf", 1, "my.report (1).pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(tp::numberedName(c.name, c.n), c.numbered);
}

// Each test gets a fresh scratch folder, removed with everything in it afterwards.
class DownloadFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tp-dl-XXXXXX").string();
        folder = ::mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(folder); }
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string folder;
};

// data.zip and data (1).zip already exist, so the two downloads go to (2) and (3). The partial
// must be empty when made and gone after the move, and the existing files keep their content.
TEST_F(DownloadFolder, FinishedDownloadsNeverReplaceAFile) {
    std::ofstream(folder + "/data.zip") << "first";
    std::ofstream(folder + "/data (1).zip") << "second";
    for (const char* content : {"third", "fourth"}) {
        auto partial = tp::createPartialFile(folder, "data.zip");
        ASSERT_TRUE(partial);
        EXPECT_EQ(fs::file_size(*partial), 0u);
        std::ofstream(*partial) << content;
        std::string error;
        auto placed = tp::moveIntoPlace(*partial, folder, "data.zip", error);
        ASSERT_TRUE(placed) << error;
        EXPECT_FALSE(fs::exists(*partial));
        EXPECT_EQ(read(*placed), content);
    }
    EXPECT_EQ(read(folder + "/data.zip"), "first");
    EXPECT_EQ(read(folder + "/data (1).zip"), "second");
    EXPECT_EQ(read(folder + "/data (2).zip"), "third");
    EXPECT_EQ(read(folder + "/data (3).zip"), "fourth");
}

TEST_F(DownloadFolder, PartialFilesAreHiddenAndDistinct) {
    auto a = tp::createPartialFile(folder, "x.bin");
    auto b = tp::createPartialFile(folder, "x.bin");
    ASSERT_TRUE(a && b);
    // Two partials for the same name must not collide, and each name starts with a dot.
    EXPECT_NE(*a, *b);
    EXPECT_EQ(fs::path(*a).filename().string().front(), '.');
    // A folder that does not exist gives no partial. Moving a file that does not exist fails with
    // a message.
    EXPECT_FALSE(tp::createPartialFile(folder + "/missing", "x.bin"));
    std::string error;
    EXPECT_FALSE(tp::moveIntoPlace(folder + "/gone.part", folder, "x.bin", error));
    EXPECT_FALSE(error.empty());
}
