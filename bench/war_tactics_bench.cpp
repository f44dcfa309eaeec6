// Speed of the war sides' wings and loss test: building the tactical model of 1,000 units in
// three armies (gathering, k-means wings, wing groups, panels) against the landed k-means on
// the same points, in the same run, and its growth from 100 to 1,000 units; and every side's
// loss test of one frame against one plain pass over the same units (the worst case: no king,
// every unit but the last at high alarm, so each test walks its whole army).
// Ends with one "goal <name>: <measured> (target <op> <value>) met|missed" line per goal.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchGoals.h"
#include "bench/WarBenchScene.h"
#include "engine/scene/SceneTree.h"
#include "scenes/Demo/WarTacticsDemoSession.h"
#include "src/AppGames/Bellatrox/MapTacticalModel.h"
#include "src/AppGames/Bellatrox/MapTacticalModel_Army.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/Bellatrox/WarPlayer.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_math.h"

using mx::Array;
using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

constexpr int SIDE = 64;
const char* SIDES[3] = {"ROMAN", "CELTIC", "ETRUSCAN"};

// A battle of three sides, none the enemy of another, so the model makes one army per side;
// n units spread over the grid in three bands.
struct Battle {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    WarTacticsDemoSession* session = nullptr;
    std::vector<WarPlayer*> sides;
    WarMap* war = nullptr;
    MapTacticalModel* model = nullptr;

    explicit Battle(int n) {
        mx::bench::QuietStdout quiet;
        g = mx::bench::build_war_scene(*tree, "src/AppGames/Bellatrox/WarMap", SIDE, SIDE, [this](Node* world) {
            session = new WarTacticsDemoSession();
            session->set_name("GameSession");
            world->add_child(session);
            auto* players = new Node();
            players->set_name("Players");
            world->add_child(players);
            for (const char* name : SIDES) {
                auto* p = new WarPlayer();
                p->set_name(name);
                players->add_child(p);
            }
        });
        for (const char* name : SIDES) {
            auto* p = dynamic_cast<WarPlayer*>(g->playersNodeContainer.get()->get_node(name));
            sides.push_back(p);
            if (!session->players.has(Variant(p))) session->players.push_back(Variant(p));
        }
        war = dynamic_cast<WarMap*>(g->map.get());
        model = dynamic_cast<MapTacticalModel*>(war->mapTacticalModelNode.get());
        // The same field for every n: each side's units spread over its band of 20 rows
        // across the whole width, so that only the number of units changes.
        const int per_side = (n + 2) / 3;
        for (int i = 0; i < n; ++i) {
            const int band = i % 3, k = i / 3;
            const int row = band * 21 + (k * 7) % 20, col = int(int64_t(k) * SIDE / per_side);
            war->buildMapSingleUnit("U" + std::to_string(i), "Soldier_ROMAN", sides[size_t(band)], row, col, Variant());
        }
        session->currentPlayer = sides[0];
        g->GAME_PAUSE = false;
    }
    void build_model() {
        mx::bench::QuietStdout quiet;
        model->AlliedEnemyDualPartition = false;
        model->init(sides[0]);
    }
};

void model_refresh(benchmark::State& state, int n) {
    Battle b(n);
    for (auto _ : state) b.build_model();
    state.counters["wing_units"] = double(b.sides[0]->wing(0)->size() + b.sides[0]->wing(1)->size() +
                                          b.sides[0]->wing(2)->size());
}

void BM_TacticalModel1000Units(benchmark::State& state) { model_refresh(state, 1000); }
BENCHMARK(BM_TacticalModel1000Units)->Unit(benchmark::kMillisecond);

void BM_TacticalModel100Units(benchmark::State& state) { model_refresh(state, 100); }
BENCHMARK(BM_TacticalModel100Units)->Unit(benchmark::kMillisecond);

// The reference: the landed k-means on each army's points with the same seeds.
void BM_KmeansOnTheSamePoints(benchmark::State& state) {
    Battle b(1000);
    b.build_model();
    std::vector<std::pair<Array, Array>> inputs;
    for (MapTacticalModel_Army* a : b.model->armies()) {
        if (a->data_2D.empty()) continue;
        const Array rows = a->Row_avg_min_max.to_array(), cols = a->Col_avg_min_max.to_array();
        const double r0 = rows[1].to_real(), r1 = rows[2].to_real(), c0 = cols[1].to_real(), c1 = cols[2].to_real();
        const double mid = r0 + 2 * (r1 - r0) / 4, step = (c1 - c0) / 4;
        inputs.push_back({a->data_2D, Array{Vector2(mid, c0 + step), Vector2(mid, c0 + 2 * step), Vector2(mid, c0 + 3 * step)}});
    }
    Lib_math* m = math();
    for (auto _ : state)
        for (const auto& [points, seeds] : inputs) benchmark::DoNotOptimize(m->calcClusteringKmeans(points, 3, seeds));
    state.counters["armies"] = double(inputs.size());
}
BENCHMARK(BM_KmeansOnTheSamePoints)->Unit(benchmark::kMillisecond);

// Every side's loss test of one frame, in its worst case.
Battle& loss_battle() {
    static Battle b(1000);
    static bool ready = false;
    if (!ready) {
        for (WarPlayer* p : b.sides) {
            const Array& units = p->unitsAtCommand;
            for (int i = 0; i + 1 < units.size(); ++i) dynamic_cast<Unit*>(units[i].to_object())->alarmLevel = Unit::SEVERITY_HIGH;
        }
        ready = true;
    }
    return b;
}

void BM_LossTestOfEverySide(benchmark::State& state) {
    Battle& b = loss_battle();
    for (auto _ : state)
        for (WarPlayer* p : b.sides) benchmark::DoNotOptimize(p->isLostTheGame());
}
BENCHMARK(BM_LossTestOfEverySide)->Unit(benchmark::kMicrosecond);

// The reference: one plain pass over the same units, reading what the test reads.
void BM_PlainPassOverTheUnits(benchmark::State& state) {
    Battle& b = loss_battle();
    for (auto _ : state) {
        int64_t able = 0;
        for (WarPlayer* p : b.sides)
            for (const Variant& v : p->unitsAtCommand)
                if (auto* u = dynamic_cast<Unit*>(v.to_object()); u && u->isAliveUnit() && u->alarmLevel < Unit::SEVERITY_HIGH)
                    ++able;
        benchmark::DoNotOptimize(able);
    }
}
BENCHMARK(BM_PlainPassOverTheUnits)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        const double t1000 = r.time_of("BM_TacticalModel1000Units");
        const double t100 = r.time_of("BM_TacticalModel100Units");
        const double kmeans = r.time_of("BM_KmeansOnTheSamePoints");
        goals.add("war_tactical_model_1000_units_vs_kmeans", mx::bench::ratio(t1000, kmeans), "<=", 1.5);
        goals.add("war_tactical_model_growth_100_to_1000_units", mx::bench::ratio(t1000, t100), "<=", 12);
        goals.add("war_loss_test_every_side_vs_plain_pass",
                  mx::bench::ratio(r.time_of("BM_LossTestOfEverySide"), r.time_of("BM_PlainPassOverTheUnits")), "<=", 2);
    });
}
