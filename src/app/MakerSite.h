#pragma once

#include <string>

#include "info/AnnouncementFeed.h"

namespace tp {

// The maker's web server, decided in this one place for every address of the
// maker's (the announcement file, the site, the donation page) and for the
// name shown for it: the host built in, or TETRAPANE_MAKER_HOST (host or
// host:port) from the environment, read each time so that a change reaches
// every one of them alike.
MakerServer makerSite();
// The server as the user would type it: host, and port when not 80.
std::string makerSiteName();
std::string makerHomePage();
std::string makerDonationPage();
// How long the first showing waits for the announcement file: kFeedWaitMs, or
// TETRAPANE_FEED_WAIT_MS (1 to kFeedWaitMs) from the environment, so that a
// test of a silent server need not wait the whole bound out.
int feedWaitMs();

}  // namespace tp
