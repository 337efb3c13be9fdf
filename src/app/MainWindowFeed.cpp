// The announcement file at the main window's first showing: bars, banner strips and the
// start-up window.
#include <glib-unix.h>

#include <algorithm>

#include "app/Constants.h"
#include "app/MainWindow.h"
#include "app/MakerSite.h"
#include "info/AnnouncementFeed.h"
#include "net/NetError.h"
#include "platform/Dialogs.h"

namespace tp {

namespace {

// Runs the GLib main loop while the client waits, so the detached windows opened at start-up
// stay alive while the main window waits for the file.
class GlibWaitHook final : public net::WaitHook {
  public:
    void Wait(int fd, net::Direction direction, Clock::time_point deadline) override {
        GMainContext* context = g_main_context_default();
        const auto condition = static_cast<GIOCondition>(
            (direction == net::Direction::Read ? G_IO_IN : G_IO_OUT) | G_IO_HUP | G_IO_ERR);
        GSource* ready = g_unix_fd_source_new(fd, condition);
        GUnixFDSourceFunc keep = [](int, GIOCondition, gpointer) -> gboolean {
            return G_SOURCE_CONTINUE;
        };
        g_source_set_callback(ready, G_SOURCE_FUNC(keep), nullptr, nullptr);
        g_source_attach(ready, context);
        GSource* timer = nullptr;
        if (deadline != Clock::time_point::max()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            timer =
                g_timeout_source_new(static_cast<guint>(std::clamp<long long>(left, 0, 60'000)));
            g_source_set_callback(
                timer, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
            g_source_attach(timer, context);
        }
        g_main_context_iteration(context, TRUE);
        g_source_destroy(ready);
        g_source_unref(ready);
        if (timer) {
            g_source_destroy(timer);
            g_source_unref(timer);
        }
    }
};

}  // namespace

void MainWindow::FetchAnnouncements() {
    const MakerServer server = makerSite();
    // A build that names no real server must not greet its user with an error.
    if (!server.reachable()) return;
    try {
        announcements_.assign(
            fetchAnnouncementFile(server, std::make_shared<GlibWaitHook>(), feedWaitMs()));
    } catch (const net::NetError& e) {
        // The error is said; the first showing goes on without the feed.
        showErrorBox(e.what());
        return;
    }
    applyAnnouncements();
}

void MainWindow::applyAnnouncements() {
    const FeedPlan plan = announcements_.plan();
    for (int n = 1; n <= 4; ++n) {
        if (const auto& bar = plan.bars[n - 1])
            pane(n).showAnnouncement(bar->text, [this, n] { openAnnouncement(n); });
        if (const auto& banner = plan.banners[n - 1]) {
            // The banner browser exists only when there is a banner: no web process otherwise.
            auto browser = browsers_.create();
            browser->widget().set_name("CppWebBrowser" + std::to_string(5 + n));
            browser->Navigate(banner->address);
            pane(n).showBanner(std::move(browser), banner->height);
        } else {
            pane(n).hideBanner();
        }
    }
    // The start-up window opens as the program starts, not at the user's word.
    if (plan.window)
        OpenDetachedWindow(plan.window->text, plan.window->address, plan.window->address,
                           DetachedOpening{});
}

void MainWindow::openAnnouncement(int n) {
    // Read at click time, as the bar shows it.
    if (const auto bar = announcements_.bar(n))
        OpenDetachedWindow(bar->text, bar->address, bar->address);
}

}  // namespace tp
