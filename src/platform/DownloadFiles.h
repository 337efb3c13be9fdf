#pragma once

#include <optional>
#include <string>

namespace tp {

// File names for downloads, without a toolkit.

// A name that is safe to create in the download folder from whatever a
// server or an address suggested: only the last path part, no control
// characters, never "." or ".." or hidden; "download" when nothing is left.
std::string safeDownloadName(const std::string& suggested);

// "name.ext" with " (n)" before the extension: "report (2).pdf". n == 0
// gives the name unchanged. A leading dot does not count as an extension.
std::string numberedName(const std::string& name, int n);

// Where a download is written while it runs: a new, empty file of ours in
// `folder` (made with a name no other download can take), so a download that
// fails or is cancelled never leaves anything under its final name. Empty when
// the file cannot be made.
std::optional<std::string> createPartialFile(const std::string& folder, const std::string& name);

// Moves a finished download from `partialPath` to `folder`/name, or to the
// first free "name (n)" there; an existing file is never replaced, also when
// another program creates one at the same moment. The final path, or empty
// with `error` set (the system's text).
std::optional<std::string> moveIntoPlace(const std::string& partialPath, const std::string& folder,
                                         const std::string& name, std::string& error);

}  // namespace tp
