/*
 * Takes one capture of the whole root window when constructed and answers pixel and colour-box
 * queries on that frozen copy. A failed capture leaves pixbuf_ null, so width and height are 0 and
 * find scans nothing.
 */
#include "Screen.h"

namespace tp::test {

Screenshot::Screenshot() {
    GdkWindow* root = gdk_get_default_root_window();
    pixbuf_ = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root),
                                         gdk_window_get_height(root));
}

Screenshot::~Screenshot() {
    if (pixbuf_) g_object_unref(pixbuf_);
}

int Screenshot::width() const { return pixbuf_ ? gdk_pixbuf_get_width(pixbuf_) : 0; }
int Screenshot::height() const { return pixbuf_ ? gdk_pixbuf_get_height(pixbuf_) : 0; }

std::uint32_t Screenshot::rgb(int x, int y) const {
    // The row stride includes any padding at the end of each row: pixel (2, 1) with a stride of
    // 400 and 3 channels starts at byte 406.
    const guchar* p = gdk_pixbuf_get_pixels(pixbuf_) + y * gdk_pixbuf_get_rowstride(pixbuf_) +
                      x * gdk_pixbuf_get_n_channels(pixbuf_);
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

void Screenshot::save(const std::string& path) const {
    if (pixbuf_) gdk_pixbuf_save(pixbuf_, path.c_str(), "png", nullptr, nullptr);
}

Screenshot::Box Screenshot::find(std::uint32_t colour) const {
    // Starts inverted, so the first match sets every edge; with no match the box keeps pixels 0
    // and right -1.
    Box b{width(), height(), -1, -1, 0};
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (rgb(x, y) == colour) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
                ++b.pixels;
            }
    return b;
}

}  // namespace tp::test
