// Fuzzes the response reader: any bytes, split into pieces of any size, must neither crash nor
// grow past the limits, and must give the same result however they are split.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/HttpResponse.h"
#include "net/HttpUrl.h"
#include "net/NetError.h"

namespace {

// Small limits, so that short inputs reach them too.
constexpr net::ResponseLimits kLimits{
    .maxLineBytes = 200, .maxHeaderBytes = 1000, .maxBodyBytes = 3000};

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Outcome : net::ResponseHandler {
    std::vector<std::string> lines;
    std::string body;
    std::string error;
    net::ResponseFields fields;

    void OnHeaderLine(std::string_view line) override {
        Check(!line.empty() && line.back() == '\n' && line.size() <= kLimits.maxLineBytes);
        Check(line.find('\n') == line.size() - 1);
        Check(body.empty());
        lines.emplace_back(line);
    }
    void OnBody(std::string_view data) override {
        body.append(data);
        Check(body.size() <= kLimits.maxBodyBytes);
    }
    bool operator==(const Outcome& other) const {
        return lines == other.lines && body == other.body && error == other.error &&
               fields.status == other.fields.status && fields.cookie == other.fields.cookie &&
               fields.location == other.fields.location &&
               fields.contentLength == other.fields.contentLength;
    }
};

// Feeds `response` in pieces whose sizes come from `sizes` (cycled), then closes.
Outcome Read(std::string_view response, std::string_view sizes) {
    Outcome out;
    net::ResponseReader reader(kLimits);
    try {
        std::size_t turn = 0;
        while (!response.empty()) {
            std::size_t n = response.size();
            if (!sizes.empty())
                n = static_cast<unsigned char>(sizes[turn++ % sizes.size()]) % 32 + 1;
            n = std::min(n, response.size());
            reader.Feed(response.substr(0, n), out);
            response.remove_prefix(n);
        }
        reader.Close();
    } catch (const net::NetError& e) {
        out.error = e.what();
    }
    out.fields = reader.Fields();
    std::size_t headerBytes = 0;
    for (const std::string& line : out.lines) headerBytes += line.size();
    Check(headerBytes <= kLimits.maxHeaderBytes);
    for (const auto* value : {&out.fields.cookie, &out.fields.location}) {
        if (!*value) continue;
        // At most 256 characters of at most 4 bytes, and nothing that could end a request line.
        Check((*value)->size() <= 4 * 256);
        Check((*value)->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte says how many of the following bytes give the piece sizes.
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t sizeBytes =
        std::min<std::size_t>(static_cast<unsigned char>(input[0]) % 16, size - 1);
    const std::string_view sizes = input.substr(1, sizeBytes);
    const std::string_view response = input.substr(1 + sizeBytes);

    const Outcome whole = Read(response, {});
    const Outcome pieces = Read(response, sizes);
    Check(whole == pieces);

    // A location goes on to become the next URL.
    if (whole.fields.location) {
        try {
            const net::UrlParts parts = net::ParseUrl(*whole.fields.location);
            Check(!parts.path.empty() && parts.path.size() <= 4 * 256);
        } catch (const net::NetError&) {
        }
    }
    return 0;
}
