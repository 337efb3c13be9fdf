#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

// A program folder that cannot be written keeps its settings and favorites in
// the user's configuration folder; a writable one keeps them beside itself.
TEST(Paths, SettingsGoBesideTheProgramUnlessItsFolderCannotBeWritten) {
    const std::string scratch = (fs::temp_directory_path() / "tp-paths-test").string();
    fs::remove_all(scratch);
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* savedConfigRaw = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = savedConfigRaw ? savedConfigRaw : "";
    ::setenv("HOME", (scratch + "/home").c_str(), 1);

    const struct {
        bool writable;
        std::optional<std::string> xdgConfig;  // none: unset
        std::string settingsFolder;
    } cases[] = {
        {true, "/elsewhere", "/opt/tp"},
        {false, scratch + "/cfg", scratch + "/cfg/tetrapane"},
        {false, std::nullopt, scratch + "/home/.config/tetrapane"},
        {false, "relative/cfg", scratch + "/home/.config/tetrapane"},
    };
    for (const auto& c : cases) {
        if (c.xdgConfig)
            ::setenv("XDG_CONFIG_HOME", c.xdgConfig->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        const tp::Paths paths = tp::Paths::forProgramFolder("/opt/tp/", c.writable);
        EXPECT_EQ(paths.programFolder(), "/opt/tp");
        EXPECT_EQ(paths.settingsFolder(), c.settingsFolder);
        EXPECT_EQ(paths.settingsFile(), c.settingsFolder + "/tetrapane.ini");
        EXPECT_EQ(paths.favoritesRoot(), c.settingsFolder + "/favoritos TX");
        EXPECT_EQ(paths.defaultStartPage(), "/opt/tp/data/ini-en.html")
            << "data stays with the program";
        if (!c.writable) {
            EXPECT_TRUE(fs::is_directory(paths.favoritesRoot()));
        }
    }

    ::setenv("HOME", savedHome.c_str(), 1);
    if (savedConfigRaw)
        ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(scratch);
}
