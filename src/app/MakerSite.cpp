#include "app/MakerSite.h"

#include <cstdlib>

#include "app/Constants.h"

namespace tp {

MakerServer makerSite() { return makerServer(kMakerHost, std::getenv("TETRAPANE_MAKER_HOST")); }

std::string makerSiteName() {
    const MakerServer site = makerSite();
    return site.port == 80 ? site.host : site.host + ":" + std::to_string(site.port);
}

std::string makerHomePage() { return makerSite().url("/"); }

std::string makerDonationPage() { return makerSite().url("/eng/donors.htm"); }

}  // namespace tp
