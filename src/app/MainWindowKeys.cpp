// The main window's keyboard shortcuts and the detached windows the user asks
// for from outside a pane's toolbar.
#include "app/MainWindow.h"

namespace tp {

void MainWindow::openInDetachedWindow(const std::string& address) {
    if (detachedWindowRequested) detachedWindowRequested(address);
    OpenDetachedWindow(address, address, address);
}

}  // namespace tp
