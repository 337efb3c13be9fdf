#pragma once

#include <string>

namespace tp {

// Where the program's files lie: everything is relative to the folder of the
// executable, so the program runs from wherever it was unpacked. Tests build
// one on a temporary folder.
//
// The settings file and the favorites root live beside the executable too,
// as a portable program's should. Where that folder cannot be written (an
// install under /usr or /opt) they live in $XDG_CONFIG_HOME/tetrapane.
class Paths {
public:
  // Everything in `programFolder`.
  explicit Paths(std::string programFolder);
  // The folder of the running executable, from /proc/self/exe.
  static Paths forExecutable();
  // The program in `programFolder`, whose settings go beside it when it is
  // writable and to the user's configuration folder when not.
  static Paths forProgramFolder(const std::string& programFolder, bool writable);

  const std::string& programFolder() const { return folder_; }
  // The folder of the settings file and the favorites root.
  const std::string& settingsFolder() const { return settingsFolder_; }
  std::string settingsFile() const { return settingsFolder_ + "/tetrapane.ini"; }
  std::string dataFolder() const { return folder_ + "/data"; }
  // The built-in start page; computed afresh, never stored in the settings.
  std::string defaultStartPage() const { return folder_ + "/data/ini-en.html"; }
  std::string favoritesRoot() const { return settingsFolder_ + "/favoritos TX"; }

  // Creates the data folder when it is missing; a failure is ignored.
  void ensureDataFolder() const;

private:
    std::string folder_;
    std::string settingsFolder_;
};

}  // namespace tp
