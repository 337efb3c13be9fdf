#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tp::test {

// Removes a test's scratch folder. The engine's helper processes outlive a
// killed program for a moment and may still be writing or deleting site
// storage in it, so a removal that collides with theirs is tried again.
inline void removeScratchFolder(const std::filesystem::path& folder) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        if (!error) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The program laid out as `cmake --install` lays it out, in a temporary
// folder, started as a process of its own.
class InstalledProgram {
  public:
    InstalledProgram() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tp-e2e-XXXXXX").string();
        folder_ = ::mkdtemp(tmpl.data());
        std::filesystem::copy(TETRAPANE_DIST_DIR, folder_,
                              std::filesystem::copy_options::recursive);
    }
    ~InstalledProgram() {
        stop(SIGKILL);
        removeScratchFolder(folder_);
    }
    InstalledProgram(const InstalledProgram&) = delete;
    InstalledProgram& operator=(const InstalledProgram&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::string settingsFile() const { return (folder_ / "tetrapane.ini").string(); }
    void writeSettings(const std::string& text) const { std::ofstream(settingsFile()) << text; }
    std::string readSettings() const {
        std::ifstream in(settingsFile());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Environment variables the program is started with, on top of ours.
    void setEnv(const std::string& name, const std::string& value) {
        env_.emplace_back(name, value);
    }

    // The folder the program runs in (where it keeps its typed history);
    // the test's own by default.
    void setWorkingDirectory(const std::filesystem::path& folder) { workingDirectory_ = folder; }

    void start(const std::vector<std::string>& args = {}) { pid_ = launch(args); }

    // Starts another copy with the same program folder and waits for it to
    // end; its exit status, or -1 when it did not end in time.
    int runAnother(const std::vector<std::string>& args, int timeoutMs = 20000) {
        pid_t pid = launch(args);
        int status = wait(pid, timeoutMs);
        if (status == -1) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        return status;
    }

    // Sends `sig` and returns the exit status (or -1 when it did not end).
    int stop(int sig, int timeoutMs = 10000) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, sig);
        int status = wait(pid_, timeoutMs);
        if (status != -1) pid_ = 0;
        return status;
    }

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    // Starts a copy that the caller waits for.
    pid_t launch(const std::vector<std::string>& args) {
        pid_t pid = ::fork();
        if (pid == 0) {
            for (const auto& [name, value] : env_) ::setenv(name.c_str(), value.c_str(), 1);
            if (!workingDirectory_.empty() && ::chdir(workingDirectory_.c_str()) != 0) ::_exit(126);
            const std::string exe = (folder_ / "tetrapane").string();
            std::vector<char*> argv{const_cast<char*>(exe.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        return pid;
    }

  private:
    std::filesystem::path workingDirectory_;
    static int wait(pid_t pid, int timeoutMs) {
        for (int waited = 0; waited < timeoutMs; waited += 20) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    std::filesystem::path folder_;
    std::vector<std::pair<std::string, std::string>> env_;
    pid_t pid_ = 0;
};

template <typename F>
bool waitFor(F done, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

}  // namespace tp::test
