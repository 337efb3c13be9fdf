#pragma once

#include <string>
#include <string_view>

namespace tp {

// Replaces the file at `path` with `content` so that a reader (or a crash)
// never sees a half-written file: the bytes go to a temporary file in the same
// folder, are flushed to disk, and the temporary file is renamed over the old
// one. Returns false (and leaves any old file untouched) when the system
// refuses; errno then tells why.
bool writeFileAtomically(const std::string& path, std::string_view content);

// Reads a whole regular file. Returns false when it cannot be opened or read
// (missing, a folder, a pipe or device, no permission). `maxBytes` bounds what
// is kept, so a huge file cannot exhaust memory; the rest is ignored.
bool readWholeFile(const std::string& path, std::string& out,
                   std::size_t maxBytes = 64u * 1024 * 1024);

}  // namespace tp
