#pragma once

#include <functional>
#include <string>

namespace Gtk {
class Window;
}

namespace tp {

// Our stand-in for the desktop shell's file operations, on GIO.

struct ShellResult {
    bool ok = true;
    // The system's text for what went wrong; empty when ok.
    std::string error;
};

// Called before each file is copied with the files done and the total.
using CopyProgress = std::function<void(std::size_t done, std::size_t total)>;

// Copies the folder `source` with everything in it into the folder
// `destination`, as one sub-folder keeping the source's name. Missing folders
// (`destination` too) are created; files that exist are replaced; nothing is
// deleted. Symbolic links and special files in the source are skipped, never
// followed, so nothing outside the source is copied and a link back up the
// tree cannot make the copy endless; neither can a destination inside the
// source. Stops at the first failure; what was copied before stays.
ShellResult copyFolderInto(const std::string& source, const std::string& destination,
                           const CopyProgress& progress = {});

// The same, with a progress window (owned by `owner`) once the copy has taken
// longer than half a second, as the desktop's own file copies show one.
ShellResult copyFolderIntoWithProgress(const std::string& source, const std::string& destination,
                                       Gtk::Window* owner);

// Moves a file or folder to the desktop's trash.
ShellResult moveToTrash(const std::string& path);

}  // namespace tp
