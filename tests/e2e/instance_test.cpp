// One running copy per settings file: a second start hands its addresses to
// the running copy over the session bus and ends; without a bus each start
// runs on its own.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fstream>

#include "InstalledProgram.h"
#include "SessionBus.h"
#include "app/SingleInstance.h"

namespace fs = std::filesystem;

namespace tp::test {

namespace {

// Runs the event loop of this process until `pid` ends; its exit status or
// -1 when it did not end in time.
int pumpUntilExit(pid_t pid, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

}  // namespace

TEST(SingleInstance, BusNamesFollowTheSettingsFolder) {
    EXPECT_EQ(instanceIdFor("/opt/tp"), instanceIdFor("/opt/tp/"));
    EXPECT_EQ(instanceIdFor("/tmp"), instanceIdFor("/tmp/../tmp"));
    EXPECT_NE(instanceIdFor("/opt/tp"), instanceIdFor("/opt/tp2"));
    EXPECT_TRUE(g_application_id_is_valid(instanceIdFor("/weird folder/ü-ä.x").c_str()));
}

TEST(SingleInstance, CommandLineAddressesOfLocalFilesBecomeAbsolute) {
    const std::string here = fs::temp_directory_path().string();
    std::ofstream(here + "/tp-page.html") << "x";
    const struct {
        std::string argument, address;
    } cases[] = {
        {"tp-page.html", here + "/tp-page.html"}, {"./tp-page.html", here + "/tp-page.html"},
        {"example.com", "example.com"},           {"http://127.0.0.1/x", "http://127.0.0.1/x"},
        {"/etc/hostname", "/etc/hostname"},       {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commandLineAddress(c.argument, here), c.address) << c.argument;
    fs::remove(here + "/tp-page.html");
}

TEST(SingleInstance, ASecondStartHandsItsAddressesToTheRunningCopyAndEndsWithZero) {
    SessionBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-run-session did not start";
    // This process plays the running copy, so it sees what arrives.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    InstalledProgram program;
    program.setEnv("DBUS_SESSION_BUS_ADDRESS", bus.address());
    SingleInstance running(program.folder().string());
    ASSERT_FALSE(running.anotherCopyRuns());
    std::vector<std::vector<std::string>> received;
    running.onAddresses = [&](const std::vector<std::string>& a, const std::string&) {
        received.push_back(a);
    };

    const pid_t second = program.launch({"http://127.0.0.1:9/one", "example.com"});
    EXPECT_EQ(pumpUntilExit(second, 20000), 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (std::vector<std::string>{"http://127.0.0.1:9/one", "example.com"}));
    EXPECT_FALSE(fs::exists(program.folder() / "tetrapane.ini"))
        << "the second start must not run a copy of its own";

    // An option is answered by the later start itself; after "--" even words
    // that look like options arrive as addresses.
    EXPECT_EQ(pumpUntilExit(program.launch({"--version"}), 20000), 0);
    EXPECT_EQ(received.size(), 1u) << "--version went to the running copy";
    EXPECT_EQ(pumpUntilExit(program.launch({"--", "--help", "-x.html"}), 20000), 0);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], (std::vector<std::string>{"--help", "-x.html"}));

    // Another settings folder is another copy: it runs on its own.
    InstalledProgram other;
    other.setEnv("DBUS_SESSION_BUS_ADDRESS", bus.address());
    other.writeSettings("[Form1]\nMostrarVentanaAyuda=0\n");
    const pid_t separate = other.launch({});
    EXPECT_EQ(pumpUntilExit(separate, 3000), -1) << "a copy with its own settings ended";
}

TEST(SingleInstance, WithoutASessionBusEveryStartRunsOnItsOwn) {
    InstalledProgram program;
    // An address where no bus listens.
    program.setEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    program.writeSettings("[Form1]\nMostrarVentanaAyuda=0\n");
    program.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(program.runAnother({}, 3000), -1) << "the second start ended instead of running";
    EXPECT_TRUE(program.running());
}

}  // namespace tp::test
