/*
 * Checks how searchAddressFor builds an address from a search page template and typed text, how
 * withoutPlaceholder strips a template for the search button, and which typed text
 * isClearlyNotAnAddress treats as a search. It also checks that the built-in templates are https
 * addresses holding a placeholder.
 */
#include <gtest/gtest.h>

#include "pane/SearchQuery.h"

using namespace tp;

// Every %s in the page becomes the percent-encoded query, and a page without one gets the query
// appended. The query is trimmed at both ends, loses its CR and LF, and has each byte outside
// letters, digits and -._~ written as %XX in capitals. A page blank after trimming gives nullopt,
// but the page itself is used exactly as typed. Substituted text is not rescanned, so a query of
// %s yields %25s.
TEST(SearchQuery, TemplateRule) {
    struct Case {
        const char* name;
        std::string page, query;
        std::optional<std::string> address;
    } cases[] = {
        {"placeholder", "http://e.test/?q=%s", "cats", "http://e.test/?q=cats"},
        {"no placeholder appends", "http://e.test/search?q=", "cats",
         "http://e.test/search?q=cats"},
        {"every placeholder", "http://e.test/%s?q=%s&x=%s", "a b",
         "http://e.test/a%20b?q=a%20b&x=a%20b"},
        {"placeholders side by side", "http://e.test/?q=%s%s", "x", "http://e.test/?q=xx"},
        {"blank page", "", "cats", std::nullopt},
        {"page of blanks and controls", " \t\r\n", "cats", std::nullopt},
        {"blanks around the page are kept", " http://e.test/?q=%s ", "x", " http://e.test/?q=x "},
        {"reserved characters", "http://e.test/?q=%s", "a&b=c#d%e+f?g/h\"'<>",
         "http://e.test/?q=a%26b%3Dc%23d%25e%2Bf%3Fg%2Fh%22%27%3C%3E"},
        {"a percent sign in the query is no placeholder", "http://e.test/?q=%s", "%s",
         "http://e.test/?q=%25s"},
        {"unreserved kept", "http://e.test/?q=%s", "Az09-._~", "http://e.test/?q=Az09-._~"},
        {"UTF-8 encoded byte by byte", "http://e.test/?q=%s", "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5",
         "http://e.test/?q=%C3%A9t%C3%A9%20%E6%97%A5"},
        {"invalid UTF-8 becomes U+FFFD", "http://e.test/?q=%s", std::string("a\xff", 2) + "b",
         "http://e.test/?q=a%EF%BF%BDb"},
        {"NUL is no end", "http://e.test/?q=%s", std::string("a\0b", 3),
         "http://e.test/?q=a%EF%BF%BDb"},
        {"newlines dropped", "http://e.test/?q=%s", "one\r\ntwo\nthree\r",
         "http://e.test/?q=onetwothree"},
        {"blanks at the ends trimmed", "http://e.test/?q=%s", "  cats \t", "http://e.test/?q=cats"},
        {"tab inside encoded", "http://e.test/?q=%s", "a\tb", "http://e.test/?q=a%09b"},
        {"not http: used as typed, query encoded", "file:///srv/find.html#%s", "a b",
         "file:///srv/find.html#a%20b"},
        {"bare host template", "e.test/?q=%s", "x y", "e.test/?q=x%20y"},
        {"javascript template cannot be fed script", "javascript:alert('%s')", "');evil('",
         "javascript:alert('%27%29%3Bevil%28%27')"},
    };
    for (const Case& c : cases) EXPECT_EQ(searchAddressFor(c.page, c.query), c.address) << c.name;
}

// A 10000-byte query is encoded whole, with no length cut, and only the trailing blank and
// ampersand are escaped.
TEST(SearchQuery, LongQueryIsEncodedWhole) {
    const std::string query(10000, 'a');
    auto address = searchAddressFor("http://e.test/?q=%s", query + " &");
    ASSERT_TRUE(address);
    EXPECT_EQ(*address, "http://e.test/?q=" + query + "%20%26");
}

// Every %s is removed in one left-to-right pass whose result is not rescanned. So %%ss loses the
// inner %s and leaves the outer % and s as %s.
TEST(SearchQuery, SearchButtonTakesPlaceholdersOut) {
    struct Case {
        std::string page, loaded;
    } cases[] = {
        {"http://e.test/?q=%s", "http://e.test/?q="},
        {"http://e.test/%s/x?q=%s&y", "http://e.test//x?q=&y"},
        {"http://e.test/", "http://e.test/"},
        {" http://e.test/ ", " http://e.test/ "},
        {"%%ss", "%s"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(withoutPlaceholder(c.page), c.loaded) << c.page;
}

// A single word without a dot, colon, slash or tilde reads as a query, except localhost in any
// case. Text containing a blank reads as a query unless it starts like a path or a scheme address.
// Empty or blank text is neither.
TEST(SearchQuery, ClearlyNotAnAddress) {
    struct Case {
        std::string typed;
        bool query;
    } cases[] = {
        {"hello world", true},
        {"hello", true},
        {"  hello  ", true},
        {"localhost", false},
        {"LocalHost", false},
        {"localhost:8080", false},
        {"foo.bar", false},
        {"127.0.0.1:8080/x", false},
        {"a:b", false},
        {"about:blank", false},
        {"~/file", false},
        {"/usr/share/doc", false},
        {"/home/me/My Pages/index.html", false},
        {"\\", false},
        {"http://e.test/a b", false},
        {"what is c++: a question", true},
        {"foo.bar baz", true},
        {"tab\tinside", true},
        {"", false},
        {"   ", false},
        {"\xc3\xa9t\xc3\xa9", true},
    };
    for (const Case& c : cases) EXPECT_EQ(isClearlyNotAnAddress(c.typed), c.query) << c.typed;
}

TEST(SearchQuery, WellKnownTemplatesAreHttpsWithAPlaceholder) {
    ASSERT_FALSE(wellKnownSearchTemplates().empty());
    for (const std::string& t : wellKnownSearchTemplates()) {
        // rfind from position 0 only matches at the start, so this is a prefix test.
        EXPECT_EQ(t.rfind("https://", 0), 0u) << t;
        EXPECT_NE(t.find("%s"), std::string::npos) << t;
    }
}
