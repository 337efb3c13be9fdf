#pragma once

#include <string>

namespace tp {

// Where the program's files lie. A portable program keeps everything in the
// folder of its executable, so it runs from wherever it was unpacked; tests
// build one on a temporary folder.
//
// The settings file and the favorites root live beside the executable too,
// as a portable program's should. Where that folder cannot be written (an
// install under /usr or /opt), or the program is installed as a system
// package (PREFIX/bin/tetrapane with its data in PREFIX/share/tetrapane),
// they live in $XDG_CONFIG_HOME/tetrapane.
//
// The data folder (the start page) is the first that exists of: `data`
// beside the executable, `data` in $XDG_CONFIG_HOME/tetrapane, the
// package's PREFIX/share/tetrapane, /usr/share/tetrapane.
class Paths {
  public:
    // Everything in `programFolder`.
    explicit Paths(std::string programFolder);
    // The folder of the running executable, from /proc/self/exe.
    static Paths forExecutable();
    // The program in `programFolder`, writable or not; `systemDataFolder` is
    // the last place its data is looked for.
    static Paths forProgramFolder(const std::string& programFolder, bool writable,
                                  const std::string& systemDataFolder = "/usr/share/tetrapane");

    const std::string& programFolder() const { return folder_; }
    // The folder of the settings file and the favorites root.
    const std::string& settingsFolder() const { return settingsFolder_; }
    std::string settingsFile() const { return settingsFolder_ + "/tetrapane.ini"; }
    const std::string& dataFolder() const { return dataFolder_; }
    // The built-in start page; computed afresh, never stored in the settings.
    std::string defaultStartPage() const { return dataFolder_ + "/ini-en.html"; }
    std::string favoritesRoot() const { return settingsFolder_ + "/favoritos TX"; }

    // Creates the data folder when it is missing; a failure is ignored.
    void ensureDataFolder() const;

  private:
    std::string folder_;
    std::string settingsFolder_;
    std::string dataFolder_;
};

}  // namespace tp
