#pragma once

#include <string>

namespace tp {

// Where the program's files lie: everything is relative to the folder of the
// executable, so the program runs from wherever it was unpacked. Tests build
// one on a temporary folder.
class Paths {
public:
    explicit Paths(std::string programFolder);
    // The folder of the running executable, from /proc/self/exe.
    static Paths forExecutable();

    const std::string& programFolder() const { return folder_; }
    // The folder of the settings file and the favorites root.
    const std::string& settingsFolder() const { return folder_; }
    std::string settingsFile() const { return folder_ + "/tetrapane.ini"; }
    std::string dataFolder() const { return folder_ + "/data"; }
    // The built-in start page; computed afresh, never stored in the settings.
    std::string defaultStartPage() const { return folder_ + "/data/ini-en.html"; }
    std::string favoritesRoot() const { return folder_ + "/favoritos TX"; }

    // Creates the data folder when it is missing; a failure is ignored.
    void ensureDataFolder() const;

private:
    std::string folder_;
};

}  // namespace tp
