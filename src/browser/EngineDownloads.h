#pragma once

#include <webkit2/webkit2.h>

namespace tp {

class BrowserControl;

// Takes charge of every download of `context`: each goes to a hidden partial
// file in the desktop's download folder and, once complete, to its own name
// there (numbered when the name is taken); a failed or cancelled one leaves
// nothing behind. The browser whose view started a download hears how it goes
// (DownloadProgress).
void handleDownloads(WebKitWebContext* context);

// Ties a view to the browser control that owns it (nullptr unties it), so
// the downloads find whom to tell.
void setBrowserOfView(WebKitWebView* view, BrowserControl* browser);

}  // namespace tp
