// A signal closes the program as the close box does, whatever is on the
// screen. Each case runs the program (real windows, fake browsers) in a
// child process of its own, brings up a window, sends a signal and checks
// the exit status and the settings file.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "FakeBrowser.h"
#include "PointerEvents.h"
#include "app/AppWindows.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Settings.h"
#include "favorites/ConfigurationDialog.h"
#include "favorites/ConfigurationHost.h"
#include "info/AboutBox.h"
#include "info/HelpWindow.h"
#include "pane/HistoryModel.h"
#include "platform/CloseSignals.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "platform/WidgetLookup.h"

namespace fs = std::filesystem;

namespace tp::test {

namespace {

enum class Showing {
    Nothing,
    Help,
    MessageBox,
    ErrorBox,
    Configuration,
    About,
    FileChooser,
    PrintDialog
};

const char* name(Showing s) {
    switch (s) {
        case Showing::Nothing:
            return "main window";
        case Showing::Help:
            return "help";
        case Showing::MessageBox:
            return "message box";
        case Showing::ErrorBox:
            return "error box";
        case Showing::Configuration:
            return "configuration dialog";
        case Showing::About:
            return "about box";
        case Showing::FileChooser:
            return "file chooser";
        case Showing::PrintDialog:
            return "print dialog";
    }
    return "?";
}

// The program in the child: main()'s order, with fake browsers and a
// temporary program folder. `ready` gets a byte once `showing` is up.
// `started` gets a byte once main() has run its first line (before that a
// signal ends any program).
// `typed`, when given, is recorded as an address typed in pane 1 just before
// `showing` comes up.
[[noreturn]] void runProgram(const std::string& folder, Showing showing, int ready,
                             int started = -1, const std::string& typed = "") {
    if (::chdir(folder.c_str()) != 0) ::_exit(101);
    int argc = 1;
    char arg0[] = "tetrapane";
    char* args[] = {arg0, nullptr};
    char** argv = args;
    installCloseSignals();
    if (started >= 0) (void)!::write(started, "s", 1);
    Gtk::Main kit(argc, argv);
    Glib::set_application_name(kApplicationTitle);
    installEventLoopFilters();
    installStyleSheet();
    {
        FakeBrowserFactory browsers;
        Application app{Paths(folder), browsers};
        // Runs inside the loop of whatever is showing by then.
        auto tellReady = [ready] {
            Glib::signal_timeout().connect_once(
                [ready] {
                    // Says whether a modal loop of its own is running, or only the program's.
                    const bool modal = g_main_depth() > 1 || gtk_main_level() == 0;
                    (void)!::write(ready, modal ? "m" : "t", 1);
                },
                100);
        };
        // Start-up runs pending events in its middle (the favorites menu is
        // built that way), so timers can fire before every window exists and
        // before the settings are read. The case begins once start-up is over:
        // the help is on screen, or the program's own loop runs.
        auto startedUp = [&app, showing] {
            if (!app.windows().help) return false;
            if (showing == Showing::Help) return app.windows().help->get_visible();
            return gtk_main_level() > 0;
        };
        if (showing == Showing::Help || showing == Showing::Nothing) {
            Glib::signal_timeout().connect(
                [startedUp, tellReady] {
                    if (!startedUp()) return true;
                    tellReady();
                    return false;
                },
                20);
        } else {
            Glib::signal_timeout().connect(
                [&app, showing, tellReady, startedUp, typed, ready] {
                    if (!startedUp()) return true;
                    if (!typed.empty()) {
                        // The signal comes while the history is being written.
                        app.windows().main->recordTypedAddress(1, typed);
                        (void)!::write(ready, "m", 1);
                    } else {
                        tellReady();
                    }
                    switch (showing) {
                        case Showing::MessageBox:
                            dialogs().messageBox("Do you really want to go?", "Confirmation",
                                                 Buttons::YesNo, Icon::Warning);
                            break;
                        case Showing::ErrorBox:
                            showErrorBox("Cannot create file kTroVZ.pdi");
                            break;
                        case Showing::Configuration:
                            dialogs().showModal(*app.windows().configuration);
                            break;
                        case Showing::About:
                            dialogs().showModal(*app.windows().about);
                            break;
                        case Showing::FileChooser:
                            dialogs().chooseSaveFile("Save as", "page.mht");
                            break;
                        case Showing::PrintDialog: {
                            // The toolkit's print dialog, as the engine runs it for "Print".
                            auto print = Gtk::PrintOperation::create();
                            print->set_n_pages(1);
                            print->run(Gtk::PRINT_OPERATION_ACTION_PRINT_DIALOG);
                            break;
                        }
                        default:
                            break;
                    }
                    return false;
                },
                20);
        }
        app.run();
    }
    ::_exit(0);
}

class ProgramFolder {
  public:
    ProgramFolder() {
        std::string tmpl = (fs::temp_directory_path() / "tp-signal-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
        fs::create_directories(path_ / "data");
        std::ofstream(path_ / "data" / "ini-en.html") << "<html></html>";
    }
    ~ProgramFolder() { fs::remove_all(path_); }
    std::string path() const { return path_.string(); }
    std::string settingsFile() const { return (path_ / "tetrapane.ini").string(); }
    void writeSettings(const std::string& text) const { std::ofstream(settingsFile()) << text; }
    std::string readSettings() const {
        std::ifstream in(settingsFile());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

  private:
    fs::path path_;
};

struct Ending {
    int status = -1;  // exit status, 128 + signal, or -1 when it did not end
    double seconds = 0;
};

// Waits for the child to end, up to a bound far above what it needs.
Ending waitForEnd(pid_t child, std::chrono::steady_clock::time_point since) {
    Ending e;
    for (int waited = 0; waited < 15000; waited += 10) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            e.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            e.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
            return e;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return e;
}

bool waitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1;
}

const char* signalName(int sig) {
    return sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP";
}

// The seed of a randomized test: TETRAPANE_TEST_SEED when set, so that a
// failing run can be repeated, otherwise a fresh one; printed either way.
unsigned testSeed() {
    const char* given = std::getenv("TETRAPANE_TEST_SEED");
    const unsigned seed = given && *given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                                          : std::random_device{}();
    std::cout << "seed " << seed << " (TETRAPANE_TEST_SEED=" << seed << " repeats it)\n";
    return seed;
}

}  // namespace

TEST(CloseSignal, ClosesAsTheCloseBoxWhateverIsShowing) {
    struct Case {
        Showing showing;
        int signal;
    };
    const Case cases[] = {
        {Showing::Nothing, SIGTERM},      {Showing::Help, SIGTERM},
        {Showing::Help, SIGINT},          {Showing::MessageBox, SIGTERM},
        {Showing::MessageBox, SIGINT},    {Showing::ErrorBox, SIGHUP},
        {Showing::Configuration, SIGINT}, {Showing::Configuration, SIGTERM},
        {Showing::About, SIGTERM},        {Showing::FileChooser, SIGINT},
        {Showing::PrintDialog, SIGTERM},
    };
    double slowest = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.showing)) + ", " + signalName(c.signal));
        ProgramFolder folder;
        // Without the help flag the help comes up at the start.
        folder.writeSettings(std::string("[Form1]\nKeepMe=yes\nWindowState=0\n") +
                             (c.showing == Showing::Help ? "" : "MostrarVentanaAyuda=0\n"));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            runProgram(folder.path(), c.showing, ready[1]);
        }
        ::close(ready[1]);
        char loop = '?';
        const bool up = waitReadable(ready[0], 20000) && ::read(ready[0], &loop, 1) == 1;
        ::close(ready[0]);
        EXPECT_TRUE(up) << "the window never came up";
        EXPECT_EQ(loop, c.showing == Showing::Nothing ? 't' : 'm') << "not the loop meant";
        const auto sent = std::chrono::steady_clock::now();
        ::kill(child, c.signal);
        const Ending end = waitForEnd(child, sent);
        EXPECT_EQ(end.status, 0);
        slowest = std::max(slowest, end.seconds);
        const std::string settings = folder.readSettings();
        EXPECT_NE(settings.find("KeepMe=yes"), std::string::npos) << settings;
        EXPECT_NE(settings.find("MostrarVentanaAyuda=0"), std::string::npos) << settings;
        EXPECT_NE(settings.find("URLBuscador4="), std::string::npos) << "not written: " << settings;
    }
    RecordProperty("slowest_exit_ms", static_cast<int>(slowest * 1000));
    std::cout << "slowest exit after the signal: " << slowest << " s\n";
}

// An address recorded just before a close by signal under a modal window
// reaches the history file, although the process ends at once: a long
// history is written by a thread of its own, which the ending waits for.
TEST(CloseSignal, UnderAModalWindowTheHistoryBeingWrittenIsFinished) {
    ProgramFolder folder;
    folder.writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\n");
    const fs::path history = fs::path(folder.path()) / "kTroVZ.pdi";
    {
        std::ofstream out(history, std::ios::binary);
        for (int i = 0; i < 600000; ++i)
            out << "http://site" << 1000000 + i << ".example/a/longer/path/to/a/page.html\r\n";
    }
    const std::string typed = "http://zz-typed-before-the-signal.example/";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        runProgram(folder.path(), Showing::MessageBox, ready[1], -1, typed);
    }
    ::close(ready[1]);
    char loop = '?';
    EXPECT_TRUE(waitReadable(ready[0], 30000) && ::read(ready[0], &loop, 1) == 1);
    ::close(ready[0]);
    const auto sent = std::chrono::steady_clock::now();
    ::kill(child, SIGTERM);
    EXPECT_EQ(waitForEnd(child, sent).status, 0);
    std::ifstream in(history, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    EXPECT_EQ(text.size(), 600000u * 57 + typed.size() + 2);
    EXPECT_EQ(text.substr(text.size() - typed.size() - 2), typed + "\r\n") << "last in the list";
    bool leftover = false;
    for (const auto& e : fs::directory_iterator(folder.path()))
        leftover |= e.path().filename().string().find(".tmp-") != std::string::npos;
    EXPECT_FALSE(leftover);
}

// At random moments of the start-up: never killed, exit status 0, and the
// settings either as they were or written whole.
TEST(CloseSignal, DuringStartUpEndsCleanly) {
    std::mt19937 random(testSeed());
    const int signals[] = {SIGTERM, SIGINT};
    for (int trial = 0; trial < 8; ++trial) {
        const int sig = signals[trial % 2];
        const int delayMs = std::uniform_int_distribution<int>(0, 500)(random);
        SCOPED_TRACE(std::string(signalName(sig)) + " after " + std::to_string(delayMs) + " ms");
        ProgramFolder folder;
        const std::string before = "[Form1]\nKeepMe=yes\n";  // the help comes up too
        folder.writeSettings(before);
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) runProgram(folder.path(), Showing::Help, -1, started[1]);
        ::close(started[1]);
        EXPECT_TRUE(waitReadable(started[0], 20000));
        ::close(started[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        const auto sent = std::chrono::steady_clock::now();
        ::kill(child, sig);
        EXPECT_EQ(waitForEnd(child, sent).status, 0);
        const std::string settings = folder.readSettings();
        EXPECT_TRUE(settings == before || (settings.find("KeepMe=yes") != std::string::npos &&
                                           settings.find("URLBuscador4=") != std::string::npos))
            << settings;
    }
}

namespace {

// What the configuration dialog asks of the main window, answered by nobody.
class QuietHost : public ConfigurationHost {
  public:
    std::string addressText(int) override { return ""; }
    HistoryModel& typedHistory() override { return history_; }
    void setHomePage(int, const std::string&) override {}
    void setSearchPage(int, const std::string&) override {}
    std::vector<WindowHandle> detachedWindowHandles() override { return {}; }
    void rebuildFavoritesMenu() override {}
    std::string explorerFavoritesFolder() override { return ""; }

  private:
    HistoryModel history_;
};

// The configuration dialog in the child, its OK pressed again and again by
// clicks; `ready` gets a byte once the first OK has written the file.
[[noreturn]] void pressOkForever(const std::string& folder, int ready) {
    if (::chdir(folder.c_str()) != 0) ::_exit(101);
    int argc = 1;
    char arg0[] = "tetrapane";
    char* args[] = {arg0, nullptr};
    char** argv = args;
    Gtk::Main kit(argc, argv);
    installEventLoopFilters();
    {
        QuietHost host;
        ConfigurationDialog dialog(Paths(folder), host);
        int oks = 0;
        Glib::signal_timeout().connect(
            [&] {
                // Every showing reads the file again, so each OK writes
                // what the last one left.
                if (!dialog.get_visible()) {
                    dialog.show();
                    return true;
                }
                Gtk::Widget* ok = findWidget(dialog, "Button1");
                if (!ok || !dialog.get_mapped() || ok->get_allocated_width() <= 1) return true;
                if (clickWidget(*ok) && !dialog.get_visible() && ++oks == 1)
                    (void)!::write(ready, "r", 1);
                return true;
            },
            1);
        Gtk::Main::run();
    }
    ::_exit(0);
}

}  // namespace

// A crash while OK writes the settings leaves the file as it was or as OK
// makes it, never with part of the start-up list.
TEST(KillDuringWrite, ConfigurationOkNeverLeavesPartOfTheStartupList) {
    std::mt19937 random(testSeed());
    const std::vector<std::string> pages = {"http://one.example/",   "http://two.example/",
                                            "http://three.example/", "http://four.example/",
                                            "http://five.example/",  "http://six.example/"};
    std::string settings =
        "[Form1]\nMostrarVentanaAyuda=0\nURLinicio1=http://home.example/\n"
        "URLBuscador1=http://search.example/\n[PaginasAIniciar]\n";
    for (std::size_t i = 0; i < pages.size(); ++i)
        settings += std::to_string(i + 1) + "=" + pages[i] + "\n";
    int landed = 0;
    for (int trial = 0; trial < 50; ++trial) {
        ProgramFolder folder;
        folder.writeSettings(settings);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            pressOkForever(folder.path(), ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool up = waitReadable(ready[0], 30000) && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (up) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(random)));
            ++landed;
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ASSERT_TRUE(up) << "the dialog never pressed OK";
        const ProfileFile file(folder.settingsFile());
        EXPECT_TRUE(file.problem().empty()) << trial;
        EXPECT_EQ(readStartupPages(file), pages) << "trial " << trial << ":\n"
                                                 << folder.readSettings();
        EXPECT_EQ(file.readString(kFormSection, "URLinicio1", ""), "http://home.example/");
    }
    std::cout << landed << " kills while OK was being pressed\n";
}

}  // namespace tp::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The toolkit starts in each child only: a connection to the display
    // must not be shared across a fork.
    return RUN_ALL_TESTS();
}
