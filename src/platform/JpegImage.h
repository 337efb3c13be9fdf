#pragma once

// Decoding of JPEG pictures (the program's own artwork and anything else we
// need as plain pixels) on top of libjpeg. No toolkit types here on purpose:
// callers wrap the result in whatever their drawing code wants.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tp {

// A decoded picture: row-major, rows tightly packed (stride = width * channels).
struct RasterImage {
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 = gray, 3 = RGB (R, G, B byte order)
    std::vector<std::uint8_t> pixels;

    std::size_t stride() const { return static_cast<std::size_t>(width) * channels; }
};

// Pictures larger than this on either side are refused before anything is allocated:
// a forged header must not be able to make us reserve gigabytes.
inline constexpr int kMaxJpegSide = 16384;
// Upper bound for the decoded pixel buffer (width * height * channels).
inline constexpr std::size_t kMaxJpegOutputBytes = std::size_t{256} << 20;
// Upper bound for libjpeg's own working memory (progressive files keep every
// coefficient of the picture in memory until the last scan).
inline constexpr std::size_t kMaxJpegWorkingBytes = std::size_t{512} << 20;
// Progressive files with more scans than this are refused: each scan makes the
// decoder revisit the whole picture, so a few KiB of forged scans would burn minutes.
inline constexpr int kMaxJpegScans = 1000;
// loadJpegFile refuses files larger than this without reading them.
inline constexpr std::size_t kMaxJpegFileBytes = std::size_t{256} << 20;

// Decodes a complete JPEG held in memory. Gray pictures come back with one
// channel, everything else (YCbCr, RGB, CMYK, YCCK) as RGB. Returns nullopt on
// any failure and, when `error` is given, a one-line reason in it.
//
// A file cut short decodes to a picture of the full size whose missing part is
// filled by libjpeg (flat gray), like a browser shows a half-loaded picture.
std::optional<RasterImage> decodeJpeg(std::span<const std::uint8_t> bytes,
                                      std::string* error = nullptr);

// Reads `path` and decodes it as decodeJpeg does.
std::optional<RasterImage> loadJpegFile(const std::string& path, std::string* error = nullptr);

}  // namespace tp
