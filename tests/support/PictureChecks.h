// Pixel counts for picture tests of headless screenshots. Header-only.
#pragma once

#include <cmath>
#include <span>

#include <gtest/gtest.h>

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

// Pixels of the colour (within 3 of 255 a channel) in the rectangle.
inline int colour_pixels_in(const Image& img, int x0, int y0, int w, int h, Color c) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            Color p = img.get_pixel(x, y);
            n += std::abs(p.r - c.r) * 255 <= 3 && std::abs(p.g - c.g) * 255 <= 3 && std::abs(p.b - c.b) * 255 <= 3;
        }
    return n;
}

// The same in the 9 x 9 square around a point.
inline int colour_pixels(const Image& img, Vector2 at, Color c) {
    return colour_pixels_in(img, int(at.x) - 4, int(at.y) - 4, 9, 9, c);
}

// A colour given in 0..255 channels.
inline Color rgb(int r, int g, int b) { return Color(r / 255.0, g / 255.0, b / 255.0); }

// A colour looked for around a point of a picture: shown there, or absent.
struct ColourProbe {
    const char* what;
    Vector2 at;
    Color colour;
    bool shown;
};

// Each shown probe has more than `min_shown` pixels of its colour, each absent one none.
inline void expect_probes(const Image& img, std::span<const ColourProbe> probes, int min_shown) {
    for (const ColourProbe& p : probes) {
        const int n = colour_pixels(img, p.at, p.colour);
        if (p.shown) EXPECT_GT(n, min_shown) << p.what;
        else EXPECT_EQ(n, 0) << p.what;
    }
}

}  // namespace mx::test
