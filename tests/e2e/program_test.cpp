// The real program, installed into a temporary folder, against pages served
// on 127.0.0.1.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Screen.h"
#include "TestHttpServer.h"

namespace fs = std::filesystem;

namespace tp::test {

namespace {

class InstalledProgram {
public:
    InstalledProgram() {
        std::string tmpl = (fs::temp_directory_path() / "tp-e2e-XXXXXX").string();
        folder_ = ::mkdtemp(tmpl.data());
        fs::copy(TETRAPANE_DIST_DIR, folder_, fs::copy_options::recursive);
    }
    ~InstalledProgram() {
        stop(SIGKILL);
        fs::remove_all(folder_);
    }

    std::string settingsFile() const { return (folder_ / "tetrapane.ini").string(); }
    void writeSettings(const std::string& text) const { std::ofstream(settingsFile()) << text; }
    std::string readSettings() const {
        std::ifstream in(settingsFile());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    void start() {
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string exe = (folder_ / "tetrapane").string();
            ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

    // Sends `sig` and returns the exit status (or -1 when it did not end).
    int stop(int sig, int timeoutMs = 10000) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, sig);
        for (int waited = 0; waited < timeoutMs; waited += 20) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    fs::path folder_;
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

}  // namespace

TEST(Program, FourPagesRenderInTheirPanesAndSigtermWritesTheSettings) {
    TestHttpServer server;
    struct Colour {
        const char* path;
        const char* css;
        std::uint32_t rgb;
    } colours[] = {{"/red", "#ff0000", 0xff0000},
                   {"/green", "#00ff00", 0x00ff00},
                   {"/blue", "#0000ff", 0x0000ff},
                   {"/yellow", "#ffff00", 0xffff00}};
    for (const Colour& c : colours) server.add(c.path, {colourPage(c.path, c.css)});

    InstalledProgram program;
    std::string settings = "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n";
    for (int n = 1; n <= 4; ++n)
        settings += "URLinicio" + std::to_string(n) + "=" + server.url(colours[n - 1].path) + "\n";
    program.writeSettings(settings);
    program.start();

    Screenshot::Box boxes[4];
    const bool rendered = waitFor(
        [&] {
            Screenshot shot;
            for (int i = 0; i < 4; ++i) {
                boxes[i] = shot.find(colours[i].rgb);
                if (boxes[i].pixels < 100 * 100) return false;
            }
            return true;
        },
        30000);
    if (!rendered) Screenshot().save("/tmp/tetrapane-e2e-failure.png");
    ASSERT_TRUE(rendered) << "the four pages did not all appear";
    // Pane 1 top left, 2 top right, 3 bottom left, 4 bottom right.
    EXPECT_LT(boxes[0].right, boxes[1].left);
    EXPECT_LT(boxes[2].right, boxes[3].left);
    EXPECT_LT(boxes[0].bottom, boxes[2].top);
    EXPECT_LT(boxes[1].bottom, boxes[3].top);
    for (const Colour& c : colours) EXPECT_EQ(server.count(c.path), 1) << c.path;

    EXPECT_EQ(program.stop(SIGTERM), 0);
    const std::string written = program.readSettings();
    EXPECT_NE(written.find("MostrarVentanaAyuda=0"), std::string::npos) << written;
    EXPECT_NE(written.find("Width=1000"), std::string::npos) << written;
    EXPECT_NE(written.find("URLinicio2=" + server.url("/green")), std::string::npos) << written;
}

}  // namespace tp::test
