#include "net/HttpResponse.h"

#include <algorithm>
#include <limits>

#include "net/HttpText.h"
#include "net/NetError.h"

namespace net {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line without its line end (LF, or CR LF).
std::string_view WithoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The n-th (0-based) field of a line whose fields are separated by runs of blanks.
std::string_view Field(std::string_view line, int n) {
    std::size_t pos = 0;
    for (int i = 0;; ++i) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        std::size_t end = pos;
        while (end < line.size() && !IsBlank(line[end])) ++end;
        if (i == n || pos == line.size()) return line.substr(pos, end - pos);
        pos = end;
    }
}

// A header value: the text from `offset` on, ending at the line end, a CR or a NUL.
std::string ValueFrom(std::string_view line, std::size_t offset) {
    if (offset >= line.size()) return {};
    std::string_view value = line.substr(offset);
    value = value.substr(0, value.find_first_of(std::string_view("\r\0", 2)));
    return CutToChars(value, kMaxValueChars);
}

}  // namespace

std::int16_t StatusFromLine(std::string_view line) {
    long long status = 0;
    if (!ParseDecimal(Field(WithoutLineEnd(line), 1), std::numeric_limits<std::int16_t>::max(),
                      status)) {
        return 0;
    }
    return static_cast<std::int16_t>(status);
}

bool IsHeaderEnd(std::string_view line) { return line.empty() || line == "\n" || line == "\r\n"; }

void ExamineHeaderLine(std::string_view line, ResponseFields& fields) {
    const std::string_view text = WithoutLineEnd(line);
    const std::string name = AsciiUpper(Field(text, 0));
    if (name == "SET-COOKIE:") {
        fields.cookie = ValueFrom(text, 12);
    } else if (name == "LOCATION:") {
        fields.location = ValueFrom(text, 10);
    } else if (name == "CONTENT-LENGTH:") {
        const std::string_view rest = text.substr(text.find(':') + 1);
        std::size_t pos = 0;
        while (pos < rest.size() && IsBlank(rest[pos])) ++pos;
        std::size_t end = pos;
        while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9') ++end;
        long long length = 0;
        // Lengths beyond any sensible body are simply not taken as a hint.
        if (ParseDecimal(rest.substr(pos, end - pos), 1LL << 50, length)) {
            fields.contentLength = static_cast<std::uint64_t>(length);
        }
    }
}

ResponseReader::ResponseReader(const ResponseLimits& limits) : limits_(limits) {}

void ResponseReader::Feed(std::string_view data, ResponseHandler& out) {
    while (!inBody_ && !data.empty()) {
        const std::size_t lf = data.find('\n');
        const std::size_t take = lf == std::string_view::npos ? data.size() : lf + 1;
        if (pending_.size() + take > limits_.maxLineBytes) throw NetError(msg::kHeaderLineTooLong);
        if (lf == std::string_view::npos) {
            pending_.append(data);
            return;
        }
        if (pending_.empty()) {
            TakeLine(data.substr(0, take), out);
        } else {
            pending_.append(data.substr(0, take));
            const std::string line = std::move(pending_);
            pending_.clear();
            TakeLine(line, out);
        }
        data.remove_prefix(take);
    }
    if (data.empty()) return;
    // Up to the cap the body is handed over before the error, so the bytes a caller keeps do
    // not depend on how the response was split into pieces.
    const std::size_t room = limits_.maxBodyBytes - bodyBytes_;
    const std::size_t take = std::min(data.size(), room);
    if (take > 0) {
        bodyBytes_ += take;
        out.OnBody(data.substr(0, take));
    }
    if (take < data.size()) throw NetError(msg::kBodyTooLong);
}

void ResponseReader::Close() {
    pending_.clear();
    inBody_ = true;
}

void ResponseReader::TakeLine(std::string_view line, ResponseHandler& out) {
    headerBytes_ += line.size();
    if (headerBytes_ > limits_.maxHeaderBytes) throw NetError(msg::kHeaderTooLong);
    if (firstLine_) {
        fields_.status = StatusFromLine(line);
        firstLine_ = false;
    } else {
        ExamineHeaderLine(line, fields_);
    }
    out.OnHeaderLine(line);
    if (IsHeaderEnd(line)) inBody_ = true;
}

}  // namespace net
