/*
 * Builds the NetError texts that carry a value, inserting the given text unchanged.
 */
#include "net/NetError.h"

namespace net {

std::string InvalidIntegerMessage(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

std::string CannotCreateFileMessage(const std::string& name) {
    return "Cannot create file " + name;
}

std::string CannotWriteFileMessage(const std::string& name) { return "Cannot write file " + name; }

}  // namespace net
