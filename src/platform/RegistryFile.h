#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tp {

// Read-only answers to the one registry question the program asks: where the
// other browser keeps its favorites. Linux has no registry; the Windows
// compatibility layer keeps the current user's part of it as a text file,
// $WINEPREFIX/user.reg, and maps drive letters to folders through symbolic
// links in $WINEPREFIX/dosdevices. Nothing here writes.

// The string value `name` of `key` (a path like "Software\\Microsoft\\...",
// relative to the current user) in the text of a registry file, with its
// escapes decoded to UTF-8. Key and value names match without regard to
// ASCII case, as the registry's do. Missing key, missing value or a value that
// is not a string: nullopt. Any bytes are safe to pass.
std::optional<std::string> findRegistryString(std::string_view fileText, std::string_view key,
                                              std::string_view name);

// The local path of a drive path ("C:\\users\\me\\Favorites") under `prefix`,
// through the drive's link $prefix/dosdevices/<x>: (a relative link target is
// taken relative to dosdevices). Empty when the path has no drive letter or
// the drive is not mapped.
std::string localPathOfDrivePath(std::string_view drivePath, const std::string& prefix);

// The compatibility layer's prefix folder: $WINEPREFIX, or $HOME/.wine; empty
// when neither is set.
std::string compatibilityPrefix();

// The registry file's value `name` of `key` for the current user (from
// compatibilityPrefix()/user.reg); nullopt when there is no such file, key or
// value.
std::optional<std::string> readCurrentUserString(std::string_view key, std::string_view name);

// Registry files are read at most this large; the current user's file is
// usually well under a few megabytes.
inline constexpr std::size_t kMaxRegistryFileBytes = 64u * 1024 * 1024;

}  // namespace tp
