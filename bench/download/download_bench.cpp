// Download benchmark: one large file from a server on 127.0.0.1, fetched in
// alternating rounds
//   - through the program's download handling (the real engine, a browser of
//     the program navigating to the file, the partial file and the move into
//     the download folder),
//   - by a bare engine process (a plain WebKitGTK view whose response is
//     turned into a download with a destination, and nothing else of ours),
//     which shows what the engine's own download path allows,
//   - by curl,
// against the same server. Prints the medians of the times, the speeds, their
// ratios, the CPU time each used (all of its processes) and the peak memory of
// the program's processes, so runs with different sizes show whether memory
// grows with the file.
//
//   download_bench [MiB] [rounds]        default 512 MiB, 3 rounds
//   download_bench --bare URL FILE       one bare engine download (used by the above)
#include <arpa/inet.h>
#include <dirent.h>
#include <gtkmm.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "browser/WebKitBrowser.h"
#include "platform/UserFolders.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Serves GET on any path: `size` bytes of a repeating pattern, sent from one
// 1 MiB buffer. It runs in a process of its own, so neither its CPU time nor
// its memory counts as the program's, and curl against it shows what the
// loopback allows.
pid_t startServer(unsigned long long size, int& port) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener, 16) != 0) {
        std::perror("server");
        std::exit(1);
    }
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    const pid_t pid = ::fork();
    if (pid != 0) {
        ::close(listener);
        return pid;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::vector<char> chunk(1 << 20);
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 31 + 7);
    for (;;) {
        int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) continue;
        // One thread per connection: a connection the engine opens and
        // leaves idle must not hold up the next download.
        std::thread([client, size, &chunk] {
            char buf[4096];
            std::string request;
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            const std::string head =
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                "Content-Length: " +
                std::to_string(size) + "\r\nConnection: close\r\n\r\n";
            ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
            unsigned long long left = size;
            while (left > 0) {
                const std::size_t n = std::min<unsigned long long>(left, chunk.size());
                ssize_t sent = ::send(client, chunk.data(), n, MSG_NOSIGNAL);
                if (sent <= 0) break;
                left -= static_cast<unsigned long long>(sent);
            }
            ::shutdown(client, SHUT_WR);
            // Let the client read to the end before the socket goes.
            while (::recv(client, buf, sizeof buf, 0) > 0) {
            }
            ::close(client);
        }).detach();
    }
}

// Every process below this one (children, grandchildren), by parent links.
std::vector<pid_t> descendants(pid_t root) {
    std::map<pid_t, pid_t> parent;
    if (DIR* dir = ::opendir("/proc")) {
        while (dirent* e = ::readdir(dir)) {
            const pid_t pid = std::atoi(e->d_name);
            if (pid <= 0) continue;
            std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
            std::string stat;
            std::getline(in, stat);
            const auto close = stat.rfind(')');
            if (close == std::string::npos) continue;
            char state = 0;
            int ppid = 0;
            if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2)
                parent[pid] = ppid;
        }
        ::closedir(dir);
    }
    std::vector<pid_t> found;
    for (auto [pid, _] : parent) {
        pid_t p = pid;
        while (p > 1 && p != root) p = parent.count(p) ? parent[p] : 0;
        if (p == root && pid != root) found.push_back(pid);
    }
    return found;
}

std::string processName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// The engine's helper processes of this process (network and web process).
std::vector<pid_t> engineProcesses(pid_t root) {
    std::vector<pid_t> found;
    for (pid_t pid : descendants(root))
        if (processName(pid).rfind("WebKit", 0) == 0) found.push_back(pid);
    return found;
}

// User plus system CPU time of one process, all its threads, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    // Fields after the name: state is field 3; utime and stime are 14 and 15.
    const char* p = stat.c_str() + close + 2;
    unsigned long utime = 0, stime = 0;
    int field = 3;
    while (field < 14 && *p) {
        if (*p++ == ' ') ++field;
    }
    std::sscanf(p, "%lu %lu", &utime, &stime);
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// CPU time of a download, split by process: the interface process (where
// the program's handlers run), the engine's network process (which reads the
// socket and writes the file) and its web process.
struct CpuSplit {
    double ui = 0, network = 0, web = 0;
    double total() const { return ui + network + web; }
};

// CPU time of this process and each of its engine processes, in seconds.
std::map<pid_t, double> cpuOfTree() {
    std::map<pid_t, double> cpu;
    cpu[::getpid()] = cpuSeconds(::getpid());
    for (pid_t pid : engineProcesses(::getpid())) cpu[pid] = cpuSeconds(pid);
    return cpu;
}

CpuSplit cpuSince(const std::map<pid_t, double>& before) {
    CpuSplit split;
    for (auto [pid, now] : cpuOfTree()) {
        auto it = before.find(pid);
        const double used = now - (it == before.end() ? 0 : it->second);
        if (pid == ::getpid())
            split.ui += used;
        else if (processName(pid).find("Network") != std::string::npos)
            split.network += used;
        else
            split.web += used;
    }
    return split;
}

long statusKiB(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

long pssKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
    return 0;
}

long treePssKiB() {
    long total = pssKiB(::getpid());
    for (pid_t pid : engineProcesses(::getpid())) total += pssKiB(pid);
    return total;
}

// The first three fields of /proc/loadavg: on a shared machine the numbers
// mean little without them.
std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Run {
    double whole = 0;     // from the request (navigation, process start) to the file in place
    double transfer = 0;  // from the engine's download start to the file in place
    CpuSplit cpu;         // CPU time of the processes involved (curl's all in `ui`)
};

// The baseline: a plain engine view, the response turned into a download,
// a destination given; no handler of ours watches the data arrive. Prints
// "whole transfer ui network web" (seconds) on one line.
int bareMain(int argc, char** argv) {
    const auto start = Clock::now();
    gtk_init(&argc, &argv);
    struct State {
        std::string destination;
        std::optional<Clock::time_point> began;
        std::map<pid_t, double> cpuAtBegin;
        bool over = false;
        bool failed = false;
    } state;
    gchar* destination = g_filename_to_uri(argv[3], nullptr, nullptr);
    state.destination = destination ? destination : "";
    g_free(destination);
    WebKitWebContext* context = webkit_web_context_get_default();
    g_signal_connect(
        context, "download-started",
        G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, State* s) {
            s->began = Clock::now();
            s->cpuAtBegin = cpuOfTree();
            g_signal_connect(download, "decide-destination",
                             G_CALLBACK(+[](WebKitDownload* d, gchar*, State* s) -> gboolean {
                                 webkit_download_set_allow_overwrite(d, TRUE);
                                 webkit_download_set_destination(d, s->destination.c_str());
                                 return TRUE;
                             }),
                             s);
            g_signal_connect(
                download, "failed",
                G_CALLBACK(+[](WebKitDownload*, GError*, State* s) { s->failed = true; }), s);
            g_signal_connect(download, "finished",
                             G_CALLBACK(+[](WebKitDownload*, State* s) { s->over = true; }), s);
        }),
        &state);
    GtkWidget* window = gtk_offscreen_window_new();
    GtkWidget* view = webkit_web_view_new_with_context(context);
    g_signal_connect(view, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer) -> gboolean {
                         if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
                         webkit_policy_decision_download(decision);
                         return TRUE;
                     }),
                     nullptr);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[2]);
    while (!state.over) g_main_context_iteration(nullptr, TRUE);
    const auto end = Clock::now();
    if (state.failed) return 1;
    const CpuSplit cpu = cpuSince(state.cpuAtBegin);
    std::printf("%f %f %f %f %f\n", seconds(end - start),
                seconds(end - state.began.value_or(start)), cpu.ui, cpu.network, cpu.web);
    return 0;
}

std::optional<Run> runBare(const std::string& url, const std::string& file) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return std::nullopt;
    self[n] = 0;
    const std::string command = std::string("'") + self + "' --bare '" + url + "' '" + file + "'";
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return std::nullopt;
    Run run;
    const int read = std::fscanf(out, "%lf %lf %lf %lf %lf", &run.whole, &run.transfer, &run.cpu.ui,
                                 &run.cpu.network, &run.cpu.web);
    if (::pclose(out) != 0 || read != 5) return std::nullopt;
    std::remove(file.c_str());
    return run;
}

std::optional<Run> runCurl(const std::string& url, const std::string& file) {
    rusage before{}, after{};
    ::getrusage(RUSAGE_CHILDREN, &before);
    const std::string command = "curl -s -o '" + file + "' '" + url + "'";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) return std::nullopt;
    Run run;
    run.whole = run.transfer = seconds(Clock::now() - start);
    ::getrusage(RUSAGE_CHILDREN, &after);
    auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpu.ui =
        secs(after.ru_utime) - secs(before.ru_utime) + secs(after.ru_stime) - secs(before.ru_stime);
    std::remove(file.c_str());
    return run;
}

// The program's side: one browser of the program, kept across rounds as a
// pane keeps its browser.
class ProgramDownloads {
  public:
    ProgramDownloads() : browser_(factory_.create()) {
        window_.add(browser_->widget());
        browser_->widget().show();
        window_.show();
        browser_->DownloadProgress.connect([this](const tp::DownloadReport& r) {
            if (!began_) began_ = Clock::now();
            ++reports_;
            if (r.state != tp::DownloadReport::State::Running) outcome_ = r;
        });
    }
    ~ProgramDownloads() {
        // As a pane does: the view leaves its container before its browser goes.
        window_.remove();
        browser_.reset();
    }

    std::optional<Run> fetch(const std::string& url) {
        outcome_.reset();
        began_.reset();
        const auto cpu = cpuOfTree();
        // The peak of the program's memory while the file arrives, sampled
        // seldom: reading the memory maps costs the interface process time.
        sigc::connection sampler = Glib::signal_timeout().connect(
            [this] {
                peakPss_ = std::max(peakPss_, treePssKiB());
                return true;
            },
            500);
        const auto start = Clock::now();
        browser_->Navigate(url);
        while (!outcome_) Gtk::Main::iteration(true);
        const auto end = Clock::now();
        sampler.disconnect();
        if (outcome_->state != tp::DownloadReport::State::Finished) {
            std::fprintf(stderr, "download failed: %s\n", outcome_->error.c_str());
            return std::nullopt;
        }
        std::remove(outcome_->path.c_str());
        return Run{seconds(end - start), seconds(end - began_.value_or(start)), cpuSince(cpu)};
    }

    long peakPss() const { return peakPss_; }
    int reports() const { return reports_; }

  private:
    tp::WebKitBrowserFactory factory_;
    Gtk::OffscreenWindow window_;
    std::unique_ptr<tp::BrowserControl> browser_;
    std::optional<tp::DownloadReport> outcome_;
    std::optional<Clock::time_point> began_;
    long peakPss_ = 0;
    int reports_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0) return bareMain(argc, argv);
    const unsigned long long mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 512;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // Before any thread starts: the server is a forked copy of this process.
    const std::string loadBefore = loadAverage();
    int port = 0;
    const pid_t server = startServer(mib << 20, port);
    auto url = [port](const char* who, int round) {
        return "http://127.0.0.1:" + std::to_string(port) + "/file.bin?" + who + "=" +
               std::to_string(round);
    };

    int kitArgc = 1;
    tp::prepareWebEngine();
    Gtk::Main kit(kitArgc, argv);
    tp::configureWebEngine();
    const std::string folder = tp::downloadFolder();
    std::vector<Run> program, bare, curl;
    int reports = 0;
    long peakPss = 0;
    {
        ProgramDownloads downloads;
        for (int round = 0; round < rounds; ++round) {
            auto p = downloads.fetch(url("program", round));
            auto b = runBare(url("bare", round), folder + "/bare.bin");
            auto c = runCurl(url("curl", round), folder + "/curl.bin");
            if (!p || !b || !c) {
                std::fprintf(stderr, "a download failed (program %d, bare %d, curl %d)\n", !!p, !!b,
                             !!c);
                ::kill(server, SIGKILL);
                return 1;
            }
            std::fprintf(stderr, "round %d: program %.2f s, bare engine %.2f s, curl %.2f s\n",
                         round + 1, p->transfer, b->transfer, c->transfer);
            program.push_back(*p);
            bare.push_back(*b);
            curl.push_back(*c);
        }
        reports = downloads.reports();
        peakPss = downloads.peakPss();
    }
    long uiPeak = statusKiB(::getpid(), "VmHWM:"), networkPeak = 0, webPeak = 0;
    for (pid_t pid : engineProcesses(::getpid())) {
        if (processName(pid).find("Network") != std::string::npos)
            networkPeak = std::max(networkPeak, statusKiB(pid, "VmHWM:"));
        else
            webPeak = std::max(webPeak, statusKiB(pid, "VmHWM:"));
    }
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);

    auto med = [](const std::vector<Run>& runs, double Run::*field) {
        std::vector<double> v;
        for (const Run& r : runs) v.push_back(r.*field);
        return median(v);
    };
    const double m = static_cast<double>(mib);
    std::printf("file %llu MiB, medians of %d rounds (load average before: %s, after: %s)\n", mib,
                rounds, loadBefore.c_str(), loadAverage().c_str());
    std::printf("%-13s %9s %9s   %9s %9s   %s\n", "", "download", "MiB/s", "whole", "MiB/s",
                "CPU s during the download: all (interface network web)");
    for (auto [name, runs] : {std::pair{"program", &program}, std::pair{"bare engine", &bare},
                              std::pair{"curl", &curl}}) {
        const double transfer = med(*runs, &Run::transfer), whole = med(*runs, &Run::whole);
        std::vector<double> all, ui, network, web;
        for (const Run& r : *runs) {
            all.push_back(r.cpu.total());
            ui.push_back(r.cpu.ui);
            network.push_back(r.cpu.network);
            web.push_back(r.cpu.web);
        }
        std::printf("%-13s %8.2fs %9.0f   %8.2fs %9.0f   %.2f (%.2f %.2f %.2f)\n", name, transfer,
                    m / transfer, whole, m / whole, median(all), median(ui), median(network),
                    median(web));
    }
    const double curlSeconds = med(curl, &Run::transfer);
    std::printf(
        "ratio         program/curl %.2f (target >= 0.5), bare engine/curl %.2f, "
        "program/bare engine %.2f\n",
        curlSeconds / med(program, &Run::transfer), curlSeconds / med(bare, &Run::transfer),
        med(bare, &Run::transfer) / med(program, &Run::transfer));
    std::printf("              whole run (engine start included): program/curl %.2f\n",
                curlSeconds / med(program, &Run::whole));
    std::printf(
        "memory        peak RSS: program %ld MiB, network process %ld MiB, web process "
        "%ld MiB; peak PSS of the three while downloading: %ld MiB\n",
        uiPeak / 1024, networkPeak / 1024, webPeak / 1024, peakPss / 1024);
    std::printf("progress      %d reports to the browser in %d downloads\n", reports, rounds);
    return 0;
}
