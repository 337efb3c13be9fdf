// The request header of a GET.
#pragma once

#include <string>

namespace net {

enum class Route { Direct, ViaProxy };

// The request header of a GET, each line ended by CR LF, and the empty line that closes it.
// `target` is the path for a direct connection and the whole URL through a proxy. The cookie
// line appears only when `cookie` is not empty. Servers of the maker's era expect exactly
// these lines in this order, the form content type included even though a GET has no body.
std::string BuildGetRequest(const std::string& target, Route route, const std::string& host,
                            const std::string& cookie);

}  // namespace net
