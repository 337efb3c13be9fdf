// Reading an HTTP/1.0 response: header lines first, then body bytes until the server closes.
//
// Pure code without sockets, so that the unit tests and the fuzz target drive it directly with
// any split of the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

// Caps that keep a broken or hostile server from growing the client's memory without end.
// Passing one fails the transaction with a message instead.
struct ResponseLimits {
    // One header line, its line end included. Matches the client's receive buffer.
    std::size_t maxLineBytes = 64 * 1024;
    // All header lines together.
    std::size_t maxHeaderBytes = 1024 * 1024;
    // The body. The client only ever fetches small text files; the cap is generous anyway.
    std::size_t maxBodyBytes = 128 * 1024 * 1024;
};

// What the client keeps of one response header.
struct ResponseFields {
    // Second field of the first line as a decimal number; 0 when missing, not a number, or
    // too large for the signed 16-bit code the client keeps.
    std::int16_t status = 0;
    // Values of the last "Set-Cookie:" and "Location:" lines, when the header had them.
    std::optional<std::string> cookie;
    std::optional<std::string> location;
    // Digits after "Content-Length:", when there were any. Never used to end the body (the
    // body runs until the server closes), only as a hint for how much memory to reserve.
    std::optional<std::uint64_t> contentLength;
};

// The status code of a first line; 0 when it has none.
std::int16_t StatusFromLine(std::string_view line);

// True for the line that ends a header: empty, a lone LF or a lone CR LF.
bool IsHeaderEnd(std::string_view line);

// Looks at a header line after the first and records Set-Cookie, Location and Content-Length.
// The field name is matched in upper case as the first blank-separated field; its value is
// what follows the name, its colon and one blank, up to the line end or a CR or NUL, which
// must never travel on into a request, and at most 256 characters.
void ExamineHeaderLine(std::string_view line, ResponseFields& fields);

// Receives the pieces of a response as the reader finds them.
class ResponseHandler {
  public:
    virtual ~ResponseHandler() = default;
    // A complete header line, its line end included.
    virtual void OnHeaderLine(std::string_view line) = 0;
    // Body bytes, in order. NUL bytes are data like any other.
    virtual void OnBody(std::string_view data) = 0;
};

class ResponseReader {
  public:
    explicit ResponseReader(const ResponseLimits& limits = {});

    // Consumes received bytes. A line ends at LF; the line that ends the header is still
    // reported as a header line, and everything after it is body. Throws NetError when a limit
    // is passed; what was handed to `out` before stays handed. However the bytes are split, the
    // same header lines and body bytes reach `out` before the error: the body up to its cap.
    void Feed(std::string_view data, ResponseHandler& out);

    // The server closed the connection. A header line still being awaited counts as the empty
    // line that ends the header: the unfinished text is dropped and the body is empty.
    void Close();

    bool InBody() const { return inBody_; }
    const ResponseFields& Fields() const { return fields_; }

  private:
    void TakeLine(std::string_view line, ResponseHandler& out);

    ResponseLimits limits_;
    ResponseFields fields_;
    std::string pending_;  // the start of a header line whose LF has not arrived yet
    bool firstLine_ = true;
    bool inBody_ = false;
    std::size_t headerBytes_ = 0;
    std::size_t bodyBytes_ = 0;
};

}  // namespace net
