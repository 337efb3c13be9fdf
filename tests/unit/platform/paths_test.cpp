/*
 * Checks where Paths puts the settings, favorites and data folders for a given program folder.
 * That depends on whether the folder can be written, what XDG_CONFIG_HOME holds, and which data
 * folders exist. ScratchHome points HOME at a scratch folder and puts HOME and XDG_CONFIG_HOME
 * back when it goes out of scope. Each test therefore sets up its environment and folders before
 * calling forProgramFolder.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// HOME and XDG_CONFIG_HOME for the length of a test, put back afterwards.
class ScratchHome {
  public:
    ScratchHome() {
        std::string tmpl = (fs::temp_directory_path() / "tp-paths-XXXXXX").string();
        folder_ = ::mkdtemp(tmpl.data());
        // Saved before HOME is changed, so the destructor restores the values from before the
        // test.
        save("HOME", savedHome_);
        save("XDG_CONFIG_HOME", savedConfig_);
        ::setenv("HOME", (folder_ / "home").c_str(), 1);
    }
    ~ScratchHome() {
        restore("HOME", savedHome_);
        restore("XDG_CONFIG_HOME", savedConfig_);
        fs::remove_all(folder_);
    }
    std::string path(const std::string& relative) const { return (folder_ / relative).string(); }

  private:
    static void save(const char* name, std::optional<std::string>& value) {
        // An unset variable leaves the optional empty, which makes restore unset it rather than
        // set it to an empty string.
        if (const char* v = std::getenv(name)) value = v;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    fs::path folder_;
    std::optional<std::string> savedHome_, savedConfig_;
};

}  // namespace

// A program folder that cannot be written keeps its settings and favorites in
// the user's configuration folder; a writable one keeps them beside itself.
TEST(Paths, SettingsGoBesideTheProgramUnlessItsFolderCannotBeWritten) {
    // The folder given with a trailing slash comes back without it. A writable folder keeps
    // settings beside the program. Otherwise settings go to XDG_CONFIG_HOME/tetrapane when that is
    // absolute, and to HOME/.config/tetrapane when it is unset or relative.
    ScratchHome scratch;
    const struct {
        bool writable;
        std::optional<std::string> xdgConfig;  // none: unset
        std::string settingsFolder;
    } cases[] = {
        {true, "/elsewhere", "/opt/tp"},
        {false, scratch.path("cfg"), scratch.path("cfg/tetrapane")},
        {false, std::nullopt, scratch.path("home/.config/tetrapane")},
        {false, "relative/cfg", scratch.path("home/.config/tetrapane")},
    };
    for (const auto& c : cases) {
        if (c.xdgConfig)
            ::setenv("XDG_CONFIG_HOME", c.xdgConfig->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        const tp::Paths paths =
            tp::Paths::forProgramFolder("/opt/tp/", c.writable, scratch.path("no-system-data"));
        EXPECT_EQ(paths.programFolder(), "/opt/tp");
        EXPECT_EQ(paths.settingsFolder(), c.settingsFolder);
        EXPECT_EQ(paths.settingsFile(), c.settingsFolder + "/tetrapane.ini");
        EXPECT_EQ(paths.favoritesRoot(), c.settingsFolder + "/favoritos TX");
        EXPECT_EQ(paths.defaultStartPage(), "/opt/tp/data/ini-en.html")
            << "with no data folder anywhere it is the program's own";
        // The favorites root is created only when the settings move to the configuration folder.
        if (!c.writable) {
            EXPECT_TRUE(fs::is_directory(paths.favoritesRoot()));
        }
    }
}

// Where the start page is found, and where a packaged program (PREFIX/bin
// beside PREFIX/share/tetrapane) keeps its settings: never beside itself,
// even in a folder it may write.
TEST(Paths, DataFolderIsLookedForBesideTheProgramThenInTheConfigurationThenTheSystem) {
    // Data is looked for in the program's data folder, then the configuration's data folder, then
    // PREFIX/share/tetrapane beside a program in PREFIX/bin, then the system folder. If none
    // exists, the program's data folder is the default. A program found through share keeps its
    // settings in the configuration even when its folder is writable. In the portable case,
    // tp/data wins over usr/share/tetrapane because the program is not under usr/bin.
    ScratchHome scratch;
    ::setenv("XDG_CONFIG_HOME", scratch.path("cfg").c_str(), 1);
    const std::string config = scratch.path("cfg/tetrapane");
    const struct {
        const char* name;
        std::string programFolder;
        std::vector<std::string> folders;  // made before the lookup
        bool writable;
        std::string dataFolder, settingsFolder;
    } cases[] = {
        // clang-format off
        {"portable", scratch.path("tp"), {"tp/data", "usr/share/tetrapane"}, true,
         scratch.path("tp/data"), scratch.path("tp")},
        {"portable, read-only", scratch.path("tp"), {"tp/data"}, false, scratch.path("tp/data"),
         config},
        {"portable in a folder named bin", scratch.path("bin"), {"bin/data", "share/tetrapane"},
         true, scratch.path("bin/data"), scratch.path("bin")},
        {"package", scratch.path("usr/bin"), {"usr/bin", "usr/share/tetrapane"}, false,
         scratch.path("usr/share/tetrapane"), config},
        {"package unpacked where it may write", scratch.path("usr/bin"),
         {"usr/bin", "usr/share/tetrapane"}, true, scratch.path("usr/share/tetrapane"), config},
        {"package, the user's own data", scratch.path("usr/bin"),
         {"usr/share/tetrapane", "cfg/tetrapane/data"}, false, config + "/data", config},
        {"a lone executable, the system's data", scratch.path("lone"), {"lone", "system"}, true,
         scratch.path("system"), scratch.path("lone")},
        {"a lone executable, no data anywhere", scratch.path("lone"), {"lone"}, true,
         scratch.path("lone/data"), scratch.path("lone")},
        // clang-format on
    };
    for (const auto& c : cases) {
        // Folders from earlier cases are removed first, so only this case's folders can steer the
        // lookup.
        for (const char* f : {"tp", "usr", "bin", "share", "cfg", "lone", "system"})
            fs::remove_all(scratch.path(f));
        for (const std::string& f : c.folders) fs::create_directories(scratch.path(f));
        const tp::Paths paths =
            tp::Paths::forProgramFolder(c.programFolder, c.writable, scratch.path("system"));
        EXPECT_EQ(paths.dataFolder(), c.dataFolder) << c.name;
        EXPECT_EQ(paths.defaultStartPage(), c.dataFolder + "/ini-en.html") << c.name;
        EXPECT_EQ(paths.settingsFolder(), c.settingsFolder) << c.name;
        // cfg is wiped before each case, so the favorites root exists only if this lookup made it,
        // and that happens exactly when the settings go to the configuration folder.
        EXPECT_EQ(fs::is_directory(config + "/favoritos TX"), c.settingsFolder == config)
            << c.name << ": the favorites root is made where the settings go";
    }
}
