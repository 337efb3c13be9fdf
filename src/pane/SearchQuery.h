#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

// Search pages may be templates: every "%s" in one stands for the query.
inline constexpr std::string_view kQueryPlaceholder = "%s";

// The query as it goes into an address: line breaks dropped, blanks at the
// ends trimmed, bad UTF-8 repaired, and every byte but the unreserved ones
// (letters, digits, "-", ".", "_", "~") percent-encoded, so nothing the user
// types or pastes can change the address around it.
std::string encodeQuery(std::string_view query);

// The address that searches `searchPage` for `query`: every "%s" replaced by
// the encoded query, or the encoded query appended when there is no "%s".
// The page is used as stored otherwise, whatever its scheme. Nothing when
// the page is blank.
std::optional<std::string> searchAddressFor(std::string_view searchPage, std::string_view query);

// The search page as the search button loads it: every "%s" taken out.
std::string withoutPlaceholder(std::string_view searchPage);

// Whether text typed into an address box is plainly a query rather than an
// address: words with blanks between them, or one word with no dot, colon,
// slash or backslash that is not "localhost". Absolute paths and addresses
// with "://" stay addresses even with blanks in them.
bool isClearlyNotAnAddress(std::string_view typed);

// What a search asks when no search page is set (caption "Confirmation").
inline constexpr const char* kNoSearchEngineQuestion =
    "You do not have a default web search engine.\n"
    "You must to configure the search engine at Menu/Configuration/Searchers.\n\n"
    "\u00BFDo you want to configure them now?";

// Well-known search engines as templates, for the searcher boxes' lists.
const std::vector<std::string>& wellKnownSearchTemplates();

}  // namespace tp
