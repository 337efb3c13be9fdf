#pragma once

#include <string>

namespace tp {

// The desktop's download folder: the XDG DOWNLOAD folder of the user's
// user-dirs settings, or ~/Downloads where none is set (or it is set to the
// home folder itself, which means "none"). Made when missing.
std::string downloadFolder();

}  // namespace tp
