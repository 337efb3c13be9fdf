#include "platform/TextUtil.h"

namespace tp {

namespace {
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 32; }

template <typename Pred>
std::string_view trimIf(std::string_view s, Pred pred) {
    while (!s.empty() && pred(s.front())) s.remove_prefix(1);
    while (!s.empty() && pred(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

std::string_view trimBlanks(std::string_view s) { return trimIf(s, isBlank); }
std::string_view trimControls(std::string_view s) { return trimIf(s, isControlOrSpace); }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string_view cutToChars(std::string_view s, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Continuation bytes (10xxxxxx) belong to the character before them.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (chars == maxChars) return s.substr(0, i);
        ++chars;
    }
    return s;
}

}  // namespace tp
