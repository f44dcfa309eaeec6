// Speed of the war session and the unit overlay: the close of turn with its report for 100
// and 1,000 units that each carry 40 trace lines (the growth from 100 to 1,000 shows text
// built by repeated copying), and repainting an 11 x 11 unit overlay against setting the same
// 121 tiles straight on the landed tile map, in the same run.
// Ends with one "goal <name>: <measured> (target <op> <value>) met|missed" line per goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchGoals.h"
#include "bench/WarBenchScene.h"
#include "engine/tilemap/TileMap.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;

namespace {

// A battle with the war session, one side and a report window, on a rows x columns war map.
struct Battle : mx::bench::WarBattle {
    std::vector<Unit*> army;

    Battle(int rows, int cols, int units) : WarBattle(rows, cols) {
        auto* report = new Node();
        report->set_name("ReportWindow");
        g->add_child(report);
        g->reportWindow = report;
        for (int i = 0; i < units; ++i) {
            auto* u = dynamic_cast<Unit*>(
                war->buildMapSingleUnit("U" + std::to_string(i), "Soldier_ROMAN", side, i % rows, i / rows, Variant()));
            u->initGameScenario(Variant());
            army.push_back(u);
        }
    }
};

void close_turn(benchmark::State& state, int n) {
    mx::bench::QuietStdout quiet;
    Battle b(40, 40, n);
    size_t chars = 0;
    double report_us = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (Unit* u : b.army)
            for (int l = 0; l < 40; ++l) u->debugTrace.push_back(String("attacked U7 with 4 damage, trace line ") + std::to_string(l));
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        chars += b.session->turnReportText().size();
        report_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        b.session->closeDayTurn();
    }
    state.counters["report_chars"] = double(chars) / double(state.iterations());
    state.counters["report_us"] = report_us / double(state.iterations());
}

void BM_CloseOfTurn1000Units(benchmark::State& state) { close_turn(state, 1000); }
BENCHMARK(BM_CloseOfTurn1000Units)->Unit(benchmark::kMillisecond);

void BM_CloseOfTurn100Units(benchmark::State& state) { close_turn(state, 100); }
BENCHMARK(BM_CloseOfTurn100Units)->Unit(benchmark::kMillisecond);

// The unit in the middle of a 40 x 40 battle with an 11 x 11 overlay.
struct Overlay {
    mx::bench::QuietStdout quiet;
    Battle b{40, 40, 1};
    mx::TileMap* layer = nullptr;
    Overlay() {
        layer = dynamic_cast<mx::TileMap*>(b.war->unitOverlayLayer.get());
        layer->set_tileset(mx::ResourceLoader::load_as<mx::TileSet>("scenes/AppGames/Bellatrox/war_indicators.tileset"));
        layer->set_quadrant_size(11);
        b.war->setupPathEngines();
        b.army[0]->setPosition(b.war->map_to_world(mx::Vector2(20, 20)) + b.war->_half_cell_size);
        b.army[0]->initGameScenario(Variant());
    }
};

void BM_RepaintUnitOverlay11x11(benchmark::State& state) {
    Overlay o;
    for (auto _ : state) o.b.war->updateUnitLocalTileMap(o.b.army[0]);
    state.counters["tiles"] = double(o.layer->get_used_cells().size());
}
BENCHMARK(BM_RepaintUnitOverlay11x11)->Unit(benchmark::kMicrosecond);

// The reference: the same 121 tiles cleared and set on the tile map.
void BM_Set121TilesOnTheTileMap(benchmark::State& state) {
    Overlay o;
    const int tile = o.b.war->overlayTile("place_Movable");
    for (auto _ : state) {
        o.layer->clear();
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 11; ++x) o.layer->set_cell(x, y, tile);
    }
}
BENCHMARK(BM_Set121TilesOnTheTileMap)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        const double t1000 = r.time_of("BM_CloseOfTurn1000Units");
        const double t100 = r.time_of("BM_CloseOfTurn100Units");
        goals.add("war_close_of_turn_report_growth_100_to_1000_units", mx::bench::ratio(t1000, t100), "<=", 12);
        goals.add("war_unit_overlay_11x11_vs_121_tiles", mx::bench::ratio(r.time_of("BM_RepaintUnitOverlay11x11"),
                                                                          r.time_of("BM_Set121TilesOnTheTileMap")),
                  "<=", 3);
    });
}
