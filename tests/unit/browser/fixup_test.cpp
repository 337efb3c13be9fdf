#include <gtest/gtest.h>

#include "browser/AddressFixup.h"

TEST(AddressFixup, TurnsWhatUsersTypeIntoAddresses) {
    struct Case {
        const char* typed;
        const char* address;
    } cases[] = {
        {"example.com", "http://example.com"},
        {"127.0.0.1:8080/page.html", "http://127.0.0.1:8080/page.html"},
        {"localhost:3000", "http://localhost:3000"},
        {"localhost:3000?x=1", "http://localhost:3000?x=1"},
        {"http://example.com/a", "http://example.com/a"},
        {"HTTPS://Example.com", "HTTPS://Example.com"},
        {"about:blank", "about:blank"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"file:///etc/hosts", "file:///etc/hosts"},
        {"/tmp/a page.html", "file:///tmp/a%20page.html"},
        {"\\", "file:///"},
        {"  example.com \t", "http://example.com"},
        {"", ""},
        {"   ", ""},
        {"host:notaport/x", "host:notaport/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(tp::fixUpAddress(c.typed), c.address) << "[" << c.typed << "]";
}
