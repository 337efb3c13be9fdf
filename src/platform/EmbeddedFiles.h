#pragma once

#include <cstddef>

namespace tp {

struct EmbeddedFile {
    const char* name;  // file name without folder and extension
    const unsigned char* data;
    std::size_t size;
};

// The artwork built into the executable; the last entry has a null name.
extern const EmbeddedFile kEmbeddedArtwork[];

}  // namespace tp
