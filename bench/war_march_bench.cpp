// Speed of the war units' paths and marches: 1,000 unit plans (`findPathMap`, from the best
// free neighbour, turned into cells) on a 128 x 128 battle against the landed A* engine on
// the same end cells, in the same run; and n units each walking a 10-cell plan in turns,
// every cell change marking and releasing its cell in the map's and three local engines, with
// the growth of that turn's time from 100 to 1,000 units. The program ends with one goal line
// per goal; each time is the median of three runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/BenchGoals.h"
#include "bench/WarBenchScene.h"
#include "engine/scene/SceneTree.h"
#include "scenes/Demo/WarUnitsDemoPlayer.h"
#include "scenes/Demo/WarUnitsDemoSession.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_Astar.h"

using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

constexpr int SIDE = 128;
constexpr int PLANS = 1000;
constexpr int WALK = 10;

// A 128 x 128 battle in turns: the demo session, one computer side, the war map with its
// path engines (the map's and `local_engines` local ones) set up.
struct Battle {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    WarUnitsDemoSession* session = nullptr;
    WarUnitsDemoPlayer* side = nullptr;
    WarMap* war = nullptr;

    explicit Battle(int local_engines) {
        g = mx::bench::build_war_scene(*tree, "src/AppGames/Bellatrox/WarMap", SIDE, SIDE, [this](Node* world) {
            session = new WarUnitsDemoSession();
            session->set_name("GameSession");
            world->add_child(session);
            auto* players = new Node();
            players->set_name("Players");
            world->add_child(players);
            side = new WarUnitsDemoPlayer();
            side->set_name("ROMAN");
            side->cpu = true;
            players->add_child(side);
        });
        g->GAME_PAUSE = false;
        g->realtimeMode = false;
        session->currentPlayer = side;
        war = dynamic_cast<WarMap*>(g->map.get());
        for (int i = 0; i < local_engines; ++i)
            war->AI_Astar_local_engines.push_back(Variant(std::static_pointer_cast<mx::Object>(std::make_shared<Lib_AI_Astar>())));
        war->setupPathEngines();
    }
    Unit* unit(const std::string& name, int row, int col) {
        auto* u = dynamic_cast<Unit*>(war->buildMapSingleUnit(name, "Soldier_ROMAN", side, row, col, Variant()));
        if (u) u->initGameScenario(Variant());
        return u;
    }
};

// The same pairs of cells for both: a start and an end at most 40 cells apart, on a field
// with one cell in ten an obstacle.
struct Field {
    Battle b{0};
    Unit* walker = nullptr;
    std::vector<std::pair<MapCell*, MapCell*>> pairs;
    Field() {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> any(0, SIDE - 1), near(-40, 40);
        for (int i = 0; i < SIDE * SIDE / 10; ++i) b.war->updateMapObstacleStaticCell(b.war->getLoc(any(rng), any(rng)), false, nullptr);
        walker = b.unit("Explorator", 0, 0);
        while (int(pairs.size()) < PLANS) {
            const int r = any(rng), c = any(rng);
            const int er = std::clamp(r + near(rng), 0, SIDE - 1), ec = std::clamp(c + near(rng), 0, SIDE - 1);
            MapCell* s = b.war->getLoc(r, c);
            MapCell* e = b.war->getLoc(er, ec);
            if (s->isAccessible() && e->isAccessible() && s != e) pairs.push_back({s, e});
        }
        // The walker is moved without cell changes, so no start cell is ever occupied.
        walker->releaseOccupiedCell();
    }
};

Field& field() {
    static Field* f = [] {
        mx::bench::QuietStdout quiet;
        return new Field();
    }();
    return *f;
}

void BM_UnitPlans1000(benchmark::State& state) {
    Field& f = field();
    mx::bench::QuietStdout quiet;
    for (auto _ : state) {
        int64_t cells = 0;
        for (auto [start, end] : f.pairs) {
            f.walker->set_position(start->getPositionCenter());
            const Variant plan = f.walker->findPathMap(end);
            if (plan.is_array()) cells += int64_t(plan.to_array().size());
        }
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_UnitPlans1000)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_EnginePaths1000(benchmark::State& state) {
    Field& f = field();
    Lib_AI_Astar* engine = f.b.war->AI_Astar.get();
    for (auto _ : state) {
        int64_t points = 0;
        for (auto [start, end] : f.pairs) {
            const Variant path = engine->astar_calculatedPath(start->getPositionCenter(), end->getPositionCenter());
            if (path.is_array()) points += int64_t(path.to_array().size());
        }
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_EnginePaths1000)->Unit(benchmark::kMillisecond)->Repetitions(3);

// One turn of n units each walking a 10-cell plan along its row (east in one turn, back
// west in the next), one path step a cell, then the close of turn.
void march(benchmark::State& state, int n) {
    mx::bench::QuietStdout quiet;
    Battle b(3);
    std::vector<Unit*> army;
    for (int i = 0; i < n; ++i) {
        Unit* u = b.unit("U" + std::to_string(i), i % 100, (i / 100) * (WALK + 2));
        u->moveDistancePointsDefault = u->moveDistancePoints = WALK;
        army.push_back(u);
    }
    bool east = true;
    int64_t steps = 0;
    for (auto _ : state) {
        for (Unit* u : army) {
            MapCell* here = u->getLoc();
            const int64_t row = here->row.to_int(), col = here->col.to_int();
            mx::Array plan;
            for (int k = 1; k <= WALK; ++k) plan.push_back(Variant(b.war->getLoc(row, col + (east ? k : -k))));
            u->fkTargetLoc = plan.back();
            u->fkTargetListLoc = Variant(plan);
            // Frames of a thirtieth of a second: 13 pixels, five a cell.
            for (int k = 0; k < 8 * WALK && u->fkTargetListLoc.is_array(); ++k) u->approachTargetLoc_followPath(1.0 / 30);
            steps += u->moveTurnSteps;
        }
        for (Unit* u : army) u->closeDayTurn();
        east = !east;
    }
    state.counters["cell_changes_per_turn"] = double(steps) / double(state.iterations());
    state.counters["marks_left"] = double(b.war->obstaclesDynamic.size());
}

void BM_MarchTurnOf1000Units(benchmark::State& state) { march(state, 1000); }
BENCHMARK(BM_MarchTurnOf1000Units)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_MarchTurnOf100Units(benchmark::State& state) { march(state, 100); }
BENCHMARK(BM_MarchTurnOf100Units)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        const double plans = r.time_of("BM_UnitPlans1000"), engine = r.time_of("BM_EnginePaths1000");
        const double t1000 = r.time_of("BM_MarchTurnOf1000Units"), t100 = r.time_of("BM_MarchTurnOf100Units");
        goals.add("war_1000_unit_plans_128x128_vs_astar", mx::bench::ratio(plans, engine), "<=", 1.3);
        goals.add("war_march_turn_1000_units_ms", t1000 * 1000, ">=", 0);
        goals.add("war_march_turn_growth_100_to_1000_units", mx::bench::ratio(t1000, t100), "<=", 12);
    });
}
