/*
 * Turns the pictures built into the executable into RGBA pixbufs and keeps each one for the rest
 * of the run, so every name is decoded at most once. artwork() is the only entry point to the
 * pixbuf cache. paintStretched() builds a second cache on top of it, holding one cairo surface per
 * name, and scales the context so the picture fills the requested rectangle.
 */
#include "platform/Artwork.h"

#include <gdk/gdk.h>

#include <map>
#include <span>

#include "platform/EmbeddedFiles.h"
#include "platform/JpegImage.h"

namespace tp {

namespace {

const EmbeddedFile* findEmbedded(const std::string& name) {
    // A linear search through a table whose end is marked by an entry with a null name.
    for (const EmbeddedFile* f = kEmbeddedArtwork; f->name; ++f)
        if (name == f->name) return f;
    return nullptr;
}

std::optional<RasterImage> decodeEmbedded(const std::string& name) {
    const EmbeddedFile* file = findEmbedded(name);
    if (!file) return std::nullopt;
    return decodeJpeg(std::span<const std::uint8_t>(file->data, file->size));
}

Glib::RefPtr<Gdk::Pixbuf> transparentDot() {
    auto p = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 1, 1);
    p->fill(0);
    return p;
}

Glib::RefPtr<Gdk::Pixbuf> load(const std::string& name) {
    auto picture = decodeEmbedded(name);
    if (!picture) return transparentDot();
    auto mask = decodeEmbedded(name + "-mask");
    // A name that starts with "centro" and has no mask of its own borrows the shared
    // "centro-mask".
    if (!mask && name.rfind("centro", 0) == 0) mask = decodeEmbedded("centro-mask");
    // A mask of a different size is ignored, and the picture stays fully opaque.
    const bool useMask = mask && mask->width == picture->width && mask->height == picture->height;

    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, picture->width, picture->height);
    guint8* out = pixbuf->get_pixels();
    const int outStride = pixbuf->get_rowstride();
    for (int y = 0; y < picture->height; ++y) {
        guint8* row = out + static_cast<std::ptrdiff_t>(y) * outStride;
        for (int x = 0; x < picture->width; ++x) {
            const std::uint8_t* px = &picture->pixels[y * picture->stride() + x * picture->channels];
            row[x * 4 + 0] = px[0];
            // A one-channel (gray) picture repeats its single value into red, green and blue.
            row[x * 4 + 1] = picture->channels == 3 ? px[1] : px[0];
            row[x * 4 + 2] = picture->channels == 3 ? px[2] : px[0];
            // Alpha comes from the mask's first channel, or 255 when there is no mask.
            row[x * 4 + 3] = useMask ? mask->pixels[y * mask->stride() + x * mask->channels] : 255;
        }
    }
    return pixbuf;
}

}  // namespace

Glib::RefPtr<Gdk::Pixbuf> artwork(const std::string& name) {
    static std::map<std::string, Glib::RefPtr<Gdk::Pixbuf>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, load(name)).first;
    return it->second;
}

}  // namespace tp

namespace tp {

void paintStretched(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& name, double width,
                    double height) {
    static std::map<std::string, Cairo::RefPtr<Cairo::Surface>> surfaces;
    auto it = surfaces.find(name);
    if (it == surfaces.end()) {
        // Scale 1 and no window; the Cairo::Surface below takes ownership of the raw surface.
        cairo_surface_t* raw = gdk_cairo_surface_create_from_pixbuf(artwork(name)->gobj(), 1, nullptr);
        it = surfaces.emplace(name, Cairo::RefPtr<Cairo::Surface>(new Cairo::Surface(raw, true))).first;
    }
    auto picture = artwork(name);
    cr->save();
    // For example, a 200x100 picture painted into 400x50 is scaled by 2 across and 0.5 down.
    cr->scale(width / picture->get_width(), height / picture->get_height());
    cr->set_source(it->second, 0, 0);
    cr->paint();
    cr->restore();
}

}  // namespace tp
