// Speed of the war rules: placing a 128 x 128 war grid and 1,000 units through the type
// table against the landed map building the same plain cells and instancing the same unit
// scene directly, in the same run; and 1,000 computer units passing one turn under the
// action booking (every unit idle, so each ends in its one tick) and the growth of that
// time from 100 to 1,000 units. The program ends with one goal line per goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchGoals.h"
#include "bench/WarBenchScene.h"
#include "engine/canvas/Node2D.h"
#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "scenes/Demo/WarUnitsDemoPlayer.h"
#include "scenes/Demo/WarUnitsDemoSession.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

constexpr int SIDE = 128;
constexpr int UNITS = 1000;
const char* UNIT_SCENE = "scenes/AppGames/Bellatrox/BellatroxVetera/Scene_BL_Unit_Infantry_Roman";

// A battle scene under "Scene/World": the session, one computer side, the containers and
// the map layers (the war map's or the landed map's) sized rows x columns.
struct Battle {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    WarUnitsDemoSession* session = nullptr;
    WarUnitsDemoPlayer* side = nullptr;
    Node* units = nullptr;

    Battle(const char* map_scene, int rows, int cols) {
        g = mx::bench::build_war_scene(*tree, map_scene, rows, cols, [this](Node* world) {
            session = new WarUnitsDemoSession();
            session->set_name("GameSession");
            world->add_child(session);
            auto* players = new Node();
            players->set_name("Players");
            world->add_child(players);
            side = new WarUnitsDemoPlayer();
            side->set_name("ROMAN");
            players->add_child(side);
        });
        units = g->unitArmyNodeContainer.get();
        g->GAME_PAUSE = false;
        session->currentPlayer = side;
    }
};

// War: the war map's ready grid of plain cells and 1,000 units placed by type.
void BM_WarMapPlaceGridAndUnits(benchmark::State& state) {
    mx::bench::QuietStdout quiet;
    for (auto _ : state) {
        Battle b("src/AppGames/Bellatrox/WarMap", SIDE, SIDE);
        auto* war = dynamic_cast<WarMap*>(b.g->map.get());
        for (int i = 0; i < UNITS; ++i)
            war->buildMapSingleUnit("U" + std::to_string(i), "Soldier_ROMAN", b.side, i % SIDE, (i / SIDE) * 3, Variant());
        benchmark::DoNotOptimize(war->buildMapSingleUnit_Counter);
        state.PauseTiming();
        b.tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WarMapPlaceGridAndUnits)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: the landed map with the same plain cells built and the same scene instanced.
void BM_MapBuildCellsAndInstanceUnits(benchmark::State& state) {
    mx::bench::QuietStdout quiet;
    for (auto _ : state) {
        Battle b("src/AppGames/Map", SIDE, SIDE);
        auto* map = dynamic_cast<Map*>(b.g->map.get());
        std::vector<MapCell*> cells;
        cells.reserve(SIDE * SIDE);
        for (int r = 0; r < SIDE; ++r)
            for (int c = 0; c < SIDE; ++c) {
                auto* cell = new MapCell();
                cell->map = map;
                cell->_ready();
                cell->setName("Unknown");
                cell->build(r, c);
                cells.push_back(cell);
            }
        auto scene = std::dynamic_pointer_cast<mx::PackedScene>(b.g->getClassFromShareMem(UNIT_SCENE).to_shared_object());
        for (int i = 0; i < UNITS; ++i) {
            Node* u = scene->instance();
            u->set_name("U" + std::to_string(i));
            u->set("ownerPlayer", Variant(b.side));
            u->set("map", Variant(map));
            u->call("setPosition", map->map_to_world(Vector2((i / SIDE) * 3, i % SIDE)) + map->_half_cell_size);
            b.units->add_child(u);
        }
        state.PauseTiming();
        b.tree.reset();
        for (MapCell* c : cells) c->free();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapBuildCellsAndInstanceUnits)->Unit(benchmark::kMillisecond)->Iterations(3);

// One turn of n idle computer units: ticks until every unit has ended, then the close of turn.
void pass_turn(benchmark::State& state, int n) {
    mx::bench::QuietStdout quiet;
    Battle b("src/AppGames/Bellatrox/WarMap", 40, 40);
    auto* war = dynamic_cast<WarMap*>(b.g->map.get());
    std::vector<Unit*> army;
    for (int i = 0; i < n; ++i) {
        auto* u = dynamic_cast<Unit*>(
            war->buildMapSingleUnit("U" + std::to_string(i), "Soldier_ROMAN", b.side, i % 40, i / 40, Variant()));
        u->initGameScenario(Variant());
        army.push_back(u);
    }
    int64_t frames = 0;
    double close_us = 0;
    for (auto _ : state) {
        for (int f = 0; f < 10; ++f) {
            b.tree->step_frames(1);
            ++frames;
            bool all = true;
            for (Unit* u : army) all = all && u->isEndedTheTurn();
            if (all) break;
        }
        const auto t0 = std::chrono::steady_clock::now();
        for (Unit* u : army) u->closeDayTurn();
        close_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        b.session->currentUnitsMoved = 0;
    }
    state.counters["close_us"] = close_us / double(state.iterations());  // the close of turn alone
    state.counters["frames_per_turn"] = double(frames) / double(state.iterations());
}

void BM_TurnOf1000IdleUnits(benchmark::State& state) { pass_turn(state, 1000); }
BENCHMARK(BM_TurnOf1000IdleUnits)->Unit(benchmark::kMillisecond);

void BM_TurnOf100IdleUnits(benchmark::State& state) { pass_turn(state, 100); }
BENCHMARK(BM_TurnOf100IdleUnits)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        const double war = r.time_of("BM_WarMapPlaceGridAndUnits");
        const double ref = r.time_of("BM_MapBuildCellsAndInstanceUnits");
        const double t1000 = r.time_of("BM_TurnOf1000IdleUnits");
        const double t100 = r.time_of("BM_TurnOf100IdleUnits");
        goals.add("war_place_128x128_grid_1000_units_vs_map_direct", mx::bench::ratio(war, ref), "<=", 1.5);
        goals.add("war_turn_1000_units_ms", t1000 * 1000, ">=", 0);
        goals.add("war_turn_growth_100_to_1000_units", mx::bench::ratio(t1000, t100), "<=", 12);
    });
}
