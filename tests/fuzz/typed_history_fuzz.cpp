// Fuzzes the typed-history reader: any file gives entries that are valid
// UTF-8 lines, one per line of the file, that come back unchanged through a
// write and a read, and that the sorted list finds again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pane/TypedHistory.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Independent of the reader's own check: well-formed, shortest-form UTF-8
// without NUL or surrogates.
bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            len = 3, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4, cp = c & 0x07;
        else
            return false;
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> entries = tp::TypedHistory::parse(bytes);

    // One entry per line: CR LF, lone CR and lone LF each end one, and a
    // final line break adds none.
    std::size_t lines = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++lines;
    }
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') ++lines;
    Check(entries.size() == lines);
    for (const std::string& e : entries) {
        Check(IsValidUtf8(e));
        Check(e.find_first_of("\r\n") == std::string::npos);
    }

    // What is written reads back the same.
    Check(tp::TypedHistory::parse(tp::TypedHistory::serialize(entries)) == entries);

    tp::TypedHistory history;
    history.assign(entries);
    Check(history.size() == entries.size());
    // Loading the bytes in place gives the same list as the lines do.
    tp::TypedHistory loaded;
    loaded.assignFileBytes(bytes);
    Check(loaded.entries().size() == history.size());
    for (std::size_t i = 0; i < history.size(); ++i) Check(loaded.entries()[i] == history.entries()[i]);
    Check(loaded.serialize() == history.serialize());
    for (const std::string& e : entries) {
        Check(history.containsNoCase(e));
        const std::size_t at = history.firstWithPrefix(e);
        Check(at < history.size() && history.entries()[at].size() >= e.size());
        Check(!tp::shouldRecord(history, e));
    }
    return 0;
}
