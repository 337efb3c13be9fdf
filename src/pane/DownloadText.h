#pragma once

#include <string>

#include "browser/BrowserControl.h"

namespace tp {

// The status strip's line for a download: its progress while it runs, where
// it went when it is complete, and why it failed.
std::string downloadStatusText(const DownloadReport& report);

}  // namespace tp
