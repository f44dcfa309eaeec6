// The headless renderer's own fills for axis-aligned flat quads (line feathers, opaque
// rectangles) give the pixels SDL's triangles give for the same quads.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"

namespace mx {
namespace {

CanvasVertex vert(float x, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    CanvasVertex v;
    v.x = x;
    v.y = y;
    v.r = r;
    v.g = g;
    v.b = b;
    v.a = a;
    return v;
}

// Draws the quads on a grey frame; `sdl_order` lists each quad's triangles in an order the
// renderer's own fill does not take, so SDL shades them.
Ref<Image> draw(const std::vector<CanvasVertex>& v, bool sdl_order) {
    auto r = Renderer::create_headless(40, 24);
    r->begin_frame(Color(0.3, 0.3, 0.3));
    std::vector<int> idx;
    for (int q = 0; q + 4 <= int(v.size()); q += 4) {
        if (sdl_order) idx.insert(idx.end(), {q, q + 1, q + 2, q + 2, q + 3, q});
        else idx.insert(idx.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
    }
    r->draw_triangles(nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
    r->end_frame();
    return r->read_pixels();
}

TEST(RendererFlatQuads, MatchSdlShading) {
    const uint8_t G = 206;
    struct Case {
        const char* what;
        std::vector<CanvasVertex> quads;
    };
    const Case cases[] = {
        // A thin horizontal line with its feathers (as the canvas makes an antialiased stroke).
        {"horizontal feathered line",
         {vert(2, 9.75f, G, G, G, 255), vert(30, 9.75f, G, G, G, 255), vert(30, 10.25f, G, G, G, 255),
          vert(2, 10.25f, G, G, G, 255), vert(2, 8.75f, G, G, G, 0), vert(30, 8.75f, G, G, G, 0),
          vert(30, 9.75f, G, G, G, 255), vert(2, 9.75f, G, G, G, 255), vert(2, 10.25f, G, G, G, 255),
          vert(30, 10.25f, G, G, G, 255), vert(30, 11.25f, G, G, G, 0), vert(2, 11.25f, G, G, G, 0)}},
        // A vertical gradient several pixels wide, at fractional edges.
        {"vertical shaded band",
         {vert(5.3f, 1, 200, 40, 10, 30), vert(5.3f, 20, 200, 40, 10, 30), vert(17.6f, 20, 10, 90, 250, 220),
          vert(17.6f, 1, 10, 90, 250, 220)}},
        // A thin vertical line with its feathers.
        {"vertical feathered line",
         {vert(9.75f, 2, G, G, G, 255), vert(9.75f, 20, G, G, G, 255), vert(10.25f, 20, G, G, G, 255),
          vert(10.25f, 2, G, G, G, 255), vert(8.75f, 2, G, G, G, 0), vert(8.75f, 20, G, G, G, 0),
          vert(9.75f, 20, G, G, G, 255), vert(9.75f, 2, G, G, G, 255), vert(10.25f, 2, G, G, G, 255),
          vert(10.25f, 20, G, G, G, 255), vert(11.25f, 20, G, G, G, 0), vert(11.25f, 2, G, G, G, 0)}},
        // Translucent rectangles at fractional edges, below and above a turned quad SDL
        // draws itself: the order of blending stays.
        {"translucent rectangles around a turned quad",
         {vert(2.6f, 3.2f, 250, 20, 20, 100), vert(25.4f, 3.2f, 250, 20, 20, 100), vert(25.4f, 18.7f, 250, 20, 20, 100),
          vert(2.6f, 18.7f, 250, 20, 20, 100), vert(12, 2, 20, 250, 20, 180), vert(30, 10, 20, 250, 20, 180),
          vert(20, 22, 20, 250, 20, 180), vert(4, 12, 20, 250, 20, 180), vert(10.3f, 6.5f, 30, 30, 240, 77),
          vert(38.2f, 6.5f, 30, 30, 240, 77), vert(38.2f, 14.1f, 30, 30, 240, 77), vert(10.3f, 14.1f, 30, 30, 240, 77)}},
        // An opaque rectangle on whole pixels over a translucent one.
        {"opaque over translucent",
         {vert(1, 1, 0, 0, 255, 128), vert(20, 1, 0, 0, 255, 128), vert(20, 15, 0, 0, 255, 128),
          vert(1, 15, 0, 0, 255, 128), vert(8, 4, 80, 160, 60, 255), vert(36, 4, 80, 160, 60, 255),
          vert(36, 22, 80, 160, 60, 255), vert(8, 22, 80, 160, 60, 255)}},
    };
    for (const Case& c : cases) {
        Ref<Image> own = draw(c.quads, false), sdl = draw(c.quads, true);
        ASSERT_TRUE(own && sdl) << c.what;
        int worst = 0, painted = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint32_t a = own->get_pixel_rgba32(x, y), b = sdl->get_pixel_rgba32(x, y);
                if (b != sdl->get_pixel_rgba32(39, 23)) ++painted;
                for (int s = 8; s < 32; s += 8)
                    worst = std::max(worst, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
            }
        EXPECT_GT(painted, 20) << c.what;
        EXPECT_LE(worst, 2) << c.what;
    }
}

}  // namespace
}  // namespace mx
