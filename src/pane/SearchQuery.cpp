/*
 * Builds search addresses from typed queries and search-page templates, and tells queries apart
 * from addresses. encodeQuery cleans a query and percent-encodes every byte outside the unreserved
 * set. searchAddressFor puts that text in place of each "%s" or after the page, withoutPlaceholder
 * gives the bare page, and isClearlyNotAnAddress decides whether typed text is searched at all.
 */
#include "pane/SearchQuery.h"

#include "platform/TextUtil.h"

namespace tp {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string encodeQuery(std::string_view query) {
    std::string oneLine;
    oneLine.reserve(query.size());
    // Breaks are dropped, not turned into blanks, so a query pasted over two lines joins its
    // halves: "foo", break, "bar" becomes "foobar".
    for (char c : query)
        if (c != '\r' && c != '\n') oneLine.push_back(c);
    const std::string text = makeValidUtf8(trimControls(oneLine));
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // Example: a space (0x20) becomes "%20" and the byte 0xC3 becomes "%C3", high nibble
            // first.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::optional<std::string> searchAddressFor(std::string_view searchPage, std::string_view query) {
    if (trimControls(searchPage).empty()) return std::nullopt;
    const std::string encoded = encodeQuery(query);
    std::string out;
    bool replaced = false;
    std::size_t from = 0;
    // Each search resumes past the placeholder just replaced, so a template with "%s" twice gets
    // the query twice.
    for (std::size_t at; (at = searchPage.find(kQueryPlaceholder, from)) != std::string_view::npos;
         from = at + kQueryPlaceholder.size()) {
        out.append(searchPage.substr(from, at - from));
        out.append(encoded);
        replaced = true;
    }
    out.append(searchPage.substr(from));
    // A page ending in "?q=" with query "a b" then ends in "?q=a%20b".
    if (!replaced) out.append(encoded);
    return out;
}

std::string withoutPlaceholder(std::string_view searchPage) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = searchPage.find(kQueryPlaceholder, from)) != std::string_view::npos;
         from = at + kQueryPlaceholder.size())
        out.append(searchPage.substr(from, at - from));
    out.append(searchPage.substr(from));
    return out;
}

bool isClearlyNotAnAddress(std::string_view typed) {
    const std::string_view text = trimControls(typed);
    if (text.empty()) return false;
    if (text.front() == '/' || text.front() == '\\' || text.rfind("~/", 0) == 0 ||
        text.find("://") != std::string_view::npos)
        return false;
    for (unsigned char c : text)
        if (c <= ' ') return true;
    if (text.find_first_of(".:/\\") != std::string_view::npos) return false;
    // So "news" is a query, while "localhost" in any letter case stays an address.
    return !equalsNoCase(text, "localhost");
}

const std::vector<std::string>& wellKnownSearchTemplates() {
    static const std::vector<std::string> templates = {
        "https://duckduckgo.com/?q=%s",
        "https://www.google.com/search?q=%s",
        "https://www.bing.com/search?q=%s",
        "https://search.yahoo.com/search?p=%s",
        "https://www.startpage.com/do/search?query=%s",
        "https://www.qwant.com/?q=%s",
        "https://www.ecosia.org/search?q=%s",
        "https://en.wikipedia.org/wiki/Special:Search?search=%s",
    };
    return templates;
}

}  // namespace tp
