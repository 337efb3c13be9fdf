#include <gtest/gtest.h>
#include <unistd.h>

// clang-format off
#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/JpegImage.h"

namespace tp {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    int r, g, b;
};

// TwoChannel has no colour meaning (libjpeg calls it "unknown"); nothing we
// could show from it.
enum class Kind { Gray, Rgb, Cmyk, AdobeCmyk, TwoChannel };

struct EncodeOptions {
    Kind kind = Kind::Rgb;
    int width = 32;
    int height = 16;
    bool progressive = false;
};

// Test pictures: colour A in the 16-pixel-wide left band, colour B to its
// right. 16 is the largest MCU width libjpeg uses, so each band decodes to
// its flat colour without ringing from the edge.
constexpr Rgb kColourA{200, 30, 40};
constexpr Rgb kColourB{40, 90, 220};
constexpr int kBand = 16;

int grayOf(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

// What the file stores for a colour, in the layout the kind uses. CMYK is
// derived with a plain K extraction; Adobe files store it inverted.
std::vector<JSAMPLE> samplesFor(Kind kind, Rgb c) {
    switch (kind) {
        case Kind::Gray:
            return {static_cast<JSAMPLE>(grayOf(c))};
        case Kind::TwoChannel:
            return {static_cast<JSAMPLE>(c.r), static_cast<JSAMPLE>(c.g)};
        case Kind::Rgb:
            return {static_cast<JSAMPLE>(c.r), static_cast<JSAMPLE>(c.g),
                    static_cast<JSAMPLE>(c.b)};
        case Kind::Cmyk:
        case Kind::AdobeCmyk: {
            const int k = 255 - std::max({c.r, c.g, c.b});
            const int light = 255 - k;
            auto ink = [&](int v) { return light == 0 ? 0 : 255 - v * 255 / light; };
            std::vector<JSAMPLE> s{static_cast<JSAMPLE>(ink(c.r)), static_cast<JSAMPLE>(ink(c.g)),
                                   static_cast<JSAMPLE>(ink(c.b)), static_cast<JSAMPLE>(k)};
            if (kind == Kind::AdobeCmyk) {
                for (auto& v : s) v = static_cast<JSAMPLE>(255 - v);
            }
            return s;
        }
    }
    return {};
}

Bytes encode(const EncodeOptions& o) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);

    const bool cmyk = o.kind == Kind::Cmyk || o.kind == Kind::AdobeCmyk;
    const int components = static_cast<int>(samplesFor(o.kind, kColourA).size());
    cinfo.image_width = static_cast<JDIMENSION>(o.width);
    cinfo.image_height = static_cast<JDIMENSION>(o.height);
    cinfo.input_components = components;
    cinfo.in_color_space = o.kind == Kind::Gray         ? JCS_GRAYSCALE
                           : cmyk                       ? JCS_CMYK
                           : o.kind == Kind::TwoChannel ? JCS_UNKNOWN
                                                        : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    if (o.kind == Kind::Cmyk) {
        cinfo.write_Adobe_marker = FALSE;  // a bare CMYK file, not written by Photoshop
    }
    if (o.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);

    const auto a = samplesFor(o.kind, kColourA);
    const auto b = samplesFor(o.kind, kColourB);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(o.width) * components);
    for (int x = 0; x < o.width; ++x) {
        const auto& src = x < kBand ? a : b;
        std::copy(src.begin(), src.end(), row.begin() + x * components);
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

void expectPixel(const RasterImage& img, int x, int y, Rgb want, int tolerance) {
    const std::uint8_t* p = img.pixels.data() + y * img.stride() + x * img.channels;
    if (img.channels == 1) {
        EXPECT_NEAR(p[0], grayOf(want), tolerance) << "at " << x << "," << y;
    } else {
        EXPECT_NEAR(p[0], want.r, tolerance) << "red at " << x << "," << y;
        EXPECT_NEAR(p[1], want.g, tolerance) << "green at " << x << "," << y;
        EXPECT_NEAR(p[2], want.b, tolerance) << "blue at " << x << "," << y;
    }
}

// Whatever a damaged file decodes to, it must be a clean failure or a
// consistent picture the caller can draw without reading out of bounds.
void expectCleanOutcome(const std::optional<RasterImage>& img, const std::string& error, int width,
                        int height) {
    if (!img) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(img->width, width);
    EXPECT_EQ(img->height, height);
    EXPECT_TRUE(img->channels == 1 || img->channels == 3);
    EXPECT_EQ(img->pixels.size(), img->stride() * img->height);
}

// Offset of the first byte after the marker code `second` (0xFF `second`), or npos.
std::size_t findMarker(const Bytes& b, std::uint8_t second, std::size_t from = 0) {
    for (std::size_t i = from; i + 1 < b.size(); ++i) {
        if (b[i] == 0xFF && b[i + 1] == second) return i + 2;
    }
    return std::string::npos;
}

std::size_t findLastMarker(const Bytes& b, std::uint8_t second) {
    for (std::size_t i = b.size() - 1; i-- > 0;) {
        if (b[i] == 0xFF && b[i + 1] == second) return i;
    }
    return std::string::npos;
}

// ---------------------------------------------------------------------------
// Well-formed pictures

struct GoodCase {
    const char* name;
    EncodeOptions options;
    int channels;
};

// By its name: the test's listing and its failures show the case, not the raw
// bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.name; }

class JpegDecodeGood : public testing::TestWithParam<GoodCase> {};

TEST_P(JpegDecodeGood, DecodesSizeLayoutAndColours) {
    const GoodCase& c = GetParam();
    const Bytes file = encode(c.options);
    std::string error;
    const auto img = decodeJpeg(file, &error);
    ASSERT_TRUE(img.has_value()) << error;
    EXPECT_EQ(img->width, c.options.width);
    EXPECT_EQ(img->height, c.options.height);
    EXPECT_EQ(img->channels, c.channels);
    ASSERT_EQ(img->pixels.size(),
              static_cast<std::size_t>(c.options.width) * c.options.height * c.channels);

    // Near the corners of each band, so a wrong stride or swapped rows shows
    // up. Stay two pixels clear of the colour edge: libjpeg's smooth chroma
    // upsampling blends across it.
    const int w = c.options.width, h = c.options.height;
    const int lastA = std::min(w, kBand - 2) - 1;
    for (int y : {0, h - 1}) {
        expectPixel(*img, 0, y, kColourA, 8);
        expectPixel(*img, lastA, y, kColourA, 8);
        if (w > 2 * kBand) {
            expectPixel(*img, 2 * kBand, y, kColourB, 8);
            expectPixel(*img, w - 1, y, kColourB, 8);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, JpegDecodeGood,
    testing::Values(GoodCase{"Gray", {Kind::Gray, 48, 16, false}, 1},
                    GoodCase{"Rgb", {Kind::Rgb, 48, 32, false}, 3},
                    GoodCase{"RgbProgressive", {Kind::Rgb, 48, 32, true}, 3},
                    GoodCase{"GrayProgressive", {Kind::Gray, 48, 16, true}, 1},
                    GoodCase{"RgbOddSize", {Kind::Rgb, 13, 7, false}, 3},
                    GoodCase{"GrayOnePixel", {Kind::Gray, 1, 1, false}, 1},
                    GoodCase{"TallNarrow", {Kind::Rgb, 3, 70, false}, 3},
                    GoodCase{"CmykBare", {Kind::Cmyk, 48, 16, false}, 3},
                    GoodCase{"CmykAdobeInverted", {Kind::AdobeCmyk, 48, 16, false}, 3}),
    [](const testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

TEST(JpegDecode, ErrorArgumentIsOptional) {
    EXPECT_TRUE(decodeJpeg(encode({}), nullptr).has_value());
    const Bytes junk{1, 2, 3};
    EXPECT_FALSE(decodeJpeg(junk, nullptr).has_value());
}

// ---------------------------------------------------------------------------
// Input that is not a JPEG at all

struct BadCase {
    const char* name;
    Bytes bytes;
};

Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(gen());
    return b;
}

TEST(JpegDecode, RejectsNonJpegInputCleanly) {
    const std::vector<BadCase> cases = {
        {"empty", {}},
        {"one byte", {0xFF}},
        {"random 4", randomBytes(4, 1)},
        {"random 64", randomBytes(64, 2)},
        {"random 4096", randomBytes(4096, 3)},
        {"random after SOI",
         [] {
             Bytes b{0xFF, 0xD8};
             const Bytes r = randomBytes(512, 4);
             b.insert(b.end(), r.begin(), r.end());
             return b;
         }()},
        {"PNG signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D',
                           'R',  0,   0,   0,   1,    0,    0,    0,    1, 8, 2, 0,  0,   0}},
        {"GIF header", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"SOI only", {0xFF, 0xD8}},
        {"SOI then EOI", {0xFF, 0xD8, 0xFF, 0xD9}},
        {"all 0xFF", Bytes(300, 0xFF)},
        {"all zero", Bytes(300, 0x00)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(decodeJpeg(c.bytes, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(JpegDecode, RefusesUnsupportedLayouts) {
    // Well-formed files we cannot show: two colour-less channels, and a
    // lossless frame, which this libjpeg does not decode.
    const Bytes twoChannels = encode({Kind::TwoChannel, 16, 16, false});
    Bytes lossless = encode({});
    const std::size_t sof = findMarker(lossless, 0xC0);
    ASSERT_NE(sof, std::string::npos);
    lossless[sof - 1] = 0xC3;

    for (const Bytes* b : std::initializer_list<const Bytes*>{&twoChannels, &lossless}) {
        std::string error;
        EXPECT_FALSE(decodeJpeg(*b, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

// ---------------------------------------------------------------------------
// Damaged JPEGs

const std::vector<EncodeOptions> kDamageSubjects = {
    {Kind::Gray, 24, 16, false},
    {Kind::Rgb, 40, 24, false},
    {Kind::Rgb, 40, 24, true},
    {Kind::AdobeCmyk, 24, 16, false},
};

TEST(JpegDecode, EveryTruncationIsCleanErrorOrFullSizePicture) {
    for (const auto& o : kDamageSubjects) {
        const Bytes file = encode(o);
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(o.kind) << " progressive "
                                        << o.progressive << " size " << file.size());
        for (std::size_t cut = 0; cut < file.size(); ++cut) {
            std::string error;
            const auto img = decodeJpeg(std::span(file.data(), cut), &error);
            SCOPED_TRACE(cut);
            expectCleanOutcome(img, error, o.width, o.height);
        }
    }
}

TEST(JpegDecode, TruncatedScanDataStillGivesPicture) {
    // A browser shows the part of a picture that arrived; the decoder must
    // deliver the full-size picture rather than fail.
    const Bytes file = encode({Kind::Rgb, 64, 64, false});
    const std::size_t sos = findMarker(file, 0xDA);
    ASSERT_NE(sos, std::string::npos);

    const Bytes noEoi(file.begin(), file.end() - 2);
    const auto full = decodeJpeg(file);
    const auto withoutEoi = decodeJpeg(noEoi);
    ASSERT_TRUE(full && withoutEoi);
    EXPECT_EQ(full->pixels, withoutEoi->pixels);

    const Bytes half(file.begin(), file.begin() + static_cast<long>(sos + (file.size() - sos) / 2));
    std::string error;
    const auto partial = decodeJpeg(half, &error);
    ASSERT_TRUE(partial.has_value()) << error;
    EXPECT_EQ(partial->width, 64);
    EXPECT_EQ(partial->height, 64);
    expectPixel(*partial, 0, 0, kColourA, 8);  // the first rows did arrive
}

TEST(JpegDecode, CorruptBytesNeverCrash) {
    for (const auto& o : kDamageSubjects) {
        const Bytes file = encode(o);
        for (std::size_t i = 0; i < file.size(); ++i) {
            for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
                Bytes damaged = file;
                damaged[i] ^= flip;
                std::string error;
                const auto img = decodeJpeg(damaged, &error);
                if (img) {
                    // A corrupt size field may legitimately change the picture size.
                    EXPECT_EQ(img->pixels.size(), img->stride() * img->height) << "byte " << i;
                } else {
                    EXPECT_FALSE(error.empty()) << "byte " << i;
                }
            }
        }
    }
}

TEST(JpegDecode, WarningsStayOffStderr) {
    const Bytes file = encode({});
    const Bytes cut(file.begin(), file.end() - file.size() / 3);
    testing::internal::CaptureStderr();
    (void)decodeJpeg(cut);
    (void)decodeJpeg(randomBytes(100, 9));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// ---------------------------------------------------------------------------
// Forged sizes

struct SizeCase {
    int width;
    int height;
    Kind kind;
    bool accepted;
};

TEST(JpegDecode, HeaderSizeLimits) {
    // Only the frame header is rewritten; the scan data is for 8x8, so
    // accepted pictures decode as truncated ones.
    const std::vector<SizeCase> cases = {
        {60000, 60000, Kind::Rgb, false},
        {65535, 65535, Kind::Gray, false},
        {kMaxJpegSide + 1, 8, Kind::Gray, false},
        {8, kMaxJpegSide + 1, Kind::Gray, false},
        {kMaxJpegSide, 8, Kind::Gray, true},
        {8, kMaxJpegSide, Kind::Rgb, true},
        // Each side within limits, but the pixel buffer would be 768 MiB.
        {kMaxJpegSide, kMaxJpegSide, Kind::Rgb, false},
        {8, 0, Kind::Gray, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Bytes file = encode({c.kind, 8, 8, false});
        const std::size_t sof = findMarker(file, 0xC0);
        ASSERT_NE(sof, std::string::npos);
        // SOF layout after the marker: length(2) precision(1) height(2) width(2).
        file[sof + 3] = static_cast<std::uint8_t>(c.height >> 8);
        file[sof + 4] = static_cast<std::uint8_t>(c.height & 0xFF);
        file[sof + 5] = static_cast<std::uint8_t>(c.width >> 8);
        file[sof + 6] = static_cast<std::uint8_t>(c.width & 0xFF);

        std::string error;
        const auto img = decodeJpeg(file, &error);
        ASSERT_EQ(img.has_value(), c.accepted) << error;
        if (img) {
            EXPECT_EQ(img->width, c.width);
            EXPECT_EQ(img->height, c.height);
            EXPECT_EQ(img->pixels.size(), img->stride() * img->height);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(JpegDecode, ScanCountLimit) {
    // Repeating the last refinement scan is tolerated by libjpeg (with a
    // warning) and costs a full pass each time: a cheap way to stall a decoder.
    const Bytes file = encode({Kind::Gray, 16, 16, true});
    const std::size_t lastScan = findLastMarker(file, 0xDA);
    const std::size_t eoi = file.size() - 2;
    ASSERT_NE(lastScan, std::string::npos);
    const Bytes scan(file.begin() + static_cast<long>(lastScan),
                     file.begin() + static_cast<long>(eoi));

    auto withExtraScans = [&](int extra) {
        Bytes b(file.begin(), file.begin() + static_cast<long>(eoi));
        for (int i = 0; i < extra; ++i) b.insert(b.end(), scan.begin(), scan.end());
        b.push_back(0xFF);
        b.push_back(0xD9);
        return b;
    };

    std::string error;
    EXPECT_TRUE(decodeJpeg(withExtraScans(20), &error).has_value()) << error;
    EXPECT_FALSE(decodeJpeg(withExtraScans(kMaxJpegScans + 10), &error).has_value());
    EXPECT_NE(error.find("scans"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------
// Files

class JpegFileTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ =
            std::filesystem::path(testing::TempDir()) / ("jpeg_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const Bytes& bytes) {
        const auto path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::filesystem::path dir_;
};

TEST_F(JpegFileTest, LoadsSameAsMemoryDecode) {
    const Bytes file = encode({Kind::Rgb, 32, 16, false});
    std::string error;
    const auto fromFile = loadJpegFile(write("ok.jpg", file), &error);
    ASSERT_TRUE(fromFile.has_value()) << error;
    const auto fromMemory = decodeJpeg(file);
    ASSERT_TRUE(fromMemory.has_value());
    EXPECT_EQ(fromFile->pixels, fromMemory->pixels);
}

TEST_F(JpegFileTest, BadFilesFailWithMessageNamingThePath) {
    const Bytes good = encode({});
    const std::vector<std::string> paths = {
        (dir_ / "missing.jpg").string(),
        dir_.string(),  // a directory
        write("empty.jpg", {}),
        write("text.jpg", {'h', 'e', 'l', 'l', 'o'}),
        write("header-only.jpg", Bytes(good.begin(), good.begin() + 20)),
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(loadJpegFile(path, &error).has_value());
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tp
