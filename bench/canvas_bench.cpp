// Drawing speed of the canvas, headless: a 256x256-cell tile map with 1,000 moving sprites
// on top, seen through a scrolling camera at the project's 1024x600. The reference is the
// same number of on-screen quads handed straight to SDL's software renderer.
// Goal: at least 60 frames per second on one core.
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <random>

#include "bench/BenchGoals.h"
#include "engine/canvas/Camera2D.h"
#include "engine/canvas/Sprite2D.h"
#include "engine/canvas/Viewport.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneTree.h"
#include "engine/tilemap/TileMap.h"

namespace mx {

// The tile cells as textured quads, one draw call per cell.
class BenchTiles : public Node2D {
    MX_CLASS(BenchTiles, Node2D)
public:
    Ref<Texture> tiles;
    int cells = 256;
    int cell_size = 32;

protected:
    // Walks over all 65,536 cells of the default map, whether the camera sees them or not.
    void _draw() override {
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x) {
                // Mixes the four kinds without a simple stripe: cell (1, 0) gives 7 % 4 = 3, cell
                // (3, 2) gives (21 + 26 + 1) % 4 = 0. The TileMap benchmark below fills its cells
                // with the same formula, so keep the two alike.
                int kind = (x * 7 + y * 13 + (x * y) % 5) % 4;
                draw_texture_rect_region(tiles, Rect2(x * cell_size, y * cell_size, cell_size, cell_size),
                                         Rect2(kind * 32, 0, 32, 32));
            }
    }
};
MX_REGISTER_CLASS(BenchTiles)
void BenchTiles::_bind(ClassBinder<BenchTiles>&) {}

namespace {

constexpr int W = 1024, H = 600, SPRITES = 1000;

// Draws `kinds` tiles side by side, each with a darker left column and top row. The width must be
// a multiple of `kinds` so that edges and colours change at the same pixel: in a sheet 128 wide
// with 4 kinds, x = 40 falls in tile 1, which starts at 32. Up to five kinds keep the colour
// channels between 0 and 1.
Ref<ImageTexture> solid_sheet(int w, int h, int kinds) {
    auto img = Image::create_image(w, h, Image::FORMAT_RGBA8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int k = x * kinds / w;
            bool edge = x % (w / kinds) == 0 || y == 0;
            img->set_pixel(x, y, Color(0.2 + 0.2 * k, edge ? 0.3 : 0.6, 0.8 - 0.2 * k, 1));
        }
    return ImageTexture::from_image(img, 0);
}

Ref<ImageTexture> round_sheet() {
    // 4x2 frames of 32x32: discs with transparent corners, so blending is exercised.
    auto img = Image::create_image(128, 64, Image::FORMAT_RGBA8);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            // The centre lies between pixels 15 and 16, which makes the disc symmetric. Its radius
            // is about 14.1, so two columns or rows stay clear at each side of a frame and
            // neighbouring frames don't touch.
            real_t dx = x % 32 - 15.5, dy = y % 32 - 15.5;
            // Frames count along the rows: pixel (70, 40) is in row 1, column 2, so frame 6. This
            // matches the 4 by 2 frames the sprites are set to.
            int f = (y / 32) * 4 + x / 32;
            img->set_pixel(x, y, dx * dx + dy * dy < 200 ? Color(1, 0.1 * f, 0.3, 1) : Color(0, 0, 0, 0));
        }
    return ImageTexture::from_image(img, 0);
}

void BM_TileMapAndSprites(benchmark::State& state) {
    auto renderer = Renderer::create_headless(W, H);
    Viewport* vp = Viewport::get_singleton();
    vp->set_size(Vector2(W, H));
    SceneTree tree;
    auto* world = new Node2D();
    tree.get_root()->add_child(world);
    auto* tiles = new BenchTiles();
    tiles->tiles = solid_sheet(128, 32, 4);
    world->add_child(tiles);
    Ref<ImageTexture> sheet = round_sheet();
    std::mt19937 rng(7);
    std::vector<Sprite2D*> sprites;
    for (int i = 0; i < SPRITES; ++i) {
        auto* s = new Sprite2D();
        s->set_texture(sheet);
        s->set_hframes(4);
        s->set_vframes(2);
        s->set_frame(i % 8);
        s->set_position(Vector2(rng() % W, rng() % H));
        world->add_child(s);
        sprites.push_back(s);
    }
    auto* cam = new Camera2D();
    world->add_child(cam);
    cam->make_current();
    int frame = 0;
    // The pan wraps after 2,000 frames across and 3,000 down. The centre gets no further than x =
    // 6509 and y = 6298, so the view stays within the 8192-pixel map and there are always cells to
    // draw.
    for (auto _ : state) {
        // The camera pans across the map; the sprites stay in view around it.
        Vector2 centre(W / 2 + (frame * 3) % 6000, H / 2 + (frame * 2) % 6000);
        cam->set_position(centre);
        for (int i = 0; i < SPRITES; ++i) {
            Sprite2D* s = sprites[size_t(i)];
            // Spreads the sprites over the view by index: sprite 100 sits at 628 - 512 = 116 right
            // of the centre and 500 - 300 = 200 below it. The second vector shifts them by up to
            // 19 pixels across and 14 down, so sprites near the right or bottom edge can slip out
            // of view.
            s->set_position(centre + Vector2(real_t(i * 37 % W) - W / 2, real_t(i * 53 % H) - H / 2) +
                            Vector2(frame % 20, (frame + i) % 15));
            // A tenth of the sprites, 100 of them, change their picture in each frame.
            if (i % 10 == frame % 10) s->set_frame((s->get_frame() + 1) % 8);
        }
        // Moving the nodes, the tree's step and the rendering all count as frame time.
        tree.iteration(1.0 / 60.0);
        vp->render(tree.get_root(), renderer.get());
        ++frame;
    }
    // As a rate, the iteration count is divided by the measured time, which gives frames per
    // second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["batches"] = renderer->stats().batches;
    state.counters["triangles"] = renderer->stats().triangles;
    // The viewport is a singleton and outlives this function's tree, so the camera gives up its
    // place before it goes.
    cam->clear_current();
}
BENCHMARK(BM_TileMapAndSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same scene with the cells in a TileMap of four named tiles (one sheet).
void BM_TileMapNodeAndSprites(benchmark::State& state) {
    auto renderer = Renderer::create_headless(W, H);
    Viewport* vp = Viewport::get_singleton();
    vp->set_size(Vector2(W, H));
    SceneTree tree;
    auto* world = new Node2D();
    tree.get_root()->add_child(world);
    Ref<ImageTexture> tiles = solid_sheet(128, 32, 4);
    // Tile ids 0 to 3 are exactly the values the cell formula yields. All four share one texture,
    // and the region picks each tile's square.
    auto set = std::make_shared<TileSet>();
    const char* names[4] = {"Grass", "Water", "Sand", "Stone"};
    for (int k = 0; k < 4; ++k) {
        set->create_tile(k);
        set->tile_set_name(k, names[k]);
        set->tile_set_texture(k, tiles);
        set->tile_set_region(k, Rect2(k * 32, 0, 32, 32));
    }
    auto* map = new TileMap();
    map->set_tileset(set);
    map->set_cell_size(Vector2(32, 32));
    // The cells are filled before the loop, so building the map is not timed.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) map->set_cell(x, y, (x * 7 + y * 13 + (x * y) % 5) % 4);
    world->add_child(map);
    Ref<ImageTexture> sheet = round_sheet();
    std::vector<Sprite2D*> sprites;
    for (int i = 0; i < SPRITES; ++i) {
        auto* s = new Sprite2D();
        s->set_texture(sheet);
        s->set_hframes(4);
        s->set_vframes(2);
        s->set_frame(i % 8);
        world->add_child(s);
        sprites.push_back(s);
    }
    auto* cam = new Camera2D();
    world->add_child(cam);
    cam->make_current();
    int frame = 0;
    for (auto _ : state) {
        Vector2 centre(W / 2 + (frame * 3) % 6000, H / 2 + (frame * 2) % 6000);
        cam->set_position(centre);
        for (int i = 0; i < SPRITES; ++i) {
            Sprite2D* s = sprites[size_t(i)];
            s->set_position(centre + Vector2(real_t(i * 37 % W) - W / 2, real_t(i * 53 % H) - H / 2) +
                            Vector2(frame % 20, (frame + i) % 15));
            if (i % 10 == frame % 10) s->set_frame((s->get_frame() + 1) % 8);
        }
        // One cell changes every 30 frames, so the map is recorded again now and then.
        if (frame % 30 == 0) {
            // Steps along row 0 first: frame 0 changes cell (0, 0), frame 30 cell (1, 0), and
            // frame 7680 the first cell of row 1. The new id wraps at 4 and so remains a tile of
            // the set.
            int x = frame / 30 % 256, y = frame / 30 / 256 % 256;
            map->set_cell(x, y, (map->get_cell(x, y) + 1) % 4);
        }
        tree.iteration(1.0 / 60.0);
        vp->render(tree.get_root(), renderer.get());
        ++frame;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["batches"] = renderer->stats().batches;
    state.counters["triangles"] = renderer->stats().triangles;
    cam->clear_current();
}
BENCHMARK(BM_TileMapNodeAndSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same on-screen work without the engine: about 33x20 visible cells and 1,000 sprites
// as quads in two SDL_RenderGeometry calls per frame.
void BM_ReferenceRawSdlQuads(benchmark::State& state) {
    // The software renderer draws into this surface, so the surface has to outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    auto make = [&](const Ref<ImageTexture>& t) {
        const Image* img = t->get_image_ptr();
        // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, the byte order of the
        // image, so the pixels need no conversion. SDL copies them in the update, and the
        // temporary sheet may go after the call.
        SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, img->get_width(),
                                             img->get_height());
        // SDL blends textured geometry by the texture's own mode; the discs need it for their
        // transparent corners.
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_UpdateTexture(tex, nullptr, img->ptr(), img->get_width() * 4);
        return tex;
    };
    SDL_Texture* tiles = make(solid_sheet(128, 32, 4));
    SDL_Texture* sprites = make(round_sheet());
    std::vector<SDL_Vertex> tv, sv;
    std::vector<int> ti, si;
    // Adds four corners and two triangles that share the diagonal from b to b + 2. Indices count
    // from the vertices already there: the second quad has b = 4 and adds 4, 5, 6, 4, 6, 7.
    // Texture coordinates are fractions of the sheet, not pixels.
    auto quad = [](std::vector<SDL_Vertex>& v, std::vector<int>& idx, float x, float y, float u0, float v0, float u1,
                   float v1) {
        int b = int(v.size());
        SDL_Color c{255, 255, 255, 255};
        v.push_back({{x, y}, c, {u0, v0}});
        v.push_back({{x + 32, y}, c, {u1, v0}});
        v.push_back({{x + 32, y + 32}, c, {u1, v1}});
        v.push_back({{x, y + 32}, c, {u0, v1}});
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    };
    int frame = 0;
    for (auto _ : state) {
        // Clearing keeps the vectors' capacity, so later frames refill them without new
        // allocations. Building the vertices is part of the measured time.
        tv.clear();
        ti.clear();
        sv.clear();
        si.clear();
        // The offset runs from 0 down to -31 and starts over, as a scroll by whole cells looks the
        // same to the work done. The two extra columns and rows below cover the gap this opens: 34
        // columns reach at least 1088 - 31 = 1057 pixels.
        float ox = -float(frame * 3 % 32), oy = -float(frame * 2 % 32);
        for (int y = 0; y < H / 32 + 2; ++y)
            for (int x = 0; x < W / 32 + 2; ++x) {
                int k = (x + y) % 4;
                quad(tv, ti, ox + x * 32, oy + y * 32, k * 0.25f, 0, k * 0.25f + 0.25f, 1);
            }
        for (int i = 0; i < SPRITES; ++i) {
            int f = (i + frame / 10) % 8;
            // Subtracting 16 turns the centre into the top left corner. Frame 6 takes u from 0.5
            // to 0.75 and v from 0.5 to 1.
            quad(sv, si, float(i * 37 % W) - 16, float(i * 53 % H) - 16, (f % 4) * 0.25f, (f / 4) * 0.5f,
                 (f % 4) * 0.25f + 0.25f, (f / 4) * 0.5f + 0.5f);
        }
        SDL_RenderClear(r);
        // Tiles go first so that the sprites lie on top.
        SDL_RenderGeometry(r, tiles, tv.data(), int(tv.size()), ti.data(), int(ti.size()));
        SDL_RenderGeometry(r, sprites, sv.data(), int(sv.size()), si.data(), int(si.size()));
        SDL_RenderPresent(r);
        ++frame;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Textures belong to the renderer and go before it; the surface it draws into goes last.
    SDL_DestroyTexture(tiles);
    SDL_DestroyTexture(sprites);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_ReferenceRawSdlQuads)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace mx

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& rep, mx::bench::Goals& goals) {
        // Times are in seconds per frame, so 0.01 means 100 frames a second. A time of zero or
        // less skips the printed comparison and hands NAN to the goal instead of dividing by it.
        // The raw SDL time appears only in the printed line; the goal rests on the TileMap scene
        // alone.
        const double engine = rep.time_of("BM_TileMapNodeAndSprites"), raw = rep.time_of("BM_ReferenceRawSdlQuads");
        if (engine > 0 && raw > 0)
            std::printf("engine %.0f frames a second, raw SDL quads %.0f (engine takes %.2fx the time)\n", 1 / engine,
                        1 / raw, engine / raw);
        goals.add("frames_per_second", engine > 0 ? 1 / engine : NAN, ">=", 60, 0);
    });
}
