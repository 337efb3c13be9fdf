// The popup blocker under a page that asks for windows in a loop: Tetrapane's
// own main window with the real engine, the blocker on, pane 1 showing a page
// whose load handler calls window.open again and again, with no click of the
// user's behind any of them, so every one is blocked.
//
//   popups_bench FOLDER [requests]
//
// Prints the time until the last block is recorded, the longest gap between
// two ticks of a 10 ms main-loop timer while it runs, the windows opened (none
// is right), how many lines name the popup's own address, and the time for the
// blocked-popups dialog to show all its lines afterwards.
#include <gtkmm.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "app/AppWindows.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "browser/WebKitBrowser.h"
#include "platform/EventLoop.h"
#include "platform/Paths.h"
#include "windows/BlockedPopupsDialog.h"
#include "windows/PopupBlocker.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > end) return false;
        g_main_context_iteration(nullptr, TRUE);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [requests]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int requests = argc > 2 ? std::atoi(argv[2]) : 10000;
    int one = 1;
    Gtk::Main kit(one, argv);
    tp::installEventLoopFilters();
    tp::installStyleSheet();
    tp::configureWebEngine();

    std::ofstream(folder + "/page.html") << "<html><head><title>Loop</title></head><body><script>"
                                            "window.onload = function() {"
                                            "  for (var n = 1; n <= "
                                         << requests
                                         << "; n++) window.open('popup.html?' + n);"
                                            "  document.title = 'Done';"
                                            "};"
                                            "</script></body></html>";
    {
        std::ofstream settings(folder + "/tetrapane.ini");
        settings << "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n"
                    "NoPopUp=1\nURLinicio2=about:blank\nURLinicio3=about:blank\n"
                    "URLinicio4=about:blank\nURLinicio1=file://"
                 << folder << "/page.html\n";
    }
    tp::WebKitBrowserFactory browsers;
    tp::Application app(tp::Paths(folder), browsers);
    app.start();
    tp::MainWindow& main = *app.windows().main;

    double longestGap = 0;
    auto lastTick = Clock::now();
    sigc::connection ticker = Glib::signal_timeout().connect(
        [&] {
            longestGap = std::max(longestGap, msSince(lastTick));
            lastTick = Clock::now();
            return true;
        },
        10);
    if (!pumpUntil([&] { return !main.popupBlocker().lines().empty(); }, 60000)) {
        std::fprintf(stderr, "no block recorded\n");
        return 1;
    }
    const auto first = Clock::now();
    longestGap = 0;
    lastTick = Clock::now();
    const std::size_t want = static_cast<std::size_t>(requests);
    const bool all = pumpUntil([&] { return main.popupBlocker().lines().size() >= want; }, 600000);
    const double blocking = msSince(first);
    ticker.disconnect();

    auto& dialog = *app.windows().blockedPopups;
    const auto shown = Clock::now();
    dialog.show();
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    const double dialogMs = msSince(shown);
    std::size_t ownAddress = 0;
    for (const std::string& line : main.popupBlocker().lines())
        if (tp::addressOfBlockedLine(line).find("/popup.html?") != std::string::npos) ++ownAddress;
    std::printf("requests %d blocked %zu windows_opened %zu listed_as_popup %zu\n", requests,
                main.popupBlocker().lines().size(), main.detachedWindows().size(), ownAddress);
    std::printf(
        "first_to_last_block_ms %.0f longest_stall_ms %.1f dialog_rows %zu dialog_show_ms "
        "%.1f\n",
        blocking, longestGap, dialog.rowCount(), dialogMs);
    return all ? 0 : 1;
}
