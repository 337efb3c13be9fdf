// Fuzzes the registry file reader: any text, looked up for a few keys and
// value names, must neither crash nor read past its input, and a line break
// added at the end must not change the answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/RegistryFile.h"

namespace {
void Check(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const struct {
        const char* key;
        const char* name;
    } lookups[] = {
        {"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Favorites"},
        {"Software\\Other", ""},
        {"A", "b"},
    };
    for (const auto& l : lookups) {
        const std::optional<std::string> value = tp::findRegistryString(text, l.key, l.name);
        Check(tp::findRegistryString(text + "\n", l.key, l.name) == value);
        // Every escape decodes to at most four bytes, so a value never
        // outgrows the text it came from by more than that.
        if (value) Check(value->size() <= 4 * text.size());
    }
    return 0;
}
