// Speed of the map actor on a 128x128 battle map: 500 walkers following A* paths to random
// places with their whole per-frame step (plans, commit, animation, state hash), headless on
// the virtual clock, as simulated seconds per wall second and as the growth of a frame's
// time from 100 to 1,000 actors; and saving and loading the state of 1,000 actors against
// the JSON writer and reader on the same dictionaries.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>

#include "bench/MapWorld.h"
#include "engine/core/Clock.h"
#include "engine/core/Json.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

constexpr int SIDE = 128;
constexpr double FRAME = 1.0 / 60.0;

// A battle map of grass with short walls every few cells.
Dictionary battle() {
    Dictionary cells;
    int n = 0;
    for (int row = 0; row < SIDE; ++row)
        for (int col = 0; col < SIDE; ++col) {
            const bool wall = row % 8 == 4 && col % 16 < 10;
            Dictionary d;
            d["name"] = "C_" + std::to_string(n);
            d["row"] = row;
            d["col"] = col;
            d["extends"] = wall ? "GenericNotAccessible" : "Grass";
            cells[n == 0 ? String("MapCell") : "MapCell" + std::to_string(n)] = d;
            ++n;
        }
    Dictionary content;
    content["name"] = "Bench";
    content["rows"] = SIDE;
    content["cols"] = SIDE;
    content["MapCells"] = cells;
    content["Units"] = Dictionary();
    return Dictionary{{"Content", content}};
}

Vector2 centre(int col, int row) { return Vector2(col * 64 + 32, row * 64 + 32); }

// The map layers and the containers in a tree with global_var, on the virtual clock.
struct World {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    Map* map = nullptr;
    Node* units = nullptr;
    std::mt19937 rng{7};

    World() {
        mx::Clock::set_virtual(true);
        map = mx::bench::add_map_world(tree.get(), g);
        units = g->unitArmyNodeContainer.get();
        g->sharedMemoryDictionary["GAME_METADATA"] = battle();
        map->build();
        g->GAME_PAUSE = false;
    }
    ~World() {
        clear();
        if (map) map->reset();
        tree.reset();
    }
    Vector2 free_cell() {
        std::uniform_int_distribution<int> d(0, SIDE - 1);
        for (;;) {
            Vector2 p = centre(d(rng), d(rng));
            if (map->is_reachableMapPos(p)) return p;
        }
    }
    void clear() {
        while (units && units->get_child_count() > 0) {
            Node* n = units->get_child(units->get_child_count() - 1);
            units->remove_child(n);
            n->free();
        }
    }
    // `count` walkers on free cells, each sent to another free cell.
    void populate(int count) {
        clear();
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/SpriteWalker");
        for (int i = 0; i < count; ++i) {
            auto* s = dynamic_cast<Sprite*>(packed->instance());
            s->set_name("W" + std::to_string(i));
            s->set_position(free_cell());
            s->activateAIPathPlannerAtDist = 64;
            units->add_child(s);
        }
        retarget();
    }
    // Walkers without a target get a new one (the bench's stand-in for a behaviour).
    void retarget() {
        for (int i = 0; i < units->get_child_count(); ++i)
            if (auto* s = dynamic_cast<Sprite*>(units->get_child(i)); s && !s->isBusy()) s->setTargetPos(free_cell());
    }
    // Runs frames; the wall seconds they took.
    double run(int frames) {
        std::fflush(stdout);
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) {
            tree->step_frames(1, FRAME);
            if (f % 30 == 0) retarget();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

World& world() {
    static World* w = new World();
    return *w;
}

void BM_WalkersFollowingPaths(benchmark::State& state) {
    World& w = world();
    w.populate(int(state.range(0)));
    w.run(10);  // the first plans
    for (auto _ : state) state.SetIterationTime(w.run(60) / 60.0);
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(FRAME, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WalkersFollowingPaths)->Arg(100)->Arg(500)->Arg(1000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The states of 1,000 actors, as a save writes them: every get_state, then one JSON text.
void BM_SaveStates(benchmark::State& state) {
    World& w = world();
    w.populate(1000);
    w.run(5);
    for (auto _ : state) {
        Dictionary saved;
        for (int i = 0; i < w.units->get_child_count(); ++i) {
            Node* n = w.units->get_child(i);
            saved[String(n->get_path())] = dynamic_cast<Sprite*>(n)->get_state();
        }
        benchmark::DoNotOptimize(mx::JSON::print(saved));
    }
}
BENCHMARK(BM_SaveStates)->Unit(benchmark::kMillisecond);

// The same dictionaries through the JSON writer alone.
void BM_JsonWriteStates(benchmark::State& state) {
    World& w = world();
    Dictionary saved;
    for (int i = 0; i < w.units->get_child_count(); ++i) {
        Node* n = w.units->get_child(i);
        saved[String(n->get_path())] = dynamic_cast<Sprite*>(n)->get_state().duplicate(true);
    }
    for (auto _ : state) benchmark::DoNotOptimize(mx::JSON::print(saved));
}
BENCHMARK(BM_JsonWriteStates)->Unit(benchmark::kMillisecond);

String saved_text() {
    World& w = world();
    Dictionary saved;
    for (int i = 0; i < w.units->get_child_count(); ++i) {
        Node* n = w.units->get_child(i);
        saved[String(n->get_path())] = dynamic_cast<Sprite*>(n)->get_state();
    }
    return mx::JSON::print(saved);
}

// Loading: the JSON text read back and every actor restored from its dictionary.
void BM_LoadStates(benchmark::State& state) {
    World& w = world();
    const String text = saved_text();
    int restored = 0;
    for (auto _ : state) {
        Dictionary saved = mx::JSON::parse(text).result.to_dictionary();
        restored = 0;
        for (const auto& [path, st] : saved) {
            Dictionary d = st.to_dictionary();
            if (auto* s = dynamic_cast<Sprite*>(w.units->get_node(mx::str(d["name"])))) {
                s->set_state(d);
                ++restored;
            }
        }
    }
    state.counters["restored"] = restored;
}
BENCHMARK(BM_LoadStates)->Unit(benchmark::kMillisecond);

void BM_JsonReadStates(benchmark::State& state) {
    const String text = saved_text();
    for (auto _ : state) benchmark::DoNotOptimize(mx::JSON::parse(text).result);
}
BENCHMARK(BM_JsonReadStates)->Unit(benchmark::kMillisecond);

class GoalReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds, rate;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.benchmark_name();
            seconds[name] = r.real_accumulated_time / double(r.iterations);
            auto c = r.counters.find("sim_s_per_wall_s");
            if (c != r.counters.end()) rate[name] = c->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void goal(const char* name, double measured, const char* op, double target, const char* unit = "") {
    const bool met = op[0] == '<' ? measured <= target : measured >= target;
    std::printf("goal %s: %.3f%s (target %s %g%s) %s\n", name, measured, unit, op, target, unit, met ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    world();
    std::fflush(stdout);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto s = [&](const std::string& n) {
        auto it = reporter.seconds.find(n);
        return it == reporter.seconds.end() ? 0.0 : it->second;
    };
    const std::string walk = "BM_WalkersFollowingPaths/";
    const std::string suffix = "/iterations:3/manual_time";
    if (reporter.rate.count(walk + "500" + suffix))
        goal("walkers_500_sim_seconds_per_wall_second", reporter.rate[walk + "500" + suffix], ">=", 20);
    if (s(walk + "100" + suffix) > 0 && s(walk + "1000" + suffix) > 0)
        goal("frame_growth_100_to_1000_walkers", s(walk + "1000" + suffix) / s(walk + "100" + suffix), "<=", 12, "x");
    if (s("BM_JsonWriteStates") > 0 && s("BM_JsonReadStates") > 0 && s("BM_SaveStates") > 0 && s("BM_LoadStates") > 0)
        goal("save_and_load_1000_states_vs_json", (s("BM_SaveStates") + s("BM_LoadStates")) /
                                                     (s("BM_JsonWriteStates") + s("BM_JsonReadStates")),
             "<=", 2, "x");
    benchmark::Shutdown();
    return 0;
}
