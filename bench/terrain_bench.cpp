// The terrain generator drawing a window with autotiling (five sub-layers, their autotile
// shapes refreshed cell by cell) at 64 x 64 and at 256 x 256 cells: the time of the larger
// window, and its growth for 16 times the cells (goal: at most 20 times).
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>

#include "bench/BenchGoals.h"

#include <cstdio>
#include <string>

#include "src/lib/Lib_Map.h"

namespace {

mx::Ref<mx::TileSet> tiles() {
    static mx::Ref<mx::TileSet> set = [] {
        auto s = std::make_shared<mx::TileSet>();
        int id = 0;
        for (const char* n : Lib_Map::BASE_TILE_NAMES) {
            s->create_tile(id);
            s->tile_set_name(id++, n);
        }
        for (const char* n : {"autotile_water", "autotile_grass", "autotile_forest", "autotile_hill", "autotile_mountain",
                              "autotile_sand"}) {
            s->create_tile(id);
            s->tile_set_name(id, n);
            s->tile_set_tile_mode(id, mx::TileSet::AUTO_TILE);
            s->autotile_set_bitmask_mode(id, mx::TileSet::BITMASK_3X3_MINIMAL);
            s->autotile_set_size(id, mx::Vector2(16, 16));
            // A few shapes: alone, full, and the four edges.
            int masks[] = {16, 511, 432, 438, 54, 27};
            for (int m = 0; m < 6; ++m) s->autotile_set_bitmask(id, mx::Vector2(m, 0), masks[m]);
            ++id;
        }
        return s;
    }();
    return set;
}

// A generator in origin mode with autotiles, drawing every cell anew on each pass.
struct Terrain {
    Lib_Map map;
    explicit Terrain(int side) {
        map.set_tileset(tiles());
        map.set_cell_size(mx::Vector2(16, 16));
        for (const char* n : {"TileMap_Water", "TileMap_Grass", "TileMap_Forest", "TileMap_Hill", "TileMap_Mountain"}) {
            auto* s = new mx::TileMap();
            s->set_name(n);
            s->set_tileset(tiles());
            map.add_child(s);
        }
        map.force_screenRes_size = false;
        map.draw_map_useQuadrantPivotPointRef = false;
        map.draw_autotile_mode = true;
        map.draw_visibleTiles_mode = true;
        map.force_cell_repaint = true;
        map.procgen_build = true;
        map.procgen_seed = 2026;
        map.cell_quadrant_size = side;
        map._ready();
    }
};

// Every pass makes each cell of the window anew (noise, band, sub-layers, autotile shapes)
// over the layers the first pass filled.
void BM_TerrainWindow(benchmark::State& state) {
    Terrain t(int(state.range(0)));
    for (auto _ : state) t.map.updateTileMapAll();
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * state.range(0));
}
BENCHMARK(BM_TerrainWindow)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

// The same from blank layers (after reset()), their cells made in memory again: shown beside
// the goal, which it does not enter.
void BM_TerrainWindowFromBlank(benchmark::State& state) {
    Terrain t(int(state.range(0)));
    for (auto _ : state) {
        t.map.reset();
        t.map.updateTileMapAll();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * state.range(0));
}
BENCHMARK(BM_TerrainWindowFromBlank)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    mx::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ms = [&](const char* name) { return reporter.time_of_run(name) * 1e3; };
    const double small = ms("BM_TerrainWindow/64"), large = ms("BM_TerrainWindow/256");
    std::printf("terrain window with autotiles: 64 x 64 in %.2f ms, 256 x 256 in %.2f ms\n", small, large);
    std::printf("from blank layers: 64 x 64 in %.2f ms, 256 x 256 in %.2f ms\n", ms("BM_TerrainWindowFromBlank/64"),
                ms("BM_TerrainWindowFromBlank/256"));
    mx::bench::Goals goals;
    goals.add("terrain_256_window_growth_for_16x_cells", mx::bench::ratio(large, small), "<=", 20, 1);
    goals.print();
    benchmark::Shutdown();
    return 0;
}
