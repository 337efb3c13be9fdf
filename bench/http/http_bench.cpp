// Benchmark of the HTTP client on loopback:
//  1. throughput of HttpClient::Get on a 64 MiB body against curl on the same URL, alternating, and
//  2. CPU time spent while a server accepts the connection and then says nothing for 5 s.
//
// Usage: http_bench [rounds]   (default 7)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "net/HttpClient.h"
#include "net/NetError.h"

// Declared here so that posix_spawnp can hand curl this process's own environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// 64 << 20 = 67,108,864 bytes; the server sends exactly this many and TimeOurs demands exactly
// this many back.
constexpr std::size_t kBodyBytes = 64u << 20;

// Send answers each request with the full response; Silent only reads until the client hangs up or
// the server stops.
enum class Mode { Send, Silent };

// A loopback server: each connection gets its request read, then either the body or silence
// until the client hangs up.
class Server {
  public:
    // The whole response, header plus 64 MiB of 'x', is built once here, so each send only copies
    // memory. The socket is bound to loopback with port 0, so the kernel picks a free port and
    // getsockname reads it back; any failure exits with status 2.
    explicit Server(Mode mode) : mode_(mode) {
        if (mode_ == Mode::Send) {
            response_ =
                "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
                "Content-Length: " +
                std::to_string(kBodyBytes) + "\r\n\r\n";
            response_.resize(response_.size() + kBodyBytes, 'x');
        }
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 16) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            std::perror("listen");
            std::exit(2);
        }
        port_ = ntohs(addr.sin_port);
        // The stop pipe must exist before the thread starts, since every poll in Run watches it.
        if (::pipe(stop_) != 0) std::exit(2);
        thread_ = std::thread([this] { Run(); });
    }
    // The byte written to the stop pipe wakes whatever poll the thread is blocked in; the join
    // comes before the closes so the thread never polls a closed descriptor.
    ~Server() {
        [[maybe_unused]] auto n = ::write(stop_[1], "s", 1);
        thread_.join();
        ::close(listen_);
        ::close(stop_[0]);
        ::close(stop_[1]);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/big.bin"; }

  private:
    // Blocks with no timeout. It returns false when the stop pipe has data, even if fd is also
    // readable, or when poll fails.
    bool Readable(int fd) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        return ::poll(fds, 2, -1) > 0 && fds[1].revents == 0;
    }
    void Run() {
        while (Readable(listen_)) {
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::string request;
            char buf[4096];
            // The request is read only up to its blank line and never parsed; a client that sends
            // nothing keeps the server here until it is stopped.
            while (request.find("\r\n\r\n") == std::string::npos && Readable(fd)) {
                const ssize_t got = ::recv(fd, buf, sizeof buf, 0);
                if (got <= 0) break;
                request.append(buf, static_cast<std::size_t>(got));
            }
            if (mode_ == Mode::Send) {
                std::size_t pos = 0;
                while (pos < response_.size()) {
                    const ssize_t sent = ::send(
                        fd, response_.data() + pos,
                        std::min<std::size_t>(response_.size() - pos, 1 << 20), MSG_NOSIGNAL);
                    if (sent <= 0) break;
                    pos += static_cast<std::size_t>(sent);
                }
            } else {
                // Reads and discards until recv returns 0 (the client closed) or fails, or the
                // stop pipe fires.
                while (Readable(fd) && ::recv(fd, buf, sizeof buf, 0) > 0) {
                }
            }
            ::close(fd);
        }
    }

    Mode mode_;
    std::string response_;
    int listen_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double TimeOurs(const std::string& url) {
    net::HttpClient client;  // a fresh client each round, as the program uses one GET
    const auto start = Clock::now();
    client.Get(url);
    const double s = Seconds(Clock::now() - start);
    // A short body exits with status 1, so a partial transfer can never pass as a fast one.
    if (client.Body.size() != kBodyBytes) {
        std::fprintf(stderr, "ours: got %zu bytes\n", client.Body.size());
        std::exit(1);
    }
    return s;
}

double TimeCurl(const std::string& url) {
    const char* argv[] = {"curl", "-s", "-o", "/dev/null", url.c_str(), nullptr};
    pid_t pid = 0;
    // The clock starts before the spawn, so curl's time includes starting the process as well as
    // the transfer.
    const auto start = Clock::now();
    if (::posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::fprintf(stderr, "cannot start curl\n");
        std::exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double s = Seconds(Clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "curl failed\n");
        std::exit(1);
    }
    return s;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // With an even count the two middle values are averaged: {1, 3, 2, 4} sorts to {1, 2, 3, 4}
    // and gives 2.5. The caller never passes an empty vector, since rounds is at least 1.
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// User plus system time of every thread in the process, the server thread included.
double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto tv = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return tv(usage.ru_utime) + tv(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric argument makes atoi return 0, which max raises to 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    // Decimal megabytes: 67.108864, so a median of 0.05 s reads as about 1342 MB/s.
    const double mb = static_cast<double>(kBodyBytes) / 1e6;

    bool met = true;
    {
        Server server(Mode::Send);
        const std::string url = server.Url();
        // The warm-up times are thrown away.
        TimeOurs(url);  // warm up both, so neither pays for a cold cache alone
        TimeCurl(url);
        std::vector<double> ours, curl;
        for (int i = 0; i < rounds; ++i) {
            // Alternate which goes first, so drift on a shared machine hits both alike.
            if (i % 2 == 0) {
                ours.push_back(TimeOurs(url));
                curl.push_back(TimeCurl(url));
            } else {
                curl.push_back(TimeCurl(url));
                ours.push_back(TimeOurs(url));
            }
        }
        const double oursMBs = mb / Median(ours);
        const double curlMBs = mb / Median(curl);
        const double ratio = oursMBs / curlMBs;
        // Ours must reach at least 80% of curl's throughput.
        met = met && ratio >= 0.8;
        std::printf("throughput, 64 MiB body, median of %d alternating rounds:\n", rounds);
        std::printf("  HttpClient::Get  %8.0f MB/s\n", oursMBs);
        std::printf("  curl          %8.0f MB/s\n", curlMBs);
        std::printf("  ratio         %8.2f   (target >= 0.80: %s)\n", ratio,
                    ratio >= 0.8 ? "met" : "MISSED");
    }
    {
        Server server(Mode::Silent);
        net::HttpClient client;
        client.Bounds.silenceMs = 5000;
        const double cpuBefore = CpuSeconds();
        const auto start = Clock::now();
        // Stays "returned" if Get comes back normally; a NetError replaces it with its message,
        // and any other exception ends the program.
        std::string outcome = "returned";
        try {
            client.Get(server.Url());
        } catch (const net::NetError& e) {
            outcome = e.what();
        }
        const double cpu = CpuSeconds() - cpuBefore;
        const double wall = Seconds(Clock::now() - start);
        // The whole wait, however long it lasts, may use at most 50 ms of CPU.
        met = met && cpu <= 0.05;
        std::printf("silent server for %.1f s (ended with \"%s\"):\n", wall, outcome.c_str());
        std::printf("  CPU time      %8.3f s (target <= 0.050: %s)\n", cpu,
                    cpu <= 0.05 ? "met" : "MISSED");
    }
    // The exit status is 0 only when both targets were met.
    return met ? 0 : 1;
}
