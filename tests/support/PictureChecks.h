// Pixel counts for picture tests of headless screenshots. Header-only.
#pragma once

#include "engine/render/Image.h"

namespace mx::test {

// Pixels of the rectangle whose red, green and blue are all above 0.7 (text and lines).
inline int light_pixels(const Image& img, int x0, int y0, int w, int h) {
    int k = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            Color p = img.get_pixel(x, y);
            if (p.r > 0.7 && p.g > 0.7 && p.b > 0.7) ++k;
        }
    return k;
}

}  // namespace mx::test
