// Download benchmark: one large file from a server on 127.0.0.1, fetched
// through the program's download handling (the real engine, a browser of the
// program navigating to the file, the partial file and the move into the
// download folder) and by curl, in the same run against the same server.
// Prints the speeds, their ratio and the peak memory of the program's
// processes, so runs with different sizes show whether memory grows with the
// file.
//
//   download_bench [MiB]        default 512
#include <arpa/inet.h>
#include <dirent.h>
#include <gtkmm.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "browser/WebKitBrowser.h"
#include "platform/UserFolders.h"

namespace {

using Clock = std::chrono::steady_clock;

// Serves GET /file.bin: `size` bytes of a repeating pattern, sent from one
// buffer so the server itself needs no memory for the file.
class StreamingServer {
  public:
    explicit StreamingServer(unsigned long long size) : size_(size) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~StreamingServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/file.bin"; }

  private:
    void serve() {
        std::vector<char> chunk(1 << 20);
        for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 31 + 7);
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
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
                std::to_string(size_) + "\r\nConnection: close\r\n\r\n";
            ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
            unsigned long long left = size_;
            while (left > 0 && !stop_) {
                const std::size_t n = std::min<unsigned long long>(left, chunk.size());
                ssize_t sent = ::send(client, chunk.data(), n, MSG_NOSIGNAL);
                if (sent <= 0) break;
                left -= static_cast<unsigned long long>(sent);
            }
            ::shutdown(client, SHUT_RDWR);
            ::close(client);
        }
    }

    unsigned long long size_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

long peakKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

std::string processName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// The engine's helper processes that this process started.
std::vector<pid_t> children() {
    std::vector<pid_t> found;
    DIR* dir = ::opendir("/proc");
    while (dirent* e = ::readdir(dir)) {
        pid_t pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat;
        std::getline(in, stat);
        auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        int ppid = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 &&
            ppid == ::getpid())
            found.push_back(pid);
    }
    ::closedir(dir);
    return found;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    const unsigned long long mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 512;
    const unsigned long long size = mib << 20;
    StreamingServer server(size);

    int kitArgc = 1;
    tp::prepareWebEngine();
    Gtk::Main kit(kitArgc, argv);
    tp::configureWebEngine();
    tp::WebKitBrowserFactory factory;
    auto browser = factory.create();
    Gtk::OffscreenWindow window;
    window.add(browser->widget());
    browser->widget().show();
    window.show();

    std::optional<tp::DownloadReport> outcome;
    std::optional<Clock::time_point> began;
    browser->DownloadProgress.connect([&](const tp::DownloadReport& r) {
        if (!began) began = Clock::now();
        if (r.state != tp::DownloadReport::State::Running) outcome = r;
    });
    const auto start = Clock::now();
    browser->Navigate(server.url());
    while (!outcome) Gtk::Main::iteration(true);
    const auto end = Clock::now();
    const double programSeconds = seconds(end - start);
    // From the engine's decision to download (after the engine's processes
    // started and the response arrived) to the file in place.
    const double transferSeconds = seconds(end - began.value_or(start));
    if (outcome->state != tp::DownloadReport::State::Finished) {
        std::fprintf(stderr, "download failed: %s\n", outcome->error.c_str());
        return 1;
    }
    long networkPeak = 0, otherPeak = 0;
    for (pid_t pid : children()) {
        if (processName(pid).find("Network") != std::string::npos)
            networkPeak = std::max(networkPeak, peakKiB(pid));
        else
            otherPeak = std::max(otherPeak, peakKiB(pid));
    }
    const long selfPeak = peakKiB(::getpid());
    std::remove(outcome->path.c_str());

    const std::string curlFile = tp::downloadFolder() + "/curl.bin";
    const std::string command = "curl -s -o '" + curlFile + "' " + server.url();
    const auto curlStart = Clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "curl failed\n");
        return 1;
    }
    const double curlSeconds = seconds(Clock::now() - curlStart);
    std::remove(curlFile.c_str());

    const double programSpeed = mib / programSeconds, curlSpeed = mib / curlSeconds;
    std::printf("file            %llu MiB\n", mib);
    std::printf("program         %.2f s  %.0f MiB/s  (from navigating; engine start-up included)\n",
                programSeconds, programSpeed);
    std::printf("program         %.2f s  %.0f MiB/s  (from the download's start)\n",
                transferSeconds, mib / transferSeconds);
    std::printf("curl            %.2f s  %.0f MiB/s\n", curlSeconds, curlSpeed);
    std::printf("ratio           %.2f (target >= 0.5)\n", programSpeed / curlSpeed);
    std::printf("peak RSS        program %ld MiB, network process %ld MiB, web process %ld MiB\n",
                selfPeak / 1024, networkPeak / 1024, otherPeak / 1024);
    return 0;
}
