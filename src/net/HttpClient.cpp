#include "net/HttpClient.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "net/HttpRequest.h"
#include "net/HttpUrl.h"
#include "net/NetError.h"

namespace net {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kDefaultPort = 80;

bool IsRedirect(int status) { return status >= 300 && status <= 302; }
// Codes that lead to another pass; 299 and 303 to 399 repeat the same URL.
bool NeedsAnotherPass(int status) { return status >= 299 && status <= 399; }
// Codes after which a cookie and a bare location are carried into the next request.
bool CarriesOver(int status) { return status >= 300 && status <= 398; }

// Reserves room for a body. Big bodies get transparent huge pages where the system offers them:
// with ordinary pages, the page faults of touching a fresh 64 MiB string cost more time than
// receiving the data over loopback.
void ReserveBody(std::string& body, std::size_t capacity) {
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    constexpr std::size_t kWorthIt = 4 * kHugePage;
    body.reserve(capacity);
    if (body.capacity() < kWorthIt) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(body.data());
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (begin + body.capacity()) & ~(kHugePage - 1);
    // Only advice, and only for whole huge pages inside the string's own block.
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

std::ofstream CreateFile(const std::string& name) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    if (!file) throw NetError(CannotCreateFileMessage(name));
    return file;
}

}  // namespace

// Puts the pieces of a response where the settings say: into Header and Body, or into the files
// they name. Header is emptied when the first line is about to arrive and Body when the body
// starts, so a failure leaves them as the transaction had got them.
class HttpClient::Collector final : public ResponseHandler {
  public:
    Collector(HttpClient& client, const ResponseReader& reader) : client_(client), reader_(reader) {
        if (client_.OutputFileMode) {
            headerFile_ = CreateFile(client_.Header);
        } else {
            client_.Header.clear();
        }
    }

    void OnHeaderLine(std::string_view line) override {
        if (client_.OutputFileMode) {
            Write(headerFile_, line, client_.Header);
        } else {
            client_.Header.append(line);
        }
        if (IsHeaderEnd(line)) StartBody();
    }

    void OnBody(std::string_view data) override {
        if (client_.InputFileMode) {
            Write(bodyFile_, data, client_.Body);
        } else {
            std::string& body = client_.Body;
            if (body.capacity() - body.size() < data.size()) {
                // Grow geometrically as append would, but through ReserveBody.
                const std::size_t cap = client_.Limits.response.maxBodyBytes;
                ReserveBody(
                    body, std::max(body.size() + data.size(), std::min(2 * body.capacity(), cap)));
            }
            body.append(data);
        }
    }

    void StartBody() {
        const ResponseFields& fields = reader_.Fields();
        if (client_.InputFileMode) {
            bodyFile_ = CreateFile(client_.Body);
            return;
        }
        client_.Body.clear();
        // Content-Length never ends the body, but it tells how much memory the body will
        // probably take; reserving it saves the copies of a growing string.
        if (fields.contentLength) {
            ReserveBody(client_.Body,
                        static_cast<std::size_t>(std::min<std::uint64_t>(
                            *fields.contentLength, client_.Limits.response.maxBodyBytes)));
        }
    }

    // Makes sure the files hold everything: a full disk must not pass for a complete body.
    void Finish() {
        if (client_.OutputFileMode) Close(headerFile_, client_.Header);
        if (client_.InputFileMode && bodyFile_.is_open()) Close(bodyFile_, client_.Body);
    }

  private:
    static void Write(std::ofstream& file, std::string_view data, const std::string& name) {
        if (!file.write(data.data(), static_cast<std::streamsize>(data.size()))) {
            throw NetError(CannotWriteFileMessage(name));
        }
    }
    static void Close(std::ofstream& file, const std::string& name) {
        file.close();
        if (!file) throw NetError(CannotWriteFileMessage(name));
    }

    HttpClient& client_;
    const ResponseReader& reader_;
    std::ofstream headerFile_;
    std::ofstream bodyFile_;
};

HttpClient::HttpClient() : buffer_(kBufferSize) {}

void HttpClient::Get(const std::string& url) {
    // The wait hook runs other handlers of the program while a GET waits; one of them may start
    // another GET on this client, which must fail without disturbing the one in progress.
    if (busy_ || Connected()) throw NetError(msg::kAlreadyConnected);
    busy_ = true;
    struct Idle {
        HttpClient& client;
        ~Idle() {
            client.busy_ = false;
            client.SetWaitLimit(WaitHook::Clock::time_point::max());
        }
    } idle{*this};
    ClearCancel();
    transactionLimit_ =
        Bounds.transactionMs > 0
            ? WaitHook::Clock::now() + std::chrono::milliseconds(Bounds.transactionMs)
            : WaitHook::Clock::time_point::max();
    SetWaitLimit(transactionLimit_);

    std::string next = url;
    for (int redirects = 0;; ++redirects) {
        const ResponseFields fields = RunPass(next);
        if (!NeedsAnotherPass(status_)) return;
        // Another pass goes to the same URL, as completed by this one, unless redirected.
        next = url_;
        if (redirects >= Limits.maxRedirects) throw NetError(msg::kTooManyRedirects);

        if (IsRedirect(status_)) next = location_;
        if (CarriesOver(status_)) {
            if (fields.cookie) HeaderInfo.Cookie = *fields.cookie;
            // A location that is a bare file name is taken as relative to the server's root.
            // The port goes with it unless it is the default one, or the next request would
            // land on another server.
            if (!next.empty() && next.find('/') == std::string::npos) {
                std::string prefix = "http://";
                prefix += Host;
                if (Port != kDefaultPort) prefix += ':' + std::to_string(Port);
                prefix += '/';
                next.insert(0, prefix);
            }
        }
    }
}

ResponseFields HttpClient::RunPass(const std::string& url) {
    if (url.empty()) throw NetError(msg::kEmptyUrl);
    if (Port == 0) Port = kDefaultPort;
    const UrlParts parts = ParseUrl(url);
    if (parts.port) Port = *parts.port;
    if (!parts.host.empty()) Host = parts.host;
    url_ = parts.url;
    path_ = parts.path;

    const bool viaProxy = !Proxy.empty();
    const std::string request =
        BuildGetRequest(viaProxy ? url_ : path_, viaProxy ? Route::ViaProxy : Route::Direct, Host,
                        HeaderInfo.Cookie);
    try {
        Connect(viaProxy ? Proxy : Host, viaProxy ? ProxyPort : Port);
        SendText(request);
        ResponseFields fields = ReadResponse();
        Disconnect();
        return fields;
    } catch (...) {
        Disconnect();
        throw;
    }
}

ResponseFields HttpClient::ReadResponse() {
    ResponseReader reader(Limits.response);
    Collector collector(*this, reader);
    status_ = 0;
    // The header must be complete in good time even from a server that never falls silent.
    if (TimeOut == 0 && Bounds.headerMs > 0)
        SetWaitLimit(std::min(transactionLimit_,
                              WaitHook::Clock::now() + std::chrono::milliseconds(Bounds.headerMs)));
    // The header, line by line. A close before the empty line ends it, and the body is empty.
    bool open = true;
    while (open && !reader.InBody()) {
        const std::size_t got = Receive(buffer_.data(), buffer_.size(), ReadStep::HeaderLine);
        if (got == 0) {
            open = false;
            reader.Close();
            collector.StartBody();
        } else {
            reader.Feed(std::string_view(buffer_.data(), got), collector);
        }
    }
    SetWaitLimit(transactionLimit_);
    status_ = reader.Fields().status;
    if (reader.Fields().location) location_ = *reader.Fields().location;

    // The body runs until the server closes; Content-Length is not trusted to end it.
    while (open) {
        const std::size_t got = Receive(buffer_.data(), buffer_.size(), ReadStep::Body);
        if (got == 0) break;
        reader.Feed(std::string_view(buffer_.data(), got), collector);
    }
    collector.Finish();
    return reader.Fields();
}

}  // namespace net
