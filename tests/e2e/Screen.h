#pragma once

#include <gdk/gdk.h>

#include <cstdint>
#include <string>

namespace tp::test {

// A screenshot of the whole X screen, for checking what the user would see.
class Screenshot {
public:
    Screenshot();
    ~Screenshot();
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    int width() const;
    int height() const;
    std::uint32_t rgb(int x, int y) const;  // 0xRRGGBB
    void save(const std::string& pngPath) const;

    // The smallest rectangle that holds every pixel of exactly this colour.
    struct Box {
        int left = 0, top = 0, right = -1, bottom = -1;
        long pixels = 0;
        int width() const { return right - left + 1; }
        int height() const { return bottom - top + 1; }
    };
    Box find(std::uint32_t colour) const;

private:
    GdkPixbuf* pixbuf_ = nullptr;
};

}  // namespace tp::test
