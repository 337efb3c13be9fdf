// How the configuration dialog copes with a long typed history: the eight
// address fields share it as their drop-down list and the history page shows
// it as text. Each round shows the dialog and runs the loop until it is idle,
// then opens the history page the same way, then hides the dialog.
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "favorites/ConfigurationDialog.h"
#include "favorites/ConfigurationHost.h"
#include "pane/HistoryModel.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void runUntilIdle() {
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

class Host : public tp::ConfigurationHost {
  public:
    std::string addressText(int) override { return {}; }
    tp::HistoryModel& typedHistory() override { return history; }
    void setHomePage(int, const std::string&) override {}
    void setSearchPage(int, const std::string&) override {}
    std::vector<tp::WindowHandle> detachedWindowHandles() override { return {}; }
    void rebuildFavoritesMenu() override {}
    std::string explorerFavoritesFolder() override { return {}; }
    tp::HistoryModel history;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    const int entries = argc > 2 ? std::atoi(argv[2]) : 100000;
    int gtkArgc = 1;
    Gtk::Main kit(gtkArgc, argv);
    Host host;
    std::vector<std::string> lines;
    for (int i = 0; i < entries; ++i)
        lines.push_back("http://www.site" + std::to_string(i) + ".example/some/page.html");
    host.history.assign(lines);
    tp::ConfigurationDialog dialog(tp::Paths(std::filesystem::current_path().string()), host);

    std::vector<double> show, history;
    for (int r = 0; r < rounds; ++r) {
        dialog.selectPage(tp::ConfigurationDialog::HomePages);
        auto t0 = Clock::now();
        dialog.show();
        runUntilIdle();
        show.push_back(ms(Clock::now() - t0));
        t0 = Clock::now();
        dialog.selectPage(tp::ConfigurationDialog::History);
        runUntilIdle();
        history.push_back(ms(Clock::now() - t0));
        dialog.hide();
        runUntilIdle();
    }
    std::printf("typed history: %d entries, %d rounds\n", entries, rounds);
    std::printf("show (home page) median: %.1f ms\n", median(show));
    std::printf("open history page median: %.1f ms\n", median(history));
}
