// A later start hands its address to the running copy: the page opens there
// in a window of its own, in front of the main window and with the focus,
// though the user was working in the main window.
#include <gio/gio.h>
#include <sys/wait.h>

#include "GuiFixture.h"
#include "InstalledProgram.h"
#include "Pointer.h"
#include "SessionBus.h"
#include "TestHttpServer.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "browser/WebKitBrowser.h"
#include "windows/DetachedWindow.h"

namespace tp::test {

class HandOver : public GuiTest {
  protected:
    void TearDown() override { ::unsetenv("DBUS_SESSION_BUS_ADDRESS"); }
    BrowserFactory& browserFactory() override { return engine_; }

    TestHttpServer server;

  private:
    WebKitBrowserFactory engine_;
};

TEST_F(HandOver, ASecondStartsAddressOpensInTheActiveWindowInFront) {
    server.add("/handed.html", {colourPage("Handed over", "#cceecc")});
    SessionBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-run-session did not start";
    writeSettings("[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n");
    startProgram();
    form().present();
    ASSERT_TRUE(pumpUntil([&] { return form().is_active(); }, 5000));

    // This process is the running copy, wired as the program wires itself.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    InstalledProgram program;
    program.setEnv("DBUS_SESSION_BUS_ADDRESS", bus.address());
    SingleInstance running(program.folder().string());
    ASSERT_FALSE(running.anotherCopyRuns());
    // The bus goes with this test; its shared connection would otherwise end
    // the whole test program with SIGTERM when it closes.
    if (GDBusConnection* c = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        g_dbus_connection_set_exit_on_close(c, FALSE);
        g_object_unref(c);
    }
    running.onAddresses = [&](const std::vector<std::string>& addresses,
                              const std::string& startupId) {
        app_->openAddresses(addresses, startupId);
    };

    const pid_t second = program.launch({server.url("/handed.html")});
    int status = -1;
    ASSERT_TRUE(pumpUntil([&] { return ::waitpid(second, &status, WNOHANG) == second; }, 20000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    DetachedWindow* opened = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (DetachedWindow* w : form().detachedWindows())
                if (w->pane() && w->pane()->pageTitle() == "Handed over") opened = w;
            return opened != nullptr;
        },
        30000));
    EXPECT_TRUE(pumpUntil([&] { return opened->is_active(); }, 5000)) << "it has the focus";
    EXPECT_FALSE(form().is_active());
    EXPECT_TRUE(stackedAbove(opened->get_window()->gobj(), form().get_window()->gobj()))
        << "it stands in front";
    running.onAddresses = nullptr;
}

}  // namespace tp::test
