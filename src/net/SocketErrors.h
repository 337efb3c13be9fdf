// Socket error numbers and texts as the program reports them.
//
// Users and support know the socket errors by the classic numbers of the Windows socket
// interface ("10061:Connection refused"), so Linux errno values are translated to those.
#pragma once

#include <string>

namespace net {

// The classic socket error number for a Linux errno value, or 0 when there is none.
int SocketCodeFromErrno(int err);

// The text for a classic socket error number, or nullptr for an unknown number.
const char* SocketErrorText(int code);

// The message for a failed socket call: "10061:Connection refused" for a known error,
// "Unknown Error No. N" (N being the errno) for one without a classic number.
std::string SocketErrorMessage(int err);

}  // namespace net
