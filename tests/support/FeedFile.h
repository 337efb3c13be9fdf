#pragma once
// The announcement file as the maker's server would send it, for the tests:
// the marker line, then lines 1..81 empty except those `set` gives; the five
// lines that say whether a bar or banner shows are "none" unless given.
#include <map>
#include <string>

#include "info/AnnouncementFeed.h"

namespace tp::test {

inline std::string feedFile(const std::map<int, std::string>& set,
                            const std::string& lineEnd = "\r\n") {
    std::string body;
    for (int n = 0; n < 82; ++n) {
        if (n == 0)
            body += kFeedMarker;
        else if (auto it = set.find(n); it != set.end())
            body += it->second;
        else if (n == 22 || n == 32 || n == 39 || n == 46 || n == 53)
            body += "none";
        body += lineEnd;
    }
    return body;
}

}  // namespace tp::test
