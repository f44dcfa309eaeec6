// Speed of the tile map on a 128x128 battle map (16,384 cells, each a record with its
// state dictionary): building it from the battle dictionary against making as many plain
// nodes with the same dictionaries, the memory per cell, the look-ups, and drawing the map
// with its overlay at 1024x600 headless against a plain tile map of the same tiles; and the
// growth of a build's time and memory from 256x256 to 1024x1024 cells (at most 20x for 16x).
// Ends with one "goal <name>: <measured> (target <op> <value>) met|missed" line per goal.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>

#include "bench/BenchGoals.h"
#include "bench/MapWorld.h"
#include "engine/canvas/Camera2D.h"
#include "engine/canvas/Viewport.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Renderer.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/tilemap/TileSet.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapCanvas.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

constexpr int SIDE = 128, CELLS = SIDE * SIDE, W = 1024, H = 600;
const char* const KINDS[] = {"Grass", "Grass", "Forest", "Hill", "Water", "Sand", "Road", "Grass", "place_Wood",
                             "Mountain", "Grass", "place_Food", "Forest", "GenericNotAccessible"};

// The battle dictionary as the scenario reader makes it: "MapCell", "MapCell1", ...
Dictionary battle() {
    return mx::bench::square_battle(SIDE, "Bench", [](int row, int col) {
        return KINDS[(row * 7 + col * 3 + (row * col) % 5) % (sizeof KINDS / sizeof *KINDS)];
    });
}

size_t heap_in_use() { return mallinfo2().uordblks; }

// A scene with the map layers and the containers the map reads, in a tree with global_var.
struct World {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    Map* map = nullptr;

    World() {
        map = mx::bench::add_map_world(tree.get(), g);
        g->sharedMemoryDictionary["GAME_METADATA"] = battle();
    }
    ~World() {
        if (map) map->reset();
        tree.reset();
    }
};

World& world() {
    static World* w = [] {
        std::fflush(stdout);
        auto* made = new World();
        made->map->build();
        return made;
    }();
    return *w;
}

// The same number of plain nodes, each with the state dictionary a record carries.
void BM_PlainNodesWithDictionaries(benchmark::State& state) {
    World& w = world();
    std::vector<Dictionary> dicts;
    for (int i = 0; i < CELLS; ++i) {
        auto* c = dynamic_cast<MapCell*>(w.map->getMapCellRecord(i / SIDE, i % SIDE));
        dicts.push_back(c ? c->data_dict.duplicate() : Dictionary());
    }
    for (auto _ : state) {
        std::vector<Node*> nodes;
        nodes.reserve(CELLS);
        for (int i = 0; i < CELLS; ++i) {
            auto* n = new mx::Node2D();
            n->set_name(mx::str(dicts[size_t(i)].get("name", "n")));
            Dictionary d;
            for (const auto& e : dicts[size_t(i)]) d[e.first] = e.second;
            n->set_meta("state", d);
            n->set_position(Vector2(i % SIDE * 64, i / SIDE * 64));
            nodes.push_back(n);
        }
        benchmark::DoNotOptimize(nodes.data());
        for (Node* n : nodes) n->free();
    }
}
BENCHMARK(BM_PlainNodesWithDictionaries)->Unit(benchmark::kMillisecond);

// Building the map afresh from the battle dictionary (records, layers, obstacles, A*).
void BM_BuildMapFromDictionary(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        w.map->reset();
        w.map->obstacles.clear();
        w.map->build();
    }
    state.counters["records"] = w.map->getMapCellRecordCount();
}
BENCHMARK(BM_BuildMapFromDictionary)->Unit(benchmark::kMillisecond);

std::vector<Vector2> positions(int n) {
    std::mt19937 rng(11);
    std::vector<Vector2> out;
    for (int i = 0; i < n; ++i) out.emplace_back(double(rng() % (SIDE * 64)), double(rng() % (SIDE * 64)));
    return out;
}

// One look-up at a time over 4,096 random positions; `per_s` counts look-ups a second.
template <typename LookUp>
void look_ups(benchmark::State& state, LookUp look_up) {
    World& w = world();
    const auto pts = positions(4096);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(look_up(*w.map, pts[i++ & 4095]));
    state.counters["per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CellAtPosition(benchmark::State& state) {
    look_ups(state, [](Map& m, Vector2 p) { return m.get_mapCell_fromMapPos(p); });
}
BENCHMARK(BM_CellAtPosition);

void BM_CellsWithinRadius3(benchmark::State& state) {
    look_ups(state, [](Map& m, Vector2 p) { return m.getMapCellsNearMapCoord(m.world_to_map(p), 3); });
}
BENCHMARK(BM_CellsWithinRadius3);

void BM_NearestCellOfType(benchmark::State& state) {
    look_ups(state, [](Map& m, Vector2 p) { return m.getNearestMapCellOfType(m.world_to_map(p), "Mountain"); });
}
BENCHMARK(BM_NearestCellOfType);

// The camera pans over the map; `draw` is either the whole map or the plain layer.
template <typename Setup>
void pan(benchmark::State& state, Setup setup) {
    auto renderer = mx::Renderer::create_headless(W, H);
    mx::Viewport* vp = mx::Viewport::get_singleton();
    vp->set_size(Vector2(W, H));
    World& w = world();
    Node* shown = setup(w);
    auto* cam = new mx::Camera2D();
    w.tree->get_root()->add_child(cam);
    cam->make_current();
    int frame = 0;
    // One frame before timing: what changed in the set-up (a redrawn overlay, a new layer)
    // is drawn into the items' lists once; the timed frames show it.
    w.tree->iteration(1.0 / 60.0);
    vp->render(w.tree->get_root(), renderer.get());
    for (auto _ : state) {
        cam->set_position(Vector2(W / 2 + (frame * 3) % 6000, H / 2 + (frame * 2) % 6000));
        w.tree->iteration(1.0 / 60.0);
        vp->render(w.tree->get_root(), renderer.get());
        ++frame;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    cam->clear_current();
    cam->free();
    if (shown) shown->free();
}

void BM_DrawMapWithOverlay(benchmark::State& state) {
    pan(state, [](World& w) -> Node* {
        w.map->get_parent()->set("visible", true);
        w.map->draw_map_grid = true;
        w.map->draw_map_coords = true;
        w.g->GAME_PAUSE = false;
        w.map->update();
        return nullptr;
    });
}
BENCHMARK(BM_DrawMapWithOverlay)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The canvas bench's plain tile map: one layer, every cell a named tile of one sheet.
void BM_DrawPlainTileMap(benchmark::State& state) {
    pan(state, [](World& w) -> Node* {
        w.map->get_parent()->set("visible", false);
        auto* plain = new mx::TileMap();
        plain->set_tileset(w.map->get_tileset());
        plain->set_cell_size(Vector2(64, 64));
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x) plain->set_cell(x, y, (x * 7 + y * 13 + (x * y) % 5) % 9);
        w.tree->get_root()->add_child(plain);
        return plain;
    });
}
BENCHMARK(BM_DrawPlainTileMap)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Building a square battle of `side` cells a side in a fresh world: the build's time and
// the heap the built map keeps.
struct Growth {
    double seconds = NAN, bytes = NAN;
};
Growth build_growth(int side) {
    auto kind = [](int row, int col) { return KINDS[(row * 7 + col * 3 + (row * col) % 5) % (sizeof KINDS / sizeof *KINDS)]; };
    Dictionary b = mx::bench::square_battle(side, "Growth", kind);
    Growth g;
    {
        mx::bench::QuietStdout quiet;
        World w;
        w.g->sharedMemoryDictionary["GAME_METADATA"] = b;
        const size_t before = heap_in_use();
        const auto t0 = std::chrono::steady_clock::now();
        w.map->build();
        g.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        g.bytes = double(heap_in_use() - before);
    }
    return g;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Memory per cell: the heap the records and their dictionaries take, one build's worth.
    World& w = world();
    w.map->reset();
    w.map->obstacles.clear();
    const size_t before = heap_in_use();
    w.map->build();
    const size_t after = heap_in_use();
    const int records = w.map->getMapCellRecordCount();
    std::fflush(stdout);
    // The growth from 256x256 to 1024x1024 cells: 16 times the cells.
    const Growth small = build_growth(256), large = build_growth(1024);

    mx::bench::TimeReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    auto rate = [&](const char* n) { return rep.counter_of(n, "per_s"); };
    std::printf("records built: %d; radius-3 look-ups %.0f/s, nearest-of-type look-ups %.0f/s\n", records,
                rate("BM_CellsWithinRadius3"), rate("BM_NearestCellOfType"));
    std::printf("build 256x256: %.3f s, %.1f MB; 1024x1024: %.3f s, %.1f MB\n", small.seconds, small.bytes / 1e6,
                large.seconds, large.bytes / 1e6);
    mx::bench::Goals goals;
    goals.add("build_128x128_vs_plain_nodes",
              mx::bench::ratio(rep.time_of("BM_BuildMapFromDictionary"), rep.time_of("BM_PlainNodesWithDictionaries")),
              "<=", 3, 3);
    goals.add("memory_per_cell", double(after - before) / 1024.0 / std::max(1, records), "<=", 4, 3);
    goals.add("cell_at_position", rate("BM_CellAtPosition"), ">=", 1000000, 0);
    goals.add("draw_map_with_overlay_vs_plain_tilemap",
              mx::bench::ratio(rep.time_of("BM_DrawMapWithOverlay"), rep.time_of("BM_DrawPlainTileMap")), "<=", 1.5, 3);
    goals.add("build_growth_time_1024_vs_256", mx::bench::ratio(large.seconds, small.seconds), "<=", 20, 2);
    goals.add("build_growth_memory_1024_vs_256", mx::bench::ratio(large.bytes, small.bytes), "<=", 20, 2);
    goals.print();
    benchmark::Shutdown();
    return 0;
}
