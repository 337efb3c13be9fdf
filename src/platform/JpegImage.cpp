#include "platform/JpegImage.h"

// clang-format off
#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string_view>
#include <system_error>

namespace tp {
namespace {

static_assert(sizeof(unsigned long) >= sizeof(std::size_t),
              "jpeg_mem_src takes the size as unsigned long");

// libjpeg reports fatal errors by calling error_exit, which by default prints
// and exits the process. We leave libjpeg with longjmp instead. libjpeg is C,
// so an exception thrown from the callback would have to unwind C frames; a
// longjmp is what libjpeg itself is designed for.
//
// To keep the longjmp well defined in C++, everything that can be jumped over
// or that lives in a function calling setjmp is trivially destructible: the
// state is one plain struct (DecodeJob) owned by the caller, and the two
// functions that call setjmp (readHeader, readPixels) have no locals that
// matter after the jump. The pixel vector is allocated by ordinary C++ code
// between those two calls and only handed to readPixels as a raw pointer.
struct ErrorManager {
    jpeg_error_mgr pub;  // must stay first: libjpeg hands us &pub
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct DecodeJob {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
    bool invertedCmyk;
    int outChannels;  // channels of the picture we hand out (1 or 3)
};

void failWith(j_common_ptr cinfo, const char* text) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "%s", text);
    std::longjmp(err->jump, 1);
}

void onFatalError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Corrupt-data warnings are normal on the web; libjpeg would print them on stderr.
void onMessage(j_common_ptr) {}

void onProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
        failWith(cinfo, "too many scans in progressive JPEG");
    }
}

// Reads the header and settles the output format. Returns false with
// job->err.message set on failure.
bool readHeader(DecodeJob* job, const std::uint8_t* data, std::size_t size) {
    if (setjmp(job->err.jump) != 0) {
        return false;
    }
    jpeg_decompress_struct* cinfo = &job->cinfo;
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = static_cast<long>(kMaxJpegWorkingBytes);
    job->progress.progress_monitor = onProgress;
    cinfo->progress = &job->progress;

    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);

    switch (cinfo->jpeg_color_space) {
        case JCS_GRAYSCALE:
            cinfo->out_color_space = JCS_GRAYSCALE;
            job->outChannels = 1;
            break;
        case JCS_YCbCr:
        case JCS_RGB:
            cinfo->out_color_space = JCS_RGB;
            job->outChannels = 3;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            // libjpeg only turns YCCK into CMYK; the step to RGB is ours.
            cinfo->out_color_space = JCS_CMYK;
            job->outChannels = 3;
            // Photoshop, the main source of CMYK JPEGs, stores the values
            // inverted and marks such files with an Adobe APP14 marker.
            job->invertedCmyk = cinfo->saw_Adobe_marker != 0;
            break;
        default:
            failWith(reinterpret_cast<j_common_ptr>(cinfo), "unsupported JPEG colour space");
    }
    jpeg_calc_output_dimensions(cinfo);
    return true;
}

// Converts one row of CMYK samples to RGB. Without colour management the
// usual approximation is good enough for pictures on web pages.
void cmykRowToRgb(const JSAMPLE* in, std::uint8_t* out, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        unsigned c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Now each value is "how much light gets through" (255 = none of the ink).
        out[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
        out[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        out[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
    }
}

// Decodes all rows into `out` (height * stride bytes).
bool readPixels(DecodeJob* job, std::uint8_t* out, std::size_t stride) {
    if (setjmp(job->err.jump) != 0) {
        return false;
    }
    jpeg_decompress_struct* cinfo = &job->cinfo;
    jpeg_start_decompress(cinfo);

    const bool cmyk = cinfo->out_color_space == JCS_CMYK;
    if (cmyk ? cinfo->output_components != 4 : cinfo->output_components != job->outChannels) {
        failWith(reinterpret_cast<j_common_ptr>(cinfo), "unexpected JPEG component count");
    }
    // CMYK rows need a scratch row; taking it from libjpeg's pool means it is
    // released by jpeg_destroy_decompress even when we leave by longjmp.
    JSAMPARRAY scratch = cmyk ? (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                            JPOOL_IMAGE, cinfo->output_width * 4, 1)
                              : nullptr;

    while (cinfo->output_scanline < cinfo->output_height) {
        std::uint8_t* dest = out + static_cast<std::size_t>(cinfo->output_scanline) * stride;
        JSAMPROW row = cmyk ? scratch[0] : dest;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            // Only a suspending data source returns no rows; ours never does,
            // but looping forever would be the worst possible outcome.
            failWith(reinterpret_cast<j_common_ptr>(cinfo), "JPEG decoder stalled");
        }
        if (cmyk) {
            cmykRowToRgb(scratch[0], dest, cinfo->output_width, job->invertedCmyk);
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

void setError(std::string* error, std::string_view text) {
    if (error != nullptr) {
        *error = text;
    }
}

// Releases the libjpeg object on every exit path of decodeJpeg. Destroying is
// safe in any state: the job starts zeroed, so an object that was never fully
// created has no memory manager and destroy does nothing.
class JobGuard {
  public:
    explicit JobGuard(DecodeJob* job) : job_(job) {}
    ~JobGuard() { jpeg_destroy_decompress(&job_->cinfo); }
    JobGuard(const JobGuard&) = delete;
    JobGuard& operator=(const JobGuard&) = delete;

  private:
    DecodeJob* job_;
};

}  // namespace

std::optional<RasterImage> decodeJpeg(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.empty()) {
        setError(error, "empty JPEG data");
        return std::nullopt;
    }

    DecodeJob job;
    std::memset(&job, 0, sizeof job);
    job.cinfo.err = jpeg_std_error(&job.err.pub);
    job.err.pub.error_exit = onFatalError;
    job.err.pub.output_message = onMessage;
    JobGuard guard(&job);

    if (!readHeader(&job, bytes.data(), bytes.size())) {
        setError(error, job.err.message);
        return std::nullopt;
    }

    const JDIMENSION width = job.cinfo.output_width;
    const JDIMENSION height = job.cinfo.output_height;
    if (width == 0 || height == 0) {
        setError(error, "JPEG has no pixels");
        return std::nullopt;
    }
    if (width > static_cast<JDIMENSION>(kMaxJpegSide) ||
        height > static_cast<JDIMENSION>(kMaxJpegSide)) {
        setError(error, "JPEG dimensions too large");
        return std::nullopt;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * job.outChannels;
    if (stride * height > kMaxJpegOutputBytes) {
        setError(error, "JPEG too large to decode");
        return std::nullopt;
    }

    RasterImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.channels = job.outChannels;
    try {
        image.pixels.resize(stride * height);
    } catch (const std::bad_alloc&) {
        setError(error, "out of memory decoding JPEG");
        return std::nullopt;
    }

    if (!readPixels(&job, image.pixels.data(), stride)) {
        setError(error, job.err.message);
        return std::nullopt;
    }
    return image;
}

std::optional<RasterImage> loadJpegFile(const std::string& path, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        setError(error, ("cannot open " + path));
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        setError(error, (path + " is not a regular file"));
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        setError(error, ("cannot read " + path));
        return std::nullopt;
    }
    if (size > kMaxJpegFileBytes) {
        setError(error, (path + " is too large for a JPEG"));
        return std::nullopt;
    }

    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        setError(error, "out of memory reading JPEG");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        setError(error, ("cannot open " + path));
        return std::nullopt;
    }
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::size_t>(in.gcount()) != bytes.size()) {
        // The file shrank between the size query and the read; decode what we got.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }

    std::string reason;
    auto image = decodeJpeg(bytes, &reason);
    if (!image) {
        setError(error, (path + ": " + reason));
    }
    return image;
}

}  // namespace tp
