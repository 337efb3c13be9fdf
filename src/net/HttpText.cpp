/*
 * Byte-level text helpers: a UTF-8-aware cut by code points, ASCII-only case mapping that ignores
 * the locale, and a bounded decimal parser.
 */
#include "net/HttpText.h"

namespace net {

std::string CutToChars(std::string_view text, std::size_t maxChars) {
    std::size_t pos = 0;
    for (std::size_t chars = 0; chars < maxChars && pos < text.size(); ++chars) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        std::size_t len = 1;
        // Lead bytes F0–F7 start four-byte sequences, E0–EF three and C0–DF two; F8–FF, stray
        // continuation bytes and ASCII take one byte.
        if (lead >= 0xF0 && lead < 0xF8) {
            len = 4;
        } else if (lead >= 0xE0) {
            len = lead < 0xF0 ? 3 : 1;
        } else if (lead >= 0xC0) {
            len = 2;
        }
        // Only step over continuation bytes that are really there; a broken sequence counts
        // its lead byte alone.
        std::size_t next = pos + 1;
        while (next < pos + len && next < text.size() &&
               (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
            ++next;
        }
        // Example: E2 82 AC advances three bytes as one character, but E2 41 advances one byte,
        // leaving 41 to count as the next character.
        pos = next - pos == len ? next : pos + 1;
    }
    return std::string(text.substr(0, pos));
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool ParseDecimal(std::string_view text, long long max, long long& value) {
    if (text.empty()) return false;
    long long result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + (c - '0');
        // The check runs after every digit, so a long run of digits is refused as soon as it
        // passes max; with max 65535, "65536" fails on its last digit.
        if (result > max) return false;
    }
    value = result;
    return true;
}

}  // namespace net
