#pragma once

#include <string>

#include "platform/WindowTable.h"

namespace tp {

inline constexpr const char* kMainCaption = "Zeredezu Tetrapane";
inline constexpr const char* kVersionLabel = "6.0";
inline constexpr const char* kAboutVersion = "6.2";

// The maker's web server; a packager sets it at build time. Addresses on it
// come from app/MakerSite, which also heeds the environment.
#ifndef TETRAPANE_MAKER_HOST
#define TETRAPANE_MAKER_HOST "www.zeredezu.example"
#endif
inline const std::string kMakerHost = TETRAPANE_MAKER_HOST;

}  // namespace tp
