/*
 * Answers one read-only question from the compatibility layer's registry text: findRegistryString
 * walks the text line by line, remembers whether the last "[...]" header matched the wanted key,
 * and in that key decodes the first value whose name matches. Escapes are read as UTF-16 code
 * units and written out as UTF-8 through Utf16Sink, while unescaped bytes pass through unchanged.
 * localPathOfDrivePath turns a drive path into a local path by following the drive's link in
 * dosdevices. readCurrentUserString chains compatibilityPrefix, a bounded read of user.reg and
 * findRegistryString.
 */
#include "platform/RegistryFile.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/TextUtil.h"

namespace tp {

namespace {

// Picks 1 to 4 bytes by range; for example, U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then
// 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Expects a character that isHex accepted; OR-ing 0x20 turns 'A'..'F' into 'a'..'f', so both cases
// share one formula.
unsigned hexValue(char c) {
    if (c <= '9') return static_cast<unsigned>(c - '0');
    return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// Escaped characters are UTF-16 code units; a high surrogate waits for the low
// one that should follow it, and a lone half becomes U+FFFD.
class Utf16Sink {
  public:
    explicit Utf16Sink(std::string& out) : out_(out) {}
    void unit(char32_t u) {
        // A low half right after a pending high half forms one code point; for example, \xD83D
        // then \xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xDC00 && u <= 0xDFFF && high_) {
            appendUtf8(out_, 0x10000 + ((high_ - 0xD800) << 10) + (u - 0xDC00));
            high_ = 0;
            return;
        }
        // Any pending high half that was not followed by a low half is written as U+FFFD before
        // this unit is handled.
        flush();
        if (u >= 0xD800 && u <= 0xDBFF)
            high_ = u;
        else if (u >= 0xDC00 && u <= 0xDFFF)
            appendUtf8(out_, 0xFFFD);
        else
            appendUtf8(out_, u);
    }
    // Raw bytes are copied as they are, so UTF-8 already in the file survives; a pending high half
    // is closed first.
    void byte(char c) {
        flush();
        out_.push_back(c);
    }
    void flush() {
        if (high_) appendUtf8(out_, 0xFFFD);
        high_ = 0;
    }

  private:
    std::string& out_;
    char32_t high_ = 0;
};

// Decodes an escaped string up to the unescaped `end` character. `pos` starts
// after the opening character and ends after `end`. False when the line ends
// first.
bool decodeEscaped(std::string_view line, std::size_t& pos, char end, std::string& out) {
    Utf16Sink sink(out);
    while (pos < line.size()) {
        char c = line[pos++];
        // Only an unescaped `end` stops decoding; an escaped one, such as \" or \], falls to the
        // default case and is kept as itself.
        if (c == end) {
            sink.flush();
            return true;
        }
        if (c != '\\') {
            sink.byte(c);
            continue;
        }
        // A backslash as the last character means the line ended inside the string, so the
        // function reports failure.
        if (pos >= line.size()) break;
        char e = line[pos++];
        switch (e) {
            case 'a':
                sink.unit(0x07);
                break;
            case 'b':
                sink.unit(0x08);
                break;
            case 'e':
                sink.unit(0x1B);
                break;
            case 'f':
                sink.unit(0x0C);
                break;
            case 'n':
                sink.unit(0x0A);
                break;
            case 'r':
                sink.unit(0x0D);
                break;
            case 't':
                sink.unit(0x09);
                break;
            case 'v':
                sink.unit(0x0B);
                break;
            case 'x': {
                unsigned v = 0;
                int digits = 0;
                // Up to four hex digits make one UTF-16 unit, so "\x41" gives 'A'; a bare "\x"
                // with no digits keeps a literal x.
                while (digits < 4 && pos < line.size() && isHex(line[pos])) {
                    v = v * 16 + hexValue(line[pos++]);
                    ++digits;
                }
                if (digits == 0)
                    sink.byte('x');
                else
                    sink.unit(v);
                break;
            }
            default:
                // Up to three octal digits in total; for example, "\101" gives 1*64 + 0*8 + 1 =
                // 65, which is 'A'.
                if (e >= '0' && e <= '7') {
                    unsigned v = static_cast<unsigned>(e - '0');
                    for (int i = 0;
                         i < 2 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7'; ++i)
                        v = v * 8 + static_cast<unsigned>(line[pos++] - '0');
                    sink.unit(v);
                } else {
                    sink.byte(e);  // \\ and \" and anything else stand for themselves
                }
        }
    }
    return false;
}

// A value of "name"=... or @=...; false for lines that are neither.
bool valueName(std::string_view line, std::size_t& pos, std::string& name) {
    if (line.empty()) return false;
    // "@" is the key's default value: `name` stays empty, so only an empty name asked for matches
    // it.
    if (line[0] == '@') {
        pos = 1;
        return true;
    }
    if (line[0] != '"') return false;
    pos = 1;
    return decodeEscaped(line, pos, '"', name);
}

// The string after "=": "text" or str(N):"text". nullopt for other types.
std::optional<std::string> stringValue(std::string_view line, std::size_t pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size() || line[pos] != '=') return std::nullopt;
    ++pos;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    // The typed form skips everything up to the first "):" after "str(", so the digits inside the
    // parentheses are never checked.
    if (line.substr(pos, 4) == "str(") {
        auto colon = line.find("):", pos);
        if (colon == std::string_view::npos) return std::nullopt;
        pos = colon + 2;
    }
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    ++pos;
    std::string value;
    if (!decodeEscaped(line, pos, '"', value)) return std::nullopt;
    // A string ends at its first NUL, as the registry's own readers see it.
    if (auto nul = value.find('\0'); nul != std::string::npos) value.resize(nul);
    return value;
}

}  // namespace

std::optional<std::string> findRegistryString(std::string_view text, std::string_view key,
                                              std::string_view name) {
    // True from a matching header until the next header; every header sets it again, so a later
    // repeat of the same key is searched as well.
    bool inKey = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t brk = text.find('\n', start);
        std::string_view line = text.substr(
            start, brk == std::string_view::npos ? std::string_view::npos : brk - start);
        start = brk == std::string_view::npos ? text.size() : brk + 1;
        // Lines split on LF; a CR before it is dropped, so CR LF files read the same.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (!line.empty() && line[0] == '[') {
            std::size_t pos = 1;
            std::string header;
            // The header name ends at its first unescaped ']'; whatever follows on that line is
            // ignored. A header without a closing bracket counts as no match.
            inKey = decodeEscaped(line, pos, ']', header) && equalsNoCase(header, key);
            continue;
        }
        if (!inKey) continue;
        std::size_t pos = 0;
        std::string found;
        if (!valueName(line, pos, found) || !equalsNoCase(found, name)) continue;
        // The first value with a matching name decides: if it is not a string, the result is
        // nullopt without looking further.
        return stringValue(line, pos);
    }
    return std::nullopt;
}

std::string localPathOfDrivePath(std::string_view drivePath, const std::string& prefix) {
    if (prefix.empty() || drivePath.size() < 2 || drivePath[1] != ':') return {};
    char letter = drivePath[0];
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    if (letter < 'a' || letter > 'z') return {};
    std::string_view rest = drivePath.substr(2);
    // "C:" alone is accepted and gives the drive's folder itself.
    if (!rest.empty() && rest[0] != '\\' && rest[0] != '/') return {};  // "C:foo" is relative

    const std::string devices = prefix + "/dosdevices";
    const std::string link = devices + "/" + letter + ":";
    std::string base;
    char target[PATH_MAX];
    // readlink does not add a terminating NUL, so the returned length `n` bounds the string built
    // from it.
    ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n > 0) {
        std::filesystem::path t(std::string(target, static_cast<std::size_t>(n)));
        base =
            (t.is_absolute() ? t : std::filesystem::path(devices) / t).lexically_normal().string();
    } else {
        std::error_code ec;
        // A real folder in place of the link is used directly; anything else means the drive is
        // not mapped.
        if (!std::filesystem::is_directory(link, ec)) return {};
        base = link;
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();

    std::string out = base;
    std::size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && (rest[i] == '\\' || rest[i] == '/')) ++i;
        std::size_t j = i;
        while (j < rest.size() && rest[j] != '\\' && rest[j] != '/') ++j;
        if (j > i) {
            if (out != "/") out += '/';
            out.append(rest.substr(i, j - i));
        }
        i = j;
    }
    return out;
}

std::string compatibilityPrefix() {
    // An empty variable counts as unset.
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return prefix;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.wine";
    return {};
}

std::optional<std::string> readCurrentUserString(std::string_view key, std::string_view name) {
    const std::string prefix = compatibilityPrefix();
    if (prefix.empty()) return std::nullopt;
    std::string text;
    // Any failed read, including a file beyond kMaxRegistryFileBytes as readWholeFile judges it,
    // yields nullopt.
    if (!readWholeFile(prefix + "/user.reg", text, kMaxRegistryFileBytes)) return std::nullopt;
    return findRegistryString(text, key, name);
}

}  // namespace tp
