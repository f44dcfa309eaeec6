// The headless renderer's own fills for axis-aligned flat quads (line feathers, opaque
// rectangles) give the pixels SDL's triangles give for the same quads, and its own tinted
// copies of textures (text) the very pixels SDL's copies give.
#include <gtest/gtest.h>

#include <random>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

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

TEST(RendererFlatQuads, AWideRectangleBlendsAsItsColumnsDo) {
    // Over a shaded band (pixels of every shade), one translucent rectangle and the same
    // rectangle one pixel column at a time give the very same pixels.
    auto draw_rect = [](bool by_columns) {
        auto r = Renderer::create_headless(40, 24);
        r->begin_frame(Color(0.3, 0.3, 0.3));
        std::vector<CanvasVertex> v = {vert(0, 0, 250, 10, 90, 40), vert(40, 0, 10, 240, 200, 250),
                                       vert(40, 24, 10, 240, 200, 250), vert(0, 24, 250, 10, 90, 40)};
        for (int x0 = 3; x0 < 34; x0 += by_columns ? 1 : 31) {
            const float x1 = by_columns ? float(x0 + 1) : 34.0f;
            v.insert(v.end(), {vert(float(x0), 4, 200, 60, 30, 140), vert(x1, 4, 200, 60, 30, 140),
                               vert(x1, 19, 200, 60, 30, 140), vert(float(x0), 19, 200, 60, 30, 140)});
        }
        std::vector<int> idx;
        for (int q = 0; q + 4 <= int(v.size()); q += 4) idx.insert(idx.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
        r->draw_triangles(nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
        r->end_frame();
        return r->read_pixels();
    };
    Ref<Image> whole = draw_rect(false), columns = draw_rect(true);
    ASSERT_TRUE(whole && columns);
    int differing = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) differing += whole->get_pixel_rgba32(x, y) != columns->get_pixel_rgba32(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_NE(whole->get_pixel_rgba32(10, 10), whole->get_pixel_rgba32(10, 2));
}

CanvasVertex tex_vert(float x, float y, float u, float v, const uint8_t c[4]) {
    CanvasVertex out = vert(x, y, c[0], c[1], c[2], c[3]);
    out.u = u;
    out.v = v;
    return out;
}

TEST(RendererTintedCopies, MatchSdlBlendingExactly) {
    // A 16 x 16 texture of every kind of texel: transparent, opaque, and random in between.
    std::mt19937 rng(7);
    auto img = Image::create_image(16, 16, Image::FORMAT_RGBA8);
    for (int i = 0; i < 16 * 16; ++i) {
        uint8_t* p = img->ptrw() + i * 4;
        for (int k = 0; k < 4; ++k) p[k] = uint8_t(rng());
        if (i % 5 == 0) p[3] = 0;
        if (i % 7 == 0) p[3] = 255;
    }
    Ref<ImageTexture> tex = ImageTexture::from_image(img, 0);
    // A font's texels: white, of any alpha, a few of another colour.
    auto glyphs = Image::create_image(16, 16, Image::FORMAT_RGBA8);
    for (int i = 0; i < 16 * 16; ++i) {
        uint8_t* p = glyphs->ptrw() + i * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : uint8_t(rng());
        if (i % 37 == 0) p[1] = 90;
    }
    Ref<ImageTexture> font = ImageTexture::from_image(glyphs, 0);
    struct Case {
        const char* what;
        float x, y, w, h, u, v;  // where on the frame, and the texel at the top left
        uint8_t tint[4];
        bool clip;
        bool white = false;
    };
    const Case cases[] = {
        {"grey text colour", 3, 2, 16, 16, 0, 0, {206, 206, 206, 255}, false},
        {"translucent tint over a translucent band", 10, 5, 12, 9, 2, 4, {250, 30, 90, 140}, false},
        {"alpha tint only", 20, 1, 16, 16, 0, 0, {255, 255, 255, 90}, false},
        {"part of the texture", 7, 17, 5, 6, 9, 3, {10, 200, 120, 255}, false},
        {"off the frame's left and bottom", -6, 14, 16, 16, 0, 0, {120, 120, 255, 200}, false},
        {"off the frame's right and top", 30, -5, 16, 16, 0, 0, {200, 200, 60, 255}, false},
        {"within a clip rectangle", 4, 3, 16, 16, 0, 0, {206, 206, 206, 255}, true},
        {"untinted (SDL's plain copy)", 12, 4, 16, 16, 0, 0, {255, 255, 255, 255}, false},
        {"at a fraction of a pixel (SDL's)", 5.5f, 3.25f, 16, 16, 0, 0, {206, 206, 206, 255}, false},
        {"font texels in grey", 3, 2, 16, 16, 0, 0, {206, 206, 206, 255}, false, true},
        {"font texels, translucent tint, odd width", 9, 4, 15, 13, 1, 2, {60, 220, 90, 170}, false, true},
        {"font texels clipped", 2, 1, 16, 16, 0, 0, {206, 206, 206, 255}, true, true},
    };
    for (const Case& c : cases) {
        auto draw_case = [&](bool sdl_order) {
            auto r = Renderer::create_headless(40, 24);
            r->begin_frame(Color(0.3, 0.5, 0.2));
            // A translucent band under the copy: the copy blends over what is drawn before it.
            std::vector<CanvasVertex> band = {vert(0, 6, 230, 40, 40, 120), vert(40, 6, 230, 40, 40, 120),
                                              vert(40, 16, 230, 40, 40, 120), vert(0, 16, 230, 40, 40, 120)};
            const int band_idx[6] = {0, 1, 2, 0, 2, 3};
            r->draw_triangles(nullptr, band.data(), 4, band_idx, 6);
            const Rect2 clip(6, 5, 9, 11);
            if (c.clip) r->set_clip_rect(&clip);
            const float u0 = c.u / 16, v0 = c.v / 16, u1 = (c.u + c.w) / 16, v1 = (c.v + c.h) / 16;
            std::vector<CanvasVertex> q = {tex_vert(c.x, c.y, u0, v0, c.tint), tex_vert(c.x + c.w, c.y, u1, v0, c.tint),
                                           tex_vert(c.x + c.w, c.y + c.h, u1, v1, c.tint),
                                           tex_vert(c.x, c.y + c.h, u0, v1, c.tint)};
            // SDL takes the quad in the other order of its triangles.
            const int own_idx[6] = {0, 1, 2, 0, 2, 3}, sdl_idx[6] = {0, 1, 2, 2, 3, 0};
            r->draw_triangles(c.white ? font.get() : tex.get(), q.data(), 4, sdl_order ? sdl_idx : own_idx, 6);
            r->set_clip_rect(nullptr);
            r->end_frame();
            return r->read_pixels();
        };
        Ref<Image> own = draw_case(false), sdl = draw_case(true);
        ASSERT_TRUE(own && sdl) << c.what;
        int differing = 0, painted = 0;
        const Ref<Image> bare = [&] {
            auto r = Renderer::create_headless(40, 24);
            r->begin_frame(Color(0.3, 0.5, 0.2));
            r->end_frame();
            return r->read_pixels();
        }();
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) {
                if (own->get_pixel_rgba32(x, y) != sdl->get_pixel_rgba32(x, y)) ++differing;
                if ((y < 6 || y >= 16) && sdl->get_pixel_rgba32(x, y) != bare->get_pixel_rgba32(x, y)) ++painted;
            }
        EXPECT_EQ(differing, 0) << c.what;
        if (!c.clip) {
            EXPECT_GT(painted, 10) << c.what;
        }
    }
}

}  // namespace
}  // namespace mx
