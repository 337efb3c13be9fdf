#pragma once
// A session bus of the test's own, for the tests of the one running copy.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "InstalledProgram.h"

namespace tp::test {

// A session bus of our own for the length of a test (dbus-run-session keeps
// it while its child, a sleeping shell, runs).
class SessionBus {
  public:
    SessionBus() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tp-bus-XXXXXX").string();
        folder_ = ::mkdtemp(tmpl.data());
        const std::string file = (folder_ / "address").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            const std::string script = "echo \"$DBUS_SESSION_BUS_ADDRESS\" > '" + file +
                                       ".tmp' && mv '" + file + ".tmp' '" + file +
                                       "' && exec sleep 300";
            ::execlp("dbus-run-session", "dbus-run-session", "--", "sh", "-c", script.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::setpgid(pid_, pid_);
        waitFor([&] { return std::filesystem::exists(file); }, 10000);
        std::ifstream(file) >> address_;
    }
    ~SessionBus() {
        ::kill(-pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        std::filesystem::remove_all(folder_);
    }
    const std::string& address() const { return address_; }

  private:
    std::filesystem::path folder_;
    pid_t pid_ = 0;
    std::string address_;
};

}  // namespace tp::test
