// One running copy per settings file: a second start hands its addresses to
// the running copy over the session bus and ends; without a bus each start
// runs on its own.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fstream>

#include "InstalledProgram.h"
#include "Pointer.h"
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

// Whether a client owns `name` on the session bus; asked without taking the
// name, which a probe of our own would.
bool nameOwned(const std::string& name) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    return owned;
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
    // It runs: its window shows and it holds the bus name of its own folder.
    // Merely not ending for a while would pass for a copy that hangs.
    const std::string ownName = instanceIdFor(other.folder().string());
    EXPECT_TRUE(waitFor([&] { return windowShownBy(separate) && nameOwned(ownName); }, 30000))
        << "a copy with its own settings did not run";
    EXPECT_EQ(::waitpid(separate, nullptr, WNOHANG), 0) << "it ended";
    ::kill(separate, SIGKILL);
    ::waitpid(separate, nullptr, 0);
}

TEST(SingleInstance, WithoutASessionBusEveryStartRunsOnItsOwn) {
    InstalledProgram program;
    // An address where no bus listens.
    program.setEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    program.writeSettings("[Form1]\nMostrarVentanaAyuda=0\n");
    program.start();
    ASSERT_TRUE(waitFor([&] { return windowShownBy(program.pid()); }, 30000));
    // The second start shows a window of its own instead of handing over and ending.
    const pid_t second = program.launch({});
    EXPECT_TRUE(waitFor([&] { return windowShownBy(second); }, 30000))
        << "the second start did not run on its own";
    EXPECT_EQ(::waitpid(second, nullptr, WNOHANG), 0) << "the second start ended";
    ::kill(second, SIGKILL);
    ::waitpid(second, nullptr, 0);
    EXPECT_TRUE(program.running());
}

}  // namespace tp::test
