// How the favorites menu copes with a large tree: 10,000 favorites in 500
// folders, 4 levels deep. Each round rebuilds the menu (which first throws
// the previous one away, as every rebuild but the first does) and measures
// the whole rebuild and the longest time the main loop went without running
// its sources while it lasted, seen by a 1 ms timer of high priority.
#include <gtkmm.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "favorites/FavoritesMenu.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of this process: on a shared machine it says what the rebuild
// costs even when other work stretches the wall-clock time.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// 4 + 16 + 64 folders on the first three levels and 416 on the fourth (six or
// seven under each third-level folder): 500 folders, 20 favorites in each.
int makeTree(const fs::path& root) {
    std::vector<fs::path> folders;
    std::vector<fs::path> level{root};
    for (int depth = 1; depth <= 4; ++depth) {
        std::vector<fs::path> next;
        for (std::size_t i = 0; i < level.size(); ++i) {
            const int children = depth < 4 ? 4 : (i % 2 ? 7 : 6);
            for (int c = 0; c < children; ++c) {
                next.push_back(level[i] / ("Folder " + std::to_string(depth) + "-" +
                                           std::to_string(i) + "-" + std::to_string(c)));
                fs::create_directories(next.back());
            }
        }
        folders.insert(folders.end(), next.begin(), next.end());
        level = next;
    }
    int favorites = 0;
    for (const fs::path& folder : folders)
        for (int f = 0; f < 20; ++f) {
            const std::string address = "http://site" + std::to_string(favorites) + ".example/";
            std::ofstream(folder / ("A favorite page number " + std::to_string(f) + ".url"),
                          std::ios::binary)
                << "[DEFAULT]\r\nBASEURL=" << address
                << "\r\n\r\n[ZeredezuShortcut]\r\nURL=" << address << "\r\n";
            ++favorites;
        }
    std::printf("tree: %zu folders, %d favorites\n", folders.size(), favorites);
    return favorites;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    int gtkArgc = 1;
    Gtk::Main kit(gtkArgc, argv);

    std::string tmpl = (fs::temp_directory_path() / "tp-bench-favorites-XXXXXX").string();
    const fs::path dir = ::mkdtemp(tmpl.data());
    const fs::path root = dir / "favoritos TX";
    makeTree(root);

    Gtk::Window window;
    window.set_default_size(400, 300);
    window.show_all();
    tp::FavoritesMenu favorites;
    favorites.menu().attach_to_widget(window);

    // The loop's heartbeat: the gap between two runs of this timer is how long
    // the loop was held up.
    Clock::time_point last = Clock::now();
    double longestGap = 0;
    bool measuring = false;
    auto beat = [&] {
        const auto now = Clock::now();
        if (measuring) longestGap = std::max(longestGap, ms(now - last));
        last = now;
        return true;
    };
    sigc::connection heartbeat = Glib::signal_timeout().connect(beat, 1, Glib::PRIORITY_HIGH);

    std::vector<double> rebuild, cpu, stall;
    for (int round = 0; round <= rounds; ++round) {
        while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
        longestGap = 0;
        last = Clock::now();
        measuring = true;
        const auto t0 = Clock::now();
        const double c0 = cpuMs();
        favorites.rebuild(root.string(), "");
        const double c1 = cpuMs();
        const auto t1 = Clock::now();
        // The stretch from the last beat to the end counts as well.
        longestGap = std::max(longestGap, ms(t1 - last));
        measuring = false;
        std::printf("round %d: rebuild %.1f ms (CPU %.1f ms), longest stall %.1f ms, %zu items%s\n",
                    round, ms(t1 - t0), c1 - c0, longestGap, favorites.paths().size(),
                    round == 0 ? " (first: nothing to throw away; not counted)" : "");
        if (round == 0) continue;
        rebuild.push_back(ms(t1 - t0));
        cpu.push_back(c1 - c0);
        stall.push_back(longestGap);
    }
    heartbeat.disconnect();
    fs::remove_all(dir);

    const double r = median(rebuild), s = median(stall);
    std::printf("\nmedians of %d rounds:\n", rounds);
    std::printf("  rebuild         %7.1f ms  (target <= 500)  %s\n", r, r <= 500 ? "PASS" : "MISS");
    std::printf("  rebuild CPU     %7.1f ms\n", median(cpu));
    std::printf("  longest stall   %7.1f ms  (target <=  50)  %s\n", s, s <= 50 ? "PASS" : "MISS");
    return 0;
}
