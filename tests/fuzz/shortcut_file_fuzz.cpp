// Fuzzes the reading of shortcut files: any bytes give an address that is one
// line without control characters, or nothing; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "favorites/FavoritesStore.h"

namespace {
void Check(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string address = tp::shortcutAddressFromText(text);
    for (char c : address) Check(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
    // The same text with the other line breaks reads the same.
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    if (text.find('\r') == std::string_view::npos)
        Check(tp::shortcutAddressFromText(crlf) == address);
    // Captions of any name are valid text and never longer than the rule allows.
    const std::string caption = tp::favoriteCaption(text.substr(0, 300));
    Check(tp::displayName(caption) == caption);
    return 0;
}
