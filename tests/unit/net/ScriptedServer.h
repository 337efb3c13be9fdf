// A scripted HTTP server on 127.0.0.1 for the client tests. It answers each connection with the
// raw bytes of its script, in small pieces with pauses in between, and records every request.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace net::test {

struct Reply {
    enum class Then { Close, StaySilent };

    std::string bytes;
    // Bytes per piece, and the pause after each piece. Small pieces make the client reassemble
    // lines and bodies; TCP_NODELAY keeps the kernel from merging them again.
    std::size_t piece = 3;
    std::chrono::milliseconds pause{1};
    // What the server does once everything is sent: close, or keep the connection open and say
    // nothing more until the server is destroyed.
    Then then = Then::Close;
};

class ScriptedServer {
  public:
    // Connection n gets replies[n]; once the script runs out, the last reply is used again.
    explicit ScriptedServer(std::vector<Reply> replies);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return port_; }
    // The requests received so far, one per connection, each up to its empty line.
    std::vector<std::string> requests() const;

    // A port on 127.0.0.1 on which nothing listens.
    static int ClosedPort();

  private:
    void Run();
    void Serve(int fd, const Reply& reply);
    // Waits until `fd` is readable or the server stops; false when stopping.
    bool WaitReadable(int fd, int timeoutMs) const;

    std::vector<Reply> replies_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace net::test
