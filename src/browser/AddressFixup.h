#pragma once

#include <string>

namespace tp {

// Turns what a user typed into something the engine loads: a bare host or
// host:port/path gets "http://", an absolute local path becomes a file URL and
// a lone "\" the root folder. Empty (after trimming) stays empty.
std::string fixUpAddress(const std::string& typed);

}  // namespace tp
