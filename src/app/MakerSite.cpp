/*
 * Every address of the maker's server comes from makerSite(), which reads TETRAPANE_MAKER_HOST on
 * each call. feedWaitMs() takes the announcement wait from TETRAPANE_FEED_WAIT_MS, kept within
 * bounds.
 */
#include "app/MakerSite.h"

#include <cstdlib>
#include <cstring>

#include "app/Constants.h"

namespace tp {

MakerServer makerSite() { return makerServer(kMakerHost, std::getenv("TETRAPANE_MAKER_HOST")); }

std::string makerSiteName() {
    const MakerServer site = makerSite();
    return site.port == 80 ? site.host : site.host + ":" + std::to_string(site.port);
}

std::string makerHomePage() { return makerSite().url("/"); }

std::string makerDonationPage() { return makerSite().url("/eng/donors.htm"); }

int feedWaitMs() {
    const char* spec = std::getenv("TETRAPANE_FEED_WAIT_MS");
    // At most five characters, all digits, so atoi cannot overflow an int; "250" gives 250 when
    // within kFeedWaitMs, while "0", "12a" or an empty value fall back to kFeedWaitMs.
    if (!spec || !*spec || std::strlen(spec) > 5) return kFeedWaitMs;
    for (const char* c = spec; *c; ++c)
        if (*c < '0' || *c > '9') return kFeedWaitMs;
    const int ms = std::atoi(spec);
    return ms >= 1 && ms <= kFeedWaitMs ? ms : kFeedWaitMs;
}

}  // namespace tp
