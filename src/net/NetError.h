// Errors of the HTTP client and its socket layer.
#pragma once

#include <stdexcept>
#include <string>

namespace net {

// Every failure of the client reaches the caller as this exception; what() is the text that the
// program shows in its error box, so it is kept exactly as users have always seen it.
class NetError : public std::runtime_error {
  public:
    explicit NetError(const std::string& message) : std::runtime_error(message) {}
};

// The messages of the client, in one place so the tests and the code cannot drift apart.
namespace msg {
inline constexpr const char* kEmptyUrl = "Empty URL";
inline constexpr const char* kHttpsUnsupported = "HTTP Secure Socket is not supported";
inline constexpr const char* kLookupTimedOut = "Host Lookup Timed Out";
inline constexpr const char* kLookupCanceled = "Host Lookup Canceled";
inline constexpr const char* kNullRemoteAddress = "Null Remote Address";
inline constexpr const char* kAlreadyConnected = "Already connected";
inline constexpr const char* kConnectTimedOut = "Connection Timed out";
inline constexpr const char* kConnectCanceled = "Connection Canceled";
inline constexpr const char* kConnectFailed = "Connection Failed";
inline constexpr const char* kSendAborted = "Socket send aborted";
inline constexpr const char* kReadLnAborted = "Socket readln aborted";
inline constexpr const char* kCaptureAborted = "Socket capture aborted";
inline constexpr const char* kSocketInitFailed = "Initializaton of windows sockets failed";

// Our own additions: the limits that keep a hostile or broken server from holding the
// program forever or filling its memory.
inline constexpr const char* kTooManyRedirects = "Too many redirections";
inline constexpr const char* kHeaderLineTooLong = "Response header line too long";
inline constexpr const char* kHeaderTooLong = "Response header too long";
inline constexpr const char* kBodyTooLong = "Response body too long";
inline constexpr const char* kBadCharInUrl = "Invalid character in URL";
}  // namespace msg

// "'<text>' is not a valid integer value", for a port in a URL that is not a number.
std::string InvalidIntegerMessage(const std::string& text);

// "Cannot create file <name>" and "Cannot write file <name>", for the file modes of the client.
std::string CannotCreateFileMessage(const std::string& name);
std::string CannotWriteFileMessage(const std::string& name);

}  // namespace net
