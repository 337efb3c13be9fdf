#pragma once

#include <string>
#include <string_view>

namespace tp {

// Blanks as the settings file understands them: spaces and tabs.
std::string_view trimBlanks(std::string_view s);
// Removes characters with codes up to 32 at both ends, as the address rules do.
std::string_view trimControls(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);
// The first `maxChars` UTF-8 characters of `s` (a stray byte counts as one).
std::string_view cutToChars(std::string_view s, std::size_t maxChars);

// Valid UTF-8 stays as it is; every byte that is not part of a valid
// sequence (overlong forms, surrogates and NUL included) becomes U+FFFD.
std::string makeValidUtf8(std::string_view s);

}  // namespace tp
