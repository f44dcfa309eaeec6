// Speed of the war units' own rules on a 128 x 128 war map in real time: a tick of 1,000
// units of two enemy sides that see 2 to 4 cells around them and look around (the cell scan,
// the counts, the choice of an enemy) against a frame of the actor sight bench's 1,000
// walking fighters with their sight areas, in the same run; the growth of the tick from 100
// to 1,000 units, also against the fighters' own growth; and saving and loading 1,000 unit states (get_state and set_state) against
// the landed JSON printer and parser on the same dictionaries. One goal line per goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "bench/ActorSightWorld.h"
#include "bench/BenchGoals.h"
#include "bench/WarBenchScene.h"
#include "engine/core/Json.h"
#include "scenes/Demo/WarUnitsDemoPlayer.h"
#include "scenes/Demo/WarUnitsDemoSession.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/global_var.h"

using mx::Dictionary;
using mx::Node;
using mx::Variant;

namespace {

constexpr int SIDE = 128;
constexpr double TICK = 1.0 / 60.0;

// The war battle in real time: a session, the ROMAN and CELTIC sides at war, the war map.
struct WarWorld {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    WarMap* war = nullptr;
    WarUnitsDemoPlayer* sides[2] = {nullptr, nullptr};
    std::vector<Unit*> units;
    std::mt19937 rng{7};

    WarWorld() {
        mx::bench::QuietStdout quiet;
        g = mx::bench::build_war_scene(*tree, "src/AppGames/Bellatrox/WarMap", SIDE, SIDE, [this](Node* world) {
            auto* session = new WarUnitsDemoSession();
            session->set_name("GameSession");
            world->add_child(session);
            auto* players = new Node();
            players->set_name("Players");
            world->add_child(players);
            for (int i = 0; i < 2; ++i) {
                sides[i] = new WarUnitsDemoPlayer();
                sides[i]->set_name(i == 0 ? "ROMAN" : "CELTIC");
                players->add_child(sides[i]);
            }
        });
        war = dynamic_cast<WarMap*>(g->map.get());
        sides[0]->setEnemy(sides[1]);
        sides[1]->setEnemy(sides[0]);
        g->realtimeMode = true;
        g->GAME_PAUSE = false;
        tree->step_frames(1, TICK);
    }
    void clear() {
        Node* box = g->unitArmyNodeContainer.get();
        for (Unit* u : units) {
            box->remove_child(u);
            u->free();
        }
        units.clear();
        tree->step_frames(1, TICK);
    }
    // `count` units on random cells, half a side each, seeing 2, 3 or 4 cells.
    void populate(int count) {
        mx::bench::QuietStdout quiet;
        clear();
        rng.seed(7);
        std::uniform_int_distribution<int> cell(0, SIDE - 1);
        for (int i = 0; i < count; ++i) {
            const bool roman = i % 2 == 0;
            auto* u = dynamic_cast<Unit*>(war->buildMapSingleUnit("W" + std::to_string(i),
                                                                  roman ? "Soldier_ROMAN" : "Soldier_CELTIC",
                                                                  sides[roman ? 0 : 1], cell(rng), cell(rng), Variant()));
            if (!u) continue;
            // Enemies choose each other and fight, but none can hurt another: none falls.
            u->attackPoints = 1;
            u->defendPoints = 5;
            u->lookAroundDistance = 2 + i % 3;
            u->initGameScenario(Variant());
            units.push_back(u);
        }
        run(10);  // the first sightings
    }
    double run(int ticks) {
        std::fflush(stdout);
        auto t0 = std::chrono::steady_clock::now();
        tree->step_frames(ticks, TICK);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double seen() const {
        double n = 0;
        for (Unit* u : units) n += u->aroundUnits.size();
        return n;
    }
};

WarWorld& war_world() {
    static WarWorld* w = new WarWorld();
    return *w;
}

mx::bench::actor_sight::SightWorld& actor_world() {
    static auto* w = new mx::bench::actor_sight::SightWorld();
    return *w;
}

// A tick of war units that see and look around.
void BM_WarUnitsTick(benchmark::State& state) {
    WarWorld& w = war_world();
    w.populate(int(state.range(0)));
    mx::bench::QuietStdout quiet;
    for (auto _ : state) state.SetIterationTime(w.run(60) / 60.0);
    state.counters["seen_per_unit"] = w.units.empty() ? 0 : w.seen() / double(w.units.size());
}
BENCHMARK(BM_WarUnitsTick)->Arg(100)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarUnitsTick)->Arg(1000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// 1,000 unit states written and restored.
std::vector<Dictionary> states_of(WarWorld& w) {
    std::vector<Dictionary> out;
    for (Unit* u : w.units) out.push_back(u->get_state().duplicate(true));
    return out;
}

void BM_UnitStatesSaveAndLoad(benchmark::State& state) {
    WarWorld& w = war_world();
    if (w.units.size() != 1000) w.populate(1000);
    const std::vector<Dictionary> saved = states_of(w);
    mx::bench::QuietStdout quiet;
    for (auto _ : state) {
        for (Unit* u : w.units) benchmark::DoNotOptimize(u->get_state());
        for (size_t i = 0; i < w.units.size(); ++i) w.units[i]->set_state(saved[i]);
    }
}
BENCHMARK(BM_UnitStatesSaveAndLoad)->Unit(benchmark::kMillisecond);

// The landed JSON printer and parser on the same 1,000 dictionaries.
void BM_JsonPrintAndParseOfTheStates(benchmark::State& state) {
    WarWorld& w = war_world();
    if (w.units.size() != 1000) w.populate(1000);
    const std::vector<Dictionary> saved = states_of(w);
    for (auto _ : state)
        for (const Dictionary& d : saved) benchmark::DoNotOptimize(mx::JSON::parse(mx::JSON::print(d)));
}
BENCHMARK(BM_JsonPrintAndParseOfTheStates)->Unit(benchmark::kMillisecond);

// The reference: a frame of the actor sight bench's 1,000 fighters with their sight areas.
// Its world is made last: the application state is one per process, the latest world's.
void BM_ActorSightFrame(benchmark::State& state) {
    auto& w = actor_world();
    w.populate(int(state.range(0)), true);
    mx::bench::QuietStdout quiet;
    for (auto _ : state) state.SetIterationTime(w.run(60) / 60.0);
}
BENCHMARK(BM_ActorSightFrame)->Arg(100)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActorSightFrame)->Arg(1000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    war_world();
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        const double units100 = r.time_of_run("BM_WarUnitsTick/100/iterations:30/manual_time");
        const double units1000 = r.time_of_run("BM_WarUnitsTick/1000/iterations:3/manual_time");
        const double actors100 = r.time_of_run("BM_ActorSightFrame/100/iterations:30/manual_time");
        const double actors1000 = r.time_of_run("BM_ActorSightFrame/1000/iterations:3/manual_time");
        goals.add("war_units_tick_1000_vs_actor_sight_frame_1000", mx::bench::ratio(units1000, actors1000), "<=", 2);
        goals.add("war_units_tick_growth_100_to_1000_units", mx::bench::ratio(units1000, units100), "<=", 12);
        // The same growth against the actor frame's own: what the war rules add to it.
        goals.add("war_units_tick_growth_vs_actor_sight_growth",
                  mx::bench::ratio(mx::bench::ratio(units1000, units100), mx::bench::ratio(actors1000, actors100)), "<=",
                  1.25);
        goals.add("unit_states_save_load_1000_vs_json_print_parse",
                  mx::bench::ratio(r.time_of("BM_UnitStatesSaveAndLoad"), r.time_of("BM_JsonPrintAndParseOfTheStates")),
                  "<=", 2);
    });
}
