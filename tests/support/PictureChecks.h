// Pixel counts for picture tests of headless screenshots, and a headless run of the program
// that saves one. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/TestEnv.h"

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

// A colour expected around a point of a picture (more than `min_pixels` of it), or its absence.
struct ColourProbe {
    const char* what;
    Vector2 at;
    Color colour;
    bool shown;
};

inline void expect_probes(const Image& img, std::initializer_list<ColourProbe> probes, int min_pixels) {
    for (const ColourProbe& p : probes) {
        const int n = colour_pixels(img, p.at, p.colour);
        if (p.shown) EXPECT_GT(n, min_pixels) << p.what;
        else EXPECT_EQ(n, 0) << p.what;
    }
}

// Runs the program headless on a scene for some frames in a throw-away project and loads the
// picture of the last frame; null (with the run's output reported) when none was saved.
inline Ref<Image> run_program_screenshot(const std::string& scene, int frames) {
    static const std::string project = make_temp_project();
    const std::string shot = make_temp_dir("shot") + "/shot.png";
    int code = -1;
    std::string out = run_command(MOTORIX_BINARY_DIR "/motorix --headless --frames " + std::to_string(frames) +
                                      " --scene " + scene + " --res-dir " + project + " --user-dir " +
                                      make_temp_dir("user") + " --screenshot " + shot,
                                  &code);
    EXPECT_EQ(code, 0) << out;
    Ref<Image> img = Image::load_from_file(shot);
    EXPECT_TRUE(img) << out;
    return img;
}

}  // namespace mx::test
