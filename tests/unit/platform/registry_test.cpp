/*
 * Tests the registry-file helpers. findRegistryString looks up one string value of one key in the
 * text of a compatibility layer's user.reg. localPathOfDrivePath maps a drive path to a host path
 * through a prefix's dosdevices entries. compatibilityPrefix and readCurrentUserString locate the
 * current user's file from WINEPREFIX or HOME. The text checks use the in-memory kUserReg, the
 * path checks use the Prefix fixture's temporary prefix, and the last test changes environment
 * variables and then puts them back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/RegistryFile.h"

namespace fs = std::filesystem;

namespace tp {
namespace {

// Callers pass single backslashes here, while the file text writes each backslash in a section
// name as two.
constexpr const char* kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The shape of the compatibility layer's user.reg: a header, key sections
// named with escaped backslashes and followed by a time stamp, values.
const std::string kUserReg =
    "WINE REGISTRY Version 2\r\n"
    ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\r\n\r\n#arch=win64\r\n\r\n"
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders\\\\Sub] 1\r\n"
    "\"Favorites\"=\"C:\\\\sub\"\r\n\r\n"
    "[Software\\\\Other] 1700000000\r\n"
    "\"Favorites\"=\"D:\\\\wrong\"\r\n\r\n"
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] "
    "1700000000\r\n"
    "#time=1da0000000000000\r\n"
    "\"AppData\"=\"C:\\\\users\\\\me\\\\AppData\\\\Roaming\"\r\n"
    "\"Favorites\"=\"C:\\\\users\\\\me\\\\Favorites\"\r\n"
    "\"Quoted\"=\"a\\\"b\\\\c\"\r\n"
    "\"Umlaut\"=\"J\\x00f6rg\\xe9\"\r\n"
    "\"Pair\"=\"\\xd83d\\xde00!\"\r\n"
    "\"Lone\"=\"x\\xd83dy\"\r\n"
    "\"Octal\"=\"\\101\\tB\"\r\n"
    "\"Nul\"=\"before\\0after\"\r\n"
    "\"Expand\"=str(2):\"%USERPROFILE%\\\\Favorites\"\r\n"
    "\"Number\"=dword:00000001\r\n"
    "\"Open\"=\"no end\r\n"
    "@=\"default\"\r\n";

// Keys must match whole and regardless of case. The Sub and Other keys also hold Favorites, so the
// lookup cannot simply take the first Favorites in the file.
TEST(RegistryFile, FindsStringValuesOfOneKeyWithEscapesDecoded) {
    struct Case {
        const char* key;
        const char* name;
        std::optional<std::string> value;
    } cases[] = {
        {kShellFolders, "Favorites", "C:\\users\\me\\Favorites"},
        {"software\\MICROSOFT\\windows\\currentversion\\explorer\\shell folders", "FAVORITES",
         "C:\\users\\me\\Favorites"},
        {"Software\\Other", "Favorites", "D:\\wrong"},
        {"Software\\Missing", "Favorites", std::nullopt},
        {"Software\\Microsoft", "Favorites", std::nullopt},  // a parent is not the key
        {kShellFolders, "Missing", std::nullopt},
        {kShellFolders, "Quoted", "a\"b\\c"},
        {kShellFolders, "Umlaut", "J\xC3\xB6rg\xC3\xA9"},
        {kShellFolders, "Pair", "\xF0\x9F\x98\x80!"},
        {kShellFolders, "Lone", "x\xEF\xBF\xBDy"},
        {kShellFolders, "Octal", "A\tB"},
        {kShellFolders, "Nul", "before"},
        {kShellFolders, "Expand", "%USERPROFILE%\\Favorites"},
        {kShellFolders, "Number", std::nullopt},
        {kShellFolders, "Open", std::nullopt},
        {kShellFolders, "", "default"},
    };
    // A \x surrogate pair becomes one four-byte UTF-8 sequence, and a lone surrogate is replaced
    // rather than failing the lookup. \0 ends the value, a str(2): prefix still gives a string,
    // and dword values and unclosed quotes give nullopt.
    for (const Case& c : cases)
        EXPECT_EQ(findRegistryString(kUserReg, c.key, c.name), c.value) << c.key << " " << c.name;

    // Damaged text gives nothing rather than a crash.
    for (std::string bad :
         {std::string("[Software\\\\Other"), std::string("[\\"),
          std::string("[Software\\\\Other]\n\"Favorites"),
          std::string("[Software\\\\Other]\n\"Favorites\"=\"\\"),
          std::string("[Software\\\\Other]\n\"Favorites\"=str(2"), std::string(100, '\0')})
        EXPECT_EQ(findRegistryString(bad, "Software\\Other", "Favorites"), std::nullopt) << bad;
}

// Builds a bare prefix. The c: and d: links are added by the tests, while e: is a real folder and
// is used as it is.
class Prefix : public ::testing::Test {
  protected:
    Prefix() {
        std::string tmpl = (fs::temp_directory_path() / "tp-prefix-XXXXXX").string();
        root_ = ::mkdtemp(tmpl.data());
        fs::create_directories(root_ / "dosdevices");
        fs::create_directories(root_ / "drive_c");
        fs::create_directories(root_ / "elsewhere");
        fs::create_directories(root_ / "dosdevices" / "e:");  // a folder, not a link
    }
    ~Prefix() override { fs::remove_all(root_); }
    std::string prefix() const { return root_.string(); }
    fs::path root_;
};

TEST_F(Prefix, DriveLettersMapThroughTheirLinks) {
    // A relative link target is resolved from the dosdevices folder and an absolute one is taken
    // as it stands.
    fs::create_directory_symlink("../drive_c", root_ / "dosdevices" / "c:");
    fs::create_directory_symlink(root_ / "elsewhere", root_ / "dosdevices" / "d:");
    const std::string p = prefix();
    struct Case {
        const char* path;
        std::string local;
    } cases[] = {
        {"C:\\users\\me\\Favorites", p + "/drive_c/users/me/Favorites"},
        {"c:/users//me\\", p + "/drive_c/users/me"},
        {"C:", p + "/drive_c"},
        {"C:\\", p + "/drive_c"},
        {"D:\\a b", p + "/elsewhere/a b"},
        {"E:\\x", p + "/dosdevices/e:/x"},
        {"Z:\\not\\mapped", ""},
        {"C:relative", ""},
        {"\\\\server\\share", ""},
        {"1:\\x", ""},
        {"", ""},
    };
    // Mixed and doubled separators collapse and a trailing one is dropped. An unmapped letter, a
    // drive-relative path, a server path, a non-letter drive and an empty string all give "".
    for (const Case& c : cases) EXPECT_EQ(localPathOfDrivePath(c.path, p), c.local) << c.path;
    EXPECT_EQ(localPathOfDrivePath("C:\\x", ""), "") << "no prefix, no drives";
}

TEST_F(Prefix, TheCurrentUsersFileIsFoundThroughWineprefixOrHome) {
    std::ofstream(root_ / "user.reg") << kUserReg;
    auto restore = [](const char* name, const char* old) {
        old ? ::setenv(name, old, 1) : ::unsetenv(name);
    };
    // The getenv pointers are copied into strings because setenv and unsetenv may invalidate them
    // before they are restored.
    const char* oldPrefixRaw = std::getenv("WINEPREFIX");
    const char* oldHomeRaw = std::getenv("HOME");
    const std::optional<std::string> oldPrefix =
        oldPrefixRaw ? std::optional<std::string>(oldPrefixRaw) : std::nullopt;
    const std::optional<std::string> oldHome =
        oldHomeRaw ? std::optional<std::string>(oldHomeRaw) : std::nullopt;

    ::setenv("WINEPREFIX", prefix().c_str(), 1);
    EXPECT_EQ(compatibilityPrefix(), prefix());
    EXPECT_EQ(readCurrentUserString(kShellFolders, "Favorites"), "C:\\users\\me\\Favorites");

    // Without WINEPREFIX (or with it empty) the prefix is ~/.wine.
    ::setenv("WINEPREFIX", "", 1);
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    // An empty WINEPREFIX counts as unset, so HOME/.wine is used, and the file is found even when
    // .wine is a link.
    EXPECT_EQ(compatibilityPrefix(), (root_ / "home" / ".wine").string());
    EXPECT_EQ(readCurrentUserString(kShellFolders, "Favorites"), std::nullopt) << "no file";
    fs::create_directories(root_ / "home");
    fs::create_directory_symlink(root_, root_ / "home" / ".wine");
    EXPECT_EQ(readCurrentUserString(kShellFolders, "Favorites"), "C:\\users\\me\\Favorites");

    ::unsetenv("WINEPREFIX");
    ::unsetenv("HOME");
    EXPECT_EQ(compatibilityPrefix(), "");
    EXPECT_EQ(readCurrentUserString(kShellFolders, "Favorites"), std::nullopt);

    // All checks above are EXPECT, which does not leave the test, so the restore always runs.
    restore("WINEPREFIX", oldPrefix ? oldPrefix->c_str() : nullptr);
    restore("HOME", oldHome ? oldHome->c_str() : nullptr);
}

}  // namespace
}  // namespace tp
