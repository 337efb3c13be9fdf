// Detached windows: the time to open one on a local page, and the memory of
// the process tree before, with 50 open and after "Close all windows".
//
//   detached_bench program|bare FOLDER [windows] [rounds]
//
// "program" runs Tetrapane's own main window and opens the windows with
// OpenDetachedWindow, closing them with the taskbar's "Close all windows".
// "bare" is the baseline: a GTK window with four WebKitGTK views, opening
// each further view in a window of its own and destroying them all. Both
// load the same page file and print one line per round:
//   round R open_ms_median X pss_before_kb A pss_open_kb B pss_after_kb C
#include <dirent.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainWindow.h"
#include "browser/WebKitBrowser.h"
#include "platform/EventLoop.h"
#include "platform/Paths.h"

namespace {

using Clock = std::chrono::steady_clock;

// PSS of this process and every process below it, in kB. Where it lies
// (this process, how many others) goes to the error stream.
long treePss() {
    // Maps each process id under /proc to its parent, taken from the "PPid:" line of its status
    // file; a process that exits during the scan yields an empty stream and is simply left out.
    std::map<int, int> parent;
    if (DIR* proc = ::opendir("/proc")) {
        while (dirent* e = ::readdir(proc)) {
            // Only numeric entries are processes; names such as "self" or "sys" start with a
            // letter and are skipped.
            if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
            std::ifstream status(std::string("/proc/") + e->d_name + "/status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("PPid:", 0) == 0)
                    parent[std::stoi(e->d_name)] = std::stoi(line.substr(5));
        }
        ::closedir(proc);
    }
    const int self = ::getpid();
    long total = 0, own = 0;
    int processes = 0;
    for (auto& [pid, _] : parent) {
        int p = pid;
        while (p > 1 && p != self) p = parent.count(p) ? parent[p] : 0;
        if (p != self) continue;
        // A process that has exited since the scan gives an empty stream, adding nothing to the
        // total while still being counted in `processes`.
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        std::string line;
        while (std::getline(rollup, line))
            if (line.rfind("Pss:", 0) == 0) {
                // The line looks like "Pss:   1234 kB"; stol skips the spaces and stops at " kB".
                const long kb = std::stol(line.substr(4));
                total += kb;
                if (pid == self) own = kb;
            }
        ++processes;
    }
    std::fprintf(stderr, "  pss %ld kB in %d processes, %ld kB of it in the window process\n",
                 total, processes, own);
    return total;
}

// Runs the default main context without blocking and sleeps 0.5 ms when nothing is pending, so
// waiting does not spin a core. The condition is checked first, so one that already holds returns
// true without any iteration; false means the timeout passed.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > end) return false;
        g_main_context_iteration(nullptr, FALSE);
        if (!g_main_context_pending(nullptr)) g_usleep(500);
    }
    return true;
}

void settle(int ms) {
    // The condition never holds, so this simply keeps the loop running for `ms` milliseconds and
    // ignores the false result.
    pumpUntil([] { return false; }, ms);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // For an even count this takes the upper of the two middle values: {1,2,3,4} gives 3. An empty
    // list gives 0.
    return v.empty() ? 0 : v[v.size() / 2];
}

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Loading is detected by this title, so it must match the one written into the page in main.
constexpr const char* kTitle = "Bench page";

void report(int round, const std::vector<double>& times, long before, long open, long after) {
    std::printf("round %d open_ms_median %.1f pss_before_kb %ld pss_open_kb %ld pss_after_kb %ld\n",
                round, median(times), before, open, after);
    std::fflush(stdout);
}

int runProgram(const std::string& folder, const std::string& page, int windows, int rounds) {
    {
        // The file is closed at the end of this block, before Application reads it. All four start
        // pages point at the bench page, so every pane loads it.
        std::ofstream settings(folder + "/tetrapane.ini");
        settings << "[Form1]\nMostrarVentanaAyuda=0\nWindowState=0\nWidth=1000\nHeight=700\n";
        for (int n = 1; n <= 4; ++n) settings << "URLinicio" << n << "=" << page << "\n";
    }
    tp::WebKitBrowserFactory browsers;
    tp::Application app(tp::Paths(folder), browsers);
    app.start();
    tp::MainWindow& main = *app.windows().main;
    // Rounds begin only after every pane shows the page title, waiting up to 30 s.
    if (!pumpUntil([&] {
            for (int n = 1; n <= 4; ++n)
                if (main.pane(n).pageTitle() != kTitle) return false;
            return true;
        })) {
        std::fprintf(stderr, "the panes did not load\n");
        return 1;
    }
    for (int round = 1; round <= rounds; ++round) {
        // Lets memory from the previous round's teardown settle before the baseline reading.
        settle(2000);
        const long before = treePss();
        std::vector<double> times, returned;
        for (int i = 0; i < windows; ++i) {
            const auto t0 = Clock::now();
            const tp::WindowHandle h = main.OpenDetachedWindow(page, page, page);
            // `returned` covers only the call itself, while `times` runs until the page title
            // appears.
            returned.push_back(msSince(t0));
            tp::DetachedWindow* w = main.detachedWindow(h);
            // The handle may name no window, or the window may have no pane yet; both are checked
            // before reading the title.
            if (!w || !pumpUntil([&] { return w->pane() && w->pane()->pageTitle() == kTitle; })) {
                std::fprintf(stderr, "window %d did not load\n", i);
                return 1;
            }
            times.push_back(msSince(t0));
        }
        // How much of the opening is the program's own work before it
        // returns (the rest is the engine starting its process and loading).
        std::fprintf(stderr,
                     "program round %d: OpenDetachedWindow returns after %.1f ms (median)\n", round,
                     median(returned));
        settle(1000);
        const long open = treePss();
        main.taskbar().closeAll();
        // Waits 3 s after closing so that exiting engine processes are gone before the "after"
        // reading.
        settle(3000);
        const long after = treePss();
        report(round, times, before, open, after);
    }
    return 0;
}

int runBare(const std::string& page, int windows, int rounds) {
    // Uses the same data and cache folders under the user directories as the program.
    std::string data = std::string(g_get_user_data_dir()) + "/tetrapane";
    std::string cache = std::string(g_get_user_cache_dir()) + "/tetrapane";
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);

    struct Loaded {
        bool done = false;
    };
    // Each view reports the end of its load through the Loaded object it is given, which must
    // outlive the view's signals.
    auto makeView = [&](Loaded* loaded) {
        GtkWidget* view = webkit_web_view_new_with_context(context);
        webkit_settings_set_javascript_can_open_windows_automatically(
            webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), TRUE);
        g_signal_connect(view, "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer p) {
                             if (e == WEBKIT_LOAD_FINISHED) static_cast<Loaded*>(p)->done = true;
                         }),
                         loaded);
        return view;
    };

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1000, 700);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_homogeneous(GTK_GRID(grid), TRUE);
    gtk_grid_set_column_homogeneous(GTK_GRID(grid), TRUE);
    gtk_container_add(GTK_CONTAINER(window), grid);
    Loaded first[4];
    for (int i = 0; i < 4; ++i) {
        GtkWidget* view = makeView(&first[i]);
        gtk_widget_set_hexpand(view, TRUE);
        gtk_widget_set_vexpand(view, TRUE);
        // Places the four views in a 2×2 grid: i = 3 gives column 1, row 1.
        gtk_grid_attach(GTK_GRID(grid), view, i % 2, i / 2, 1, 1);
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), page.c_str());
    }
    gtk_widget_show_all(window);
    if (!pumpUntil(
            [&] { return first[0].done && first[1].done && first[2].done && first[3].done; })) {
        std::fprintf(stderr, "the four views did not load\n");
        return 1;
    }
    for (int round = 1; round <= rounds; ++round) {
        settle(2000);
        const long before = treePss();
        std::vector<double> times;
        std::vector<GtkWidget*> opened;
        // Sized up front and never resized, so the addresses passed to makeView stay valid for the
        // whole round.
        std::vector<Loaded> loaded(windows);
        for (int i = 0; i < windows; ++i) {
            const auto t0 = Clock::now();
            GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            gtk_window_set_default_size(GTK_WINDOW(w), 799, 642);
            GtkWidget* view = makeView(&loaded[i]);
            gtk_container_add(GTK_CONTAINER(w), view);
            gtk_widget_show_all(w);
            webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), page.c_str());
            opened.push_back(w);
            // Each window is waited for before the next one opens, so every time covers a single
            // load.
            if (!pumpUntil([&] { return loaded[i].done; })) {
                std::fprintf(stderr, "view %d did not load\n", i);
                return 1;
            }
            times.push_back(msSince(t0));
        }
        settle(1000);
        const long open = treePss();
        // Destroying each toplevel also takes its view with it.
        for (GtkWidget* w : opened) gtk_widget_destroy(w);
        settle(3000);
        const long after = treePss();
        report(round, times, before, open, after);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s program|bare FOLDER [windows] [rounds]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1], folder = argv[2];
    const int windows = argc > 3 ? std::atoi(argv[3]) : 50;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;
    // Only the program name reaches GTK, so the bench's own arguments are not parsed as GTK
    // options.
    int one = 1;
    gtk_init(&one, &argv);
    const std::string pageFile = folder + "/page.html";
    // The temporary stream is closed at the end of this statement, so the page is complete before
    // any view loads it.
    std::ofstream(pageFile) << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>"
                            << kTitle
                            << "</title><style>body{font-family:sans-serif;margin:2em}</style>"
                               "</head><body><h1>A detached window</h1><p>A short local page "
                               "with a list.</p><ul><li>one</li><li>two</li></ul></body></html>";
    const std::string page = "file://" + pageFile;
    // The bare run returns before the program's event loop filters, style sheet and engine
    // configuration are installed, so the baseline has none of them.
    if (mode == "bare") return runBare(page, windows, rounds);
    // Any mode other than "bare" runs the program.
    Gtk::Main kit(one, argv);
    tp::installEventLoopFilters();
    tp::installStyleSheet();
    tp::configureWebEngine();
    return runProgram(folder, page, windows, rounds);
}
