// The announcement file: one small text file from the maker's server that fills the bars and
// banner strips of the four panes and may open one window at start-up. This part reads the
// file and decides what to show; it needs nothing but the standard library and the HTTP client.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/WaitHook.h"

namespace tp {

inline constexpr const char* kFeedPath = "/tetrapane/actualizacion-en.im";
inline constexpr const char* kFeedMarker = "CODIGO *****";
// The file is a few lines; anything larger is not the file.
inline constexpr std::size_t kFeedMaxBytes = 1024 * 1024;
// The main window waits for the file before it shows; never longer than this.
inline constexpr int kFeedWaitMs = 5000;
inline constexpr int kDefaultBannerHeight = 64;
inline constexpr int kMaxBannerHeight = 400;

// The body up to its first NUL, split at CR, LF or CR LF; a break at the very end adds no
// empty line.
std::vector<std::string> splitFeedLines(std::string_view body);

// A line is set unless it is exactly "none" or holds nothing but blanks.
bool isSetLine(const std::string& line);

// The web address a set line holds (blanks around it removed), or nothing when the line is not
// an http or https address: the feed never sends a pane to a file, a script or another scheme.
std::optional<std::string> webAddress(const std::string& line);

// A banner height: an empty or non-decimal line gives 64; the value is kept within 0..400.
int bannerHeight(const std::string& line);

// What the file asks for.
struct FeedPlan {
    struct Bar {
        std::string text;
        std::string address;
    };
    struct Banner {
        std::string address;
        int height = kDefaultBannerHeight;
    };
    std::array<std::optional<Bar>, 4> bars;
    std::array<std::optional<Banner>, 4> banners;
    // The start-up window: its label and address.
    std::optional<Bar> window;
};

// The lines of the last file fetched (the hidden list the bar clicks read).
class AnnouncementFeed {
  public:
    void assign(std::string_view body) { lines_ = splitFeedLines(body); }
    const std::vector<std::string>& lines() const { return lines_; }
    // Line n, or an empty line (not set) past the end of a short file.
    const std::string& line(std::size_t n) const;
    bool marked() const { return !lines_.empty() && lines_[0] == kFeedMarker; }
    // Nothing at all without the marker on line 0.
    FeedPlan plan() const;
    // The bar of pane 1..4 as it reads now, for a click on it.
    std::optional<FeedPlan::Bar> bar(int pane) const;

  private:
    std::vector<std::string> lines_;
};

// The host and port of the maker's server: `override` (host or host:port, from the
// environment) when it is not empty, else `builtIn`; port 80 when none is given.
struct MakerServer {
    std::string host;
    int port = 80;
    // Hosts under the reserved ".example" domain can never resolve.
    bool reachable() const;
    std::string url(const std::string& path) const;
};
MakerServer makerServer(const std::string& builtIn, const char* override);

// GETs the announcement file as text within `waitMs`, body at most kFeedMaxBytes, waiting
// through `hook`. Returns the body (of any status: an error page simply lacks the marker).
// Throws net::NetError with the client's message when the server cannot be reached or the
// transaction cannot be finished.
std::string fetchAnnouncementFile(const MakerServer& server, std::shared_ptr<net::WaitHook> hook,
                                  int waitMs = kFeedWaitMs);

}  // namespace tp
