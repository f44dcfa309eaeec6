// The SDL2 back ends: a window with an accelerated (else software) renderer, and headless
// drawing through the software renderer into an off-screen surface.
#include "engine/render/Renderer.h"

#include <SDL.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

namespace mx {

namespace {

std::vector<Renderer*>& live_renderers() {
    static std::vector<Renderer*> list;
    return list;
}

std::vector<std::pair<int, Renderer::EventListener>>& event_listeners() {
    static std::vector<std::pair<int, Renderer::EventListener>> l;
    return l;
}

// x * a / 255 cut to a whole number, for the bytes 0 and 2 of `lanes` (its 0x00ff00ff part)
// at once, a up to 255.
inline uint32_t mul_lanes(uint32_t lanes, uint32_t a) {
    const uint32_t v = lanes * a + 0x00010001u;
    return ((v + ((v >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// An ARGB pixel blended under a premultiplied one whose alpha leaves `inva` of it: each
// channel kept at dst * inva / 255 (cut) plus the premultiplied colour.
inline uint32_t blend_under(uint32_t premultiplied, uint32_t dst, uint32_t inva) {
    return premultiplied + (mul_lanes(dst & 0x00ff00ffu, inva) | mul_lanes((dst >> 8) & 0x00ff00ffu, inva) << 8);
}

#ifdef __SSE2__
// blend_under for four pixels: `inva_lo` and `inva_hi` hold each pixel's inva in the 16-bit
// lanes of its four channels (pixels 0, 1 and pixels 2, 3).
inline void blend_under4(uint32_t* at, __m128i premultiplied, __m128i inva_lo, __m128i inva_hi) {
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    auto scale = [&](__m128i d16, __m128i a16) {
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(d16, a16), one);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    const __m128i lo = scale(_mm_unpacklo_epi8(dst, zero), inva_lo);
    const __m128i hi = scale(_mm_unpackhi_epi8(dst, zero), inva_hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi8(_mm_packus_epi16(lo, hi), premultiplied));
}
#endif

class SdlRenderer final : public Renderer {
public:
    ~SdlRenderer() override {
        for (auto& [tex, e] : textures_) SDL_DestroyTexture(e.texture);
        textures_.clear();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        if (window_) SDL_DestroyWindow(window_);
        if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool init_headless(int w, int h) {
        kind_ = HEADLESS;
        width_ = std::max(1, w);
        height_ = std::max(1, h);
        return make_surface_renderer();
    }

    bool init_window(const String& title, int w, int h, bool software) {
        kind_ = WINDOW;
        width_ = std::max(1, w);
        height_ = std::max(1, h);
        title_ = title;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "Renderer: no display (%s)\n", SDL_GetError());
            return false;
        }
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            std::fprintf(stderr, "Renderer: cannot open a window (%s)\n", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            std::fprintf(stderr, "Renderer: cannot draw in the window (%s)\n", SDL_GetError());
            return false;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
        return true;
    }

    Kind get_kind() const override { return kind_; }
    Vector2 get_size() const override { return Vector2(width_, height_); }

    void set_size(int w, int h) override {
        w = std::max(1, w);
        h = std::max(1, h);
        if (w == width_ && h == height_) return;
        width_ = w;
        height_ = h;
        if (kind_ == HEADLESS) {
            fills_.clear();
            drop_textures();
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            SDL_FreeSurface(surface_);
            surface_ = nullptr;
            make_surface_renderer();
        } else {
            SDL_RenderSetLogicalSize(renderer_, width_, height_);
        }
    }

    Vector2 get_window_size() const override {
        if (!window_) return get_size();
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return Vector2(w, h);
    }

    void set_window_size(int w, int h) override {
        if (window_) SDL_SetWindowSize(window_, std::max(1, w), std::max(1, h));
        else set_size(w, h);
    }

    void set_title(const String& title) override {
        title_ = title;
        if (window_) SDL_SetWindowTitle(window_, title.c_str());
    }

    void begin_frame(const Color& c) override {
        stats_ = Stats();
        if (!renderer_) return;
        fills_.clear();
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, to_u8(c.r), to_u8(c.g), to_u8(c.b), 255);
        SDL_RenderClear(renderer_);
        sdl_pending_ = true;
        in_frame_ = true;
    }

    void draw_triangles(const ImageTexture* texture, const CanvasVertex* vertices, int vertex_count, const int* indices,
                        int index_count) override {
        if (!renderer_ || vertex_count <= 0 || index_count <= 0) return;
        SDL_Texture* t = texture ? device_texture(texture) : nullptr;
        if (texture && !t) return;
        static_assert(sizeof(CanvasVertex) == sizeof(SDL_Vertex), "CanvasVertex must match SDL_Vertex");
        const auto* sv = reinterpret_cast<const SDL_Vertex*>(vertices);
        const Image* img = texture ? texture->get_image_ptr() : nullptr;
        const bool own = surface_ && unscaled() && (!t || (img && img->get_format() == Image::FORMAT_RGBA8));
        if (own) {
            // Flat-coloured quads shaded along one axis go row by row, tinted copies of a
            // texture straight into the frame; the rest to SDL as is.
            int from = 0;
            for (int i = 0; i + 6 <= index_count;) {
                if (t ? blit_tinted_quad(img, t, vertices, vertex_count, indices + i, from, i)
                      : fill_shaded_quad(vertices, vertex_count, indices + i, from, i)) {
                    i += 6;
                    from = i;
                } else {
                    i += 3;
                }
            }
            if (from < index_count) {
                flush_fills();
                SDL_RenderGeometry(renderer_, t, sv, vertex_count, indices + from, index_count - from);
                sdl_pending_ = true;
            }
        } else {
            flush_fills();
            SDL_RenderGeometry(renderer_, t, sv, vertex_count, indices, index_count);
            sdl_pending_ = true;
        }
        stats_.batches++;
        stats_.triangles += index_count / 3;
    }

    // Axis-aligned flat quads on the headless frame are filled here, as SDL's software
    // renderer fills them, but straight into the frame: SDL turns a quad of one colour into
    // a rectangle and shades any other pixel by pixel through a scratch surface, which
    // makes the feathers of thin lines dear. A quad (a, b, c, a, c, d) of one colour becomes
    // SDL's rectangle; one whose colour changes along one axis only is filled one pixel row
    // (or column) at a time, as SDL would shade its triangles. Triangles before it (from
    // `pending` to `at`) go first so the order of blending stays.
    bool fill_shaded_quad(const CanvasVertex* v, int count, const int* q, int pending, int at) {
        const CanvasVertex* corners[4];
        if (!axis_aligned_quad(v, count, q, corners)) return false;
        const CanvasVertex *a = corners[0], *b = corners[1], *c = corners[2], *d = corners[3];
        const bool ab_y = a->y == b->y;
        auto same = [](const CanvasVertex* p, const CanvasVertex* r) {
            return p->r == r->r && p->g == r->g && p->b == r->b && p->a == r->a;
        };
        const float x0 = std::min(a->x, c->x), x1 = std::max(a->x, c->x);
        const float y0 = std::min(a->y, c->y), y1 = std::max(a->y, c->y);
        if (!(x0 > -1e6f && x1 < 1e6f && y0 > -1e6f && y1 < 1e6f)) return false;
        if (same(a, b) && same(b, c) && same(c, d)) {
            flush(v, count, q, pending, at);
            // SDL's rectangle of a float one: corner and size cut to whole pixels, at least one.
            const SDL_Rect r{int(x0), int(y0), std::max(int(x1 - x0), 1), std::max(int(y1 - y0), 1)};
            add_fill(r, a->r, a->g, a->b, a->a);
            return true;
        }
        // The side whose ends share a colour runs along the shading's constant axis.
        bool across_y;  // colour changes with y
        if (same(a, b) && same(c, d)) across_y = ab_y;
        else if (same(b, c) && same(d, a)) across_y = !ab_y;
        else return false;
        // Colours at the low and high end of the shaded axis.
        const CanvasVertex* lo = across_y ? (a->y == y0 ? a : c) : (a->x == x0 ? a : c);
        const CanvasVertex* hi = lo == a ? c : a;
        flush(v, count, q, pending, at);
        // SDL cuts the corners to whole pixels first, then shades at the pixel centres.
        const int px0 = int(x0), px1 = int(x1), py0 = int(y0), py1 = int(y1);
        const int n0 = across_y ? py0 : px0, n1 = across_y ? py1 : px1;
        const float span = float(n1 - n0);
        for (int p = n0; p < n1; ++p) {
            const float f = (float(p - n0) + 0.5f) / span;
            auto mix = [f](uint8_t l, uint8_t h) { return uint8_t(std::lround(l + (float(h) - float(l)) * f)); };
            const SDL_Rect r = across_y ? SDL_Rect{px0, p, px1 - px0, 1} : SDL_Rect{p, py0, 1, py1 - py0};
            if (r.w > 0 && r.h > 0) add_fill(r, mix(lo->r, hi->r), mix(lo->g, hi->g), mix(lo->b, hi->b), mix(lo->a, hi->a));
        }
        return true;
    }

    // The corners a, b, c, d of a quad given as the triangles (a, b, c, a, c, d), when its
    // sides alternate between vertical and horizontal.
    static bool axis_aligned_quad(const CanvasVertex* v, int count, const int* q, const CanvasVertex* out[4]) {
        if (q[3] != q[0] || q[4] != q[2]) return false;
        const int ids[4] = {q[0], q[1], q[2], q[5]};
        for (int k = 0; k < 4; ++k) {
            if (ids[k] < 0 || ids[k] >= count) return false;
            out[k] = &v[ids[k]];
        }
        const CanvasVertex *a = out[0], *b = out[1], *c = out[2], *d = out[3];
        const bool ab_x = a->x == b->x, ab_y = a->y == b->y;
        return ab_x != ab_y && (ab_x ? (b->y == c->y && c->x == d->x && d->y == a->y)
                                     : (b->x == c->x && c->y == d->y && d->x == a->x));
    }

    void flush(const CanvasVertex* v, int count, const int* q, int pending, int at, SDL_Texture* t = nullptr) {
        if (at > pending) {
            flush_fills();
            SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(v), count, q - (at - pending),
                               at - pending);
            sdl_pending_ = true;
        }
    }

    // A quad (a, b, c, a, c, d) of a texture at whole pixels, one texel a pixel, in one
    // colour that tints it (any but opaque white): blended here straight into the headless
    // frame, as SDL blends a tinted copy (each product divided by 255 and cut to a whole
    // number; the tinted colour weighted by its alpha), without SDL's cost per copy.
    // Texels the tint leaves fully transparent leave their pixels as they are.
    bool blit_tinted_quad(const Image* img, SDL_Texture* t, const CanvasVertex* v, int count, const int* q,
                          int pending, int at) {
        const CanvasVertex* corners[4];
        if (!axis_aligned_quad(v, count, q, corners)) return false;
        const CanvasVertex *a = corners[0], *b = corners[1], *c = corners[2], *d = corners[3];
        const uint8_t cr = a->r, cg = a->g, cb = a->b, ca = a->a;
        for (const CanvasVertex* p : {b, c, d})
            if (p->r != cr || p->g != cg || p->b != cb || p->a != ca) return false;
        if (cr == 255 && cg == 255 && cb == 255 && ca == 255) return false;  // SDL's plain copy blends otherwise
        const float x0 = std::min(a->x, c->x), x1 = std::max(a->x, c->x);
        const float y0 = std::min(a->y, c->y), y1 = std::max(a->y, c->y);
        if (!(x0 > -1e6f && x1 < 1e6f && y0 > -1e6f && y1 < 1e6f)) return false;
        if (x0 != std::floor(x0) || y0 != std::floor(y0) || x1 != std::floor(x1) || y1 != std::floor(y1)) return false;
        // Each corner's texel: whole, and one texel per pixel the same way round.
        const int tw = img->get_width(), th = img->get_height();
        const float fw = float(tw), fh = float(th);
        float du = 0, dv = 0;
        for (int k = 0; k < 4; ++k) {
            const CanvasVertex* p = corners[k];
            const float u = p->u * fw, w = p->v * fh;
            if (u != std::floor(u) || w != std::floor(w)) return false;
            if (k == 0) {
                du = u - p->x;
                dv = w - p->y;
            } else if (u - p->x != du || w - p->y != dv) {
                return false;
            }
        }
        const int sx0 = int(x0 + du), sy0 = int(y0 + dv), qw = int(x1 - x0), qh = int(y1 - y0);
        if (qw <= 0 || qh <= 0 || sx0 < 0 || sy0 < 0 || sx0 + qw > tw || sy0 + qh > th) return false;
        flush(v, count, q, pending, at, t);
        flush_fills();
        if (sdl_pending_) {
            SDL_RenderFlush(renderer_);
            sdl_pending_ = false;
        }
        SDL_Rect bounds{0, 0, surface_->w, surface_->h}, out;
        if (clip_on_ && !SDL_IntersectRect(&bounds, &clip_, &bounds)) return true;
        const SDL_Rect r{int(x0), int(y0), qw, qh};
        if (!SDL_IntersectRect(&r, &bounds, &out)) return true;
        // White texels (a font's) by their alpha: the tinted, premultiplied pixel.
        const uint32_t tint = uint32_t(ca) << 24 | uint32_t(cr) << 16 | uint32_t(cg) << 8 | cb;
        if (!white_ready_ || white_tint_ != tint) {
            for (unsigned a0 = 0; a0 < 256; ++a0) white_[a0] = tinted(255, 255, 255, a0, cr, cg, cb, ca);
            white_tint_ = tint;
            white_ready_ = true;
        }
        auto* pixels = static_cast<uint8_t*>(surface_->pixels);
        const uint8_t* texels = img->ptr();
        for (int y = out.y; y < out.y + out.h; ++y) {
            const uint8_t* s = texels + (size_t(sy0 + y - r.y) * size_t(tw) + size_t(sx0 + out.x - r.x)) * 4;
            auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(surface_->pitch)) + out.x;
            int x = 0;
#ifdef __SSE2__
            // Four white texels at a time (a font's), blended as below.
            for (; x + 4 <= out.w; x += 4, s += 16) {
                uint32_t t[4];
                std::memcpy(t, s, 16);
                if ((t[0] & t[1] & t[2] & t[3] & 0x00ffffffu) != 0x00ffffffu) break;
                const uint32_t p0 = white_[t[0] >> 24], p1 = white_[t[1] >> 24], p2 = white_[t[2] >> 24],
                               p3 = white_[t[3] >> 24];
                if (((p0 | p1 | p2 | p3) >> 24) == 0) continue;
                const __m128i src = _mm_set_epi32(int(p3), int(p2), int(p1), int(p0));
                // Each pixel's 255 - alpha for its four channels, as 16-bit lanes.
                const __m128i inva = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(src, 24));
                const __m128i inva_x2 = _mm_or_si128(inva, _mm_slli_epi32(inva, 16));  // in both 16-bit halves
                blend_under4(row + x, src, _mm_shuffle_epi32(inva_x2, _MM_SHUFFLE(1, 1, 0, 0)),
                             _mm_shuffle_epi32(inva_x2, _MM_SHUFFLE(3, 3, 2, 2)));
            }
#endif
            for (; x < out.w; ++x, s += 4) {
                const uint32_t src = s[0] == 255 && s[1] == 255 && s[2] == 255
                                         ? white_[s[3]]
                                         : tinted(s[0], s[1], s[2], s[3], cr, cg, cb, ca);
                const uint32_t sa = src >> 24;
                if (sa == 0) continue;
                row[x] = sa == 255 ? src : blend_under(src, row[x], 255 - sa);
            }
        }
        return true;
    }

    // x * y / 255 cut to a whole number, for x, y up to 255.
    static uint32_t mul(uint32_t x, uint32_t y) {
        const uint32_t p = x * y + 1;
        return (p + (p >> 8)) >> 8;
    }

    // A texel tinted and premultiplied by its tinted alpha, as an ARGB pixel.
    static uint32_t tinted(uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t cr, uint32_t cg, uint32_t cb,
                           uint32_t ca) {
        const uint32_t sa = mul(a, ca);
        return sa << 24 | mul(mul(r, cr), sa) << 16 | mul(mul(g, cg), sa) << 8 | mul(mul(b, cb), sa);
    }

    // A rectangle filled with a blended colour (SDL's arithmetic for its rectangles: the
    // colour premultiplied, each channel kept at dst * (255 - a) / 255 plus the colour),
    // clipped now and kept until the next SDL drawing, the frame's end or a read.
    void add_fill(SDL_Rect r, uint8_t cr, uint8_t cg, uint8_t cb, uint8_t ca) {
        if (ca == 0) return;  // leaves every pixel as it is
        SDL_Rect bounds{0, 0, surface_->w, surface_->h}, out;
        if (clip_on_ && !SDL_IntersectRect(&bounds, &clip_, &bounds)) return;
        if (!SDL_IntersectRect(&r, &bounds, &out)) return;
        if (sdl_pending_) {
            // What SDL has queued lands in the frame first.
            SDL_RenderFlush(renderer_);
            sdl_pending_ = false;
        }
        fills_.push_back(Fill{out, uint8_t(cr * ca / 255), uint8_t(cg * ca / 255), uint8_t(cb * ca / 255), ca});
    }

    // Draws the kept rectangles in bands of rows, each band's rectangles in their order, so
    // the thin columns of a vertical line meet the same rows while they are at hand.
    void flush_fills() {
        if (fills_.empty()) return;
        constexpr int BAND = 16;
        int top = INT32_MAX, bottom = INT32_MIN;
        for (const Fill& f : fills_) {
            top = std::min(top, f.r.y);
            bottom = std::max(bottom, f.r.y + f.r.h);
        }
        auto* pixels = static_cast<uint8_t*>(surface_->pixels);
        const int pitch = surface_->pitch;
        // Opaque rectangles go through SDL's fill, free of the clip SDL left on the frame
        // (they were clipped when kept).
        SDL_Rect sdl_clip;
        SDL_GetClipRect(surface_, &sdl_clip);
        SDL_SetClipRect(surface_, nullptr);
        for (int b0 = top; b0 < bottom; b0 += BAND) {
            const int b1 = std::min(bottom, b0 + BAND);
            for (const Fill& f : fills_) {
                const int y0 = std::max(b0, f.r.y), y1 = std::min(b1, f.r.y + f.r.h);
                if (y0 >= y1) continue;
                const uint32_t inva = 255u - f.a;
                const uint32_t px = uint32_t(f.a) << 24 | uint32_t(f.r_) << 16 | uint32_t(f.g) << 8 | f.b;
                if (inva == 0) {
                    SDL_Rect band{f.r.x, y0, f.r.w, y1 - y0};
                    SDL_FillRect(surface_, &band, px);
                    continue;
                }
#ifdef __SSE2__
                const __m128i px4 = _mm_set1_epi32(int(px)), inva16 = _mm_set1_epi16(short(inva));
#endif
                for (int y = y0; y < y1; ++y) {
                    auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(pitch)) + f.r.x;
                    int x = 0;
#ifdef __SSE2__
                    for (; x + 4 <= f.r.w; x += 4) blend_under4(row + x, px4, inva16, inva16);
#endif
                    for (; x < f.r.w; ++x) row[x] = blend_under(px, row[x], inva);
                }
            }
        }
        SDL_SetClipRect(surface_, &sdl_clip);
        fills_.clear();
    }

    bool unscaled() const {
        float sx = 0, sy = 0;
        SDL_RenderGetScale(renderer_, &sx, &sy);
        return sx == 1.0f && sy == 1.0f;
    }

    void set_clip_rect(const Rect2* rect) override {
        if (!renderer_) return;
        clip_on_ = rect != nullptr;
        if (!rect) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        SDL_Rect r{int(std::floor(rect->position.x)), int(std::floor(rect->position.y)), int(std::ceil(rect->size.x)),
                   int(std::ceil(rect->size.y))};
        if (r.w <= 0 || r.h <= 0) r = SDL_Rect{0, 0, 0, 0};
        clip_ = r;
        SDL_RenderSetClipRect(renderer_, &r);
    }

    void end_frame() override {
        if (!renderer_) return;
        flush_fills();
        in_frame_ = false;
        has_frame_ = true;
        SDL_RenderPresent(renderer_);
    }

    Ref<Image> read_pixels() override {
        if (!renderer_ || (!has_frame_ && !in_frame_)) return nullptr;
        int w = width_, h = height_;
        if (kind_ == HEADLESS) {
            flush_fills();
            SDL_RenderFlush(renderer_);
            SDL_LockSurface(surface_);
            auto img = Image::create_image(w, h, Image::FORMAT_RGBA8);
            uint8_t* dst = img->ptrw();
            for (int y = 0; y < h; ++y) {
                const uint32_t* row =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch);
                for (int x = 0; x < w; ++x) {
                    uint32_t p = row[x];  // ARGB8888
                    uint8_t* d = dst + (size_t(y) * size_t(w) + size_t(x)) * 4;
                    d[0] = uint8_t(p >> 16);
                    d[1] = uint8_t(p >> 8);
                    d[2] = uint8_t(p);
                    d[3] = 255;
                }
            }
            SDL_UnlockSurface(surface_);
            return img;
        }
        // A window gives the letterboxed drawing area at the output's resolution; bring it to
        // drawing size.
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        float scale = std::min(float(ow) / float(w), float(oh) / float(h));
        SDL_Rect area{0, 0, std::clamp(int(w * scale + 0.5f), 1, ow), std::clamp(int(h * scale + 0.5f), 1, oh)};
        area.x = (ow - area.w) / 2;
        area.y = (oh - area.h) / 2;
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderSetScale(renderer_, 1, 1);
        PackedByteArray buf(size_t(area.w) * size_t(area.h) * 4);
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        SDL_RenderSetViewport(renderer_, nullptr);
        int rc = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ABGR8888, buf.data(), area.w * 4);
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
        if (rc != 0) {
            std::fprintf(stderr, "Renderer: cannot read the window (%s)\n", SDL_GetError());
            return nullptr;
        }
        auto img = std::make_shared<Image>();
        img->create_from_data(area.w, area.h, false, Image::FORMAT_RGBA8, buf);
        for (size_t i = 3; i < buf.size(); i += 4) img->ptrw()[i] = 255;
        if (area.w != w || area.h != h) img->resize(w, h, Image::INTERPOLATE_BILINEAR);
        return img;
    }

    bool poll_events() override {
        if (kind_ == HEADLESS) return true;
        bool keep = true;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) keep = false;
            // A copy: a listener may add or remove listeners.
            auto listeners = event_listeners();
            for (auto& [handle, fn] : listeners)
                if (fn) fn(e);
        }
        return keep;
    }

    void forget(const ImageTexture* tex) {
        auto it = textures_.find(tex);
        if (it == textures_.end()) return;
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }

private:
    struct DeviceTexture {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int w = 0, h = 0;
    };

    static uint8_t to_u8(real_t v) { return v <= 0 ? 0 : v >= 1 ? 255 : uint8_t(v * 255 + 0.5); }

    bool make_surface_renderer() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) {
            std::fprintf(stderr, "Renderer: cannot make a %dx%d frame (%s)\n", width_, height_, SDL_GetError());
            return false;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            std::fprintf(stderr, "Renderer: no software renderer (%s)\n", SDL_GetError());
            return false;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return true;
    }

    void drop_textures() {
        for (auto& [tex, e] : textures_) SDL_DestroyTexture(e.texture);
        textures_.clear();
    }

    SDL_Texture* device_texture(const ImageTexture* tex) {
        const Image* img = tex->get_image_ptr();
        if (!img || img->is_empty()) return nullptr;
        DeviceTexture& e = textures_[tex];
        if (e.texture && e.version == tex->get_version() && e.w == img->get_width() && e.h == img->get_height())
            return e.texture;
        if (e.texture && (e.w != img->get_width() || e.h != img->get_height())) {
            SDL_DestroyTexture(e.texture);
            e.texture = nullptr;
        }
        if (!e.texture) {
            e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, img->get_width(),
                                          img->get_height());
            if (!e.texture) {
                std::fprintf(stderr, "Renderer: cannot make a %dx%d texture (%s)\n", img->get_width(),
                             img->get_height(), SDL_GetError());
                textures_.erase(tex);
                return nullptr;
            }
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(e.texture, (tex->get_flags() & Texture::FLAG_FILTER) ? SDL_ScaleModeLinear
                                                                                         : SDL_ScaleModeNearest);
            e.w = img->get_width();
            e.h = img->get_height();
        }
        if (img->get_format() == Image::FORMAT_RGBA8) {
            SDL_UpdateTexture(e.texture, nullptr, img->ptr(), img->get_width() * 4);
        } else {
            Ref<Image> copy = img->duplicate_image();
            copy->convert(Image::FORMAT_RGBA8);
            SDL_UpdateTexture(e.texture, nullptr, copy->ptr(), copy->get_width() * 4);
        }
        e.version = tex->get_version();
        return e.texture;
    }

    Kind kind_ = HEADLESS;
    int width_ = 0, height_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool in_frame_ = false, has_frame_ = false;
    // The headless frame's own rectangles (see fill_shaded_quad), the clip they obey, and
    // whether SDL has drawing queued that must land first.
    struct Fill {
        SDL_Rect r;
        uint8_t r_, g, b, a;  // colour premultiplied by a
    };
    std::vector<Fill> fills_;
    // The tinted pixels of white texels for the last tint copied (see blit_tinted_quad).
    uint32_t white_[256] = {};
    uint32_t white_tint_ = 0;
    bool white_ready_ = false;
    SDL_Rect clip_{0, 0, 0, 0};
    bool clip_on_ = false;
    bool sdl_pending_ = false;
    std::unordered_map<const ImageTexture*, DeviceTexture> textures_;
};

void release_device_copies(const ImageTexture* tex) {
    for (Renderer* r : live_renderers()) static_cast<SdlRenderer*>(r)->forget(tex);
}

}  // namespace

Renderer::Renderer() {
    live_renderers().push_back(this);
    ImageTexture::set_release_hook(&release_device_copies);
}

Renderer::~Renderer() {
    auto& l = live_renderers();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

Renderer* Renderer::get_singleton() {
    auto& l = live_renderers();
    return l.empty() ? nullptr : l.back();
}

int Renderer::add_event_listener(EventListener listener) {
    static int next = 0;
    event_listeners().emplace_back(++next, std::move(listener));
    return next;
}

void Renderer::remove_event_listener(int handle) {
    auto& l = event_listeners();
    l.erase(std::remove_if(l.begin(), l.end(), [&](const auto& p) { return p.first == handle; }), l.end());
}

std::unique_ptr<Renderer> Renderer::create_headless(int width, int height) {
    auto r = std::make_unique<SdlRenderer>();
    if (!r->init_headless(width, height)) return nullptr;
    return r;
}

std::unique_ptr<Renderer> Renderer::create_window(const String& title, int width, int height, bool software) {
    auto r = std::make_unique<SdlRenderer>();
    if (!r->init_window(title, width, height, software)) return nullptr;
    return r;
}

}  // namespace mx
