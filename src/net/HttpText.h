// Small text helpers shared by the URL and response parsers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace net {

// Paths and header values are kept to at most this many characters.
inline constexpr std::size_t kMaxValueChars = 256;

// The first `maxChars` characters of UTF-8 text. A character is a code point, so a cut never
// splits a multi-byte sequence; bytes that are not valid UTF-8 count as one character each.
std::string CutToChars(std::string_view text, std::size_t maxChars);

// Upper-cases ASCII letters only; header field names are ASCII and the locale must not matter.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// Parses text made only of decimal digits (at least one). Values above `max` are refused, so
// the result always fits the caller's type.
bool ParseDecimal(std::string_view text, long long max, long long& value);

}  // namespace net
