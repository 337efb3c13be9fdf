#include "browser/AddressFixup.h"

#include <glib.h>

#include <cctype>

#include "platform/TextUtil.h"

namespace tp {

namespace {

// "scheme:" where scheme is letters, digits, "+", "-", ".", starting with a letter.
std::size_t schemeLength(const std::string& s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return 0;
    std::size_t i = 1;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '+' ||
                            s[i] == '-' || s[i] == '.'))
        ++i;
    return (i < s.size() && s[i] == ':') ? i : 0;
}

bool allDigitsUntilSlash(const std::string& s, std::size_t from) {
    std::size_t i = from;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    return i > from && (i == s.size() || s[i] == '/' || s[i] == '?' || s[i] == '#');
}

std::string fileUrl(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!uri) return "file://" + path;
    std::string out(uri);
    g_free(uri);
    return out;
}

}  // namespace

std::string fixUpAddress(const std::string& typed) {
    std::string s(trimControls(typed));
    if (s.empty()) return s;
    if (s == "\\") return "file:///";
    if (s[0] == '/') return fileUrl(s);
    if (s.rfind("~/", 0) == 0) {
        if (const char* home = g_get_home_dir()) return fileUrl(std::string(home) + s.substr(1));
    }
    if (std::size_t n = schemeLength(s)) {
        // "localhost:8080/x" looks like a scheme but is a host and a port.
        if (!allDigitsUntilSlash(s, n + 1)) return s;
    }
    return "http://" + s;
}

}  // namespace tp
