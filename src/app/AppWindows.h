#pragma once

namespace tp {

class MainWindow;
class ImageStore;
class BlockedPopupsDialog;
class DetachedWindow;
class ConfigurationDialog;
class AboutBox;
class HelpWindow;

// The seven windows created at start-up, in the order they are created. A
// window reaches the others through this, once all of them exist.
class AppWindows {
  public:
    MainWindow* main = nullptr;
    ImageStore* images = nullptr;
    BlockedPopupsDialog* blockedPopups = nullptr;
    DetachedWindow* detached = nullptr;
    ConfigurationDialog* configuration = nullptr;
    AboutBox* about = nullptr;
    HelpWindow* help = nullptr;
};

}  // namespace tp
