#pragma once

#include <optional>
#include <string>

namespace tp {

// What an accepted progress report shows: the bar's range and position and
// the percentage text.
struct ProgressView {
    int maximum = 0;
    int position = 0;
    std::string percent;
};

// Progress -1 (done), 0 and anything past the maximum change nothing; neither
// does a maximum that is not positive, which has no percentage.
std::optional<ProgressView> acceptProgress(int progress, int maximum);

// Whether the address the page reports is the program's own start page,
// whose address is never shown or recorded.
bool isBuiltInStartPage(const std::string& address);

// What the address box shows after a title change.
std::string addressToShow(const std::string& locationUrl);

}  // namespace tp
