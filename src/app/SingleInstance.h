#pragma once

#include <functional>
#include <string>
#include <vector>

typedef struct _GApplication GApplication;

namespace tp {

// One running copy of the program per settings file. The first copy
// registers a name on the desktop's session bus made from the settings
// file's folder; a later start with the same folder finds it, hands it its
// command line and ends. Without a session bus every start runs on its own.
class SingleInstance {
  public:
    explicit SingleInstance(const std::string& settingsFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Whether another copy with our settings file runs already.
    bool anotherCopyRuns() const { return remote_; }
    // Hands the addresses and the working folder to the running copy; its
    // answer is our exit status.
    int handOver(const char* programName, const std::vector<std::string>& addresses);

    // In the running copy: a later start's addresses, already made absolute
    // where they name local files, and that start's start-up notification
    // id (empty when it was started without one).
    std::function<void(const std::vector<std::string>& addresses, const std::string& startupId)>
        onAddresses;

  private:
    GApplication* app_ = nullptr;
    bool remote_ = false;
};

// The bus name for a settings folder: the same folder (however it is
// written) gives the same name, different folders different names.
std::string instanceIdFor(const std::string& settingsFolder);

// An address from a command line given in `workingFolder`: a relative path
// to something that exists there becomes absolute; anything else is kept as
// typed (the browser fixes up host names and URLs).
std::string commandLineAddress(const std::string& argument, const std::string& workingFolder);

}  // namespace tp
