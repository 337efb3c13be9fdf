/*
 * Turns a download report into one status line, with wording by state and sizes in KB or MB.
 */
#include "pane/DownloadText.h"

#include <cstdio>

namespace tp {

namespace {

std::string size(unsigned long long bytes) {
    char text[32];
    // Under 1 MiB sizes round up to whole KB, so 1500 bytes gives 2 KB; from 1 MiB on they show
    // one decimal of MB, so 1572864 gives 1.5 MB.
    if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%llu KB", (bytes + 1023) / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace

std::string downloadStatusText(const DownloadReport& report) {
    switch (report.state) {
        case DownloadReport::State::Running:
            // With no known total, or more received than the total, only the received size shows;
            // otherwise 512 of 2048 bytes reads 25% (1 KB of 2 KB).
            if (report.total > 0 && report.received <= report.total) {
                const int percent = static_cast<int>(report.received * 100 / report.total);
                return "Downloading " + report.name + ": " + std::to_string(percent) + "% (" +
                       size(report.received) + " of " + size(report.total) + ")";
            }
            return "Downloading " + report.name + ": " + size(report.received);
        case DownloadReport::State::Finished:
            return "Download complete: " + report.path;
        case DownloadReport::State::Failed:
            return "Download of " + report.name + " failed: " + report.error;
    }
    return {};
}

}  // namespace tp
