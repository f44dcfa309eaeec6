// Speed of the map actor on a 128x128 battle map: 500 walkers following A* paths to random
// places with their whole per-frame step (plans, commit, animation, state hash), headless on
// the virtual clock, as simulated seconds per wall second and as the growth of a frame's
// time from 100 to 1,000 actors; and saving and loading the state of 1,000 actors against
// the JSON writer and reader on the same dictionaries.
// The run ends with one goal line per goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "bench/BenchGoals.h"
#include "bench/MapWorld.h"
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
constexpr int WALK_ITERATIONS = 3;  // each of 60 frames
constexpr int WALK_REPEATS = 3;     // the goals take the median

// A battle map of grass with short walls every few cells.
Dictionary battle() {
    return mx::bench::square_battle(SIDE, "Bench", [](int row, int col) {
        return row % 8 == 4 && col % 16 < 10 ? "GenericNotAccessible" : "Grass";
    });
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
        map = mx::bench::add_built_battle(tree.get(), g, battle());
        units = g->unitArmyNodeContainer.get();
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

// The world with the 1,000 walkers the state benchmarks save and load, a few frames on.
World& world_of_1000() {
    World& w = world();
    if (w.units->get_child_count() != 1000) {
        w.populate(1000);
        w.run(5);
    }
    return w;
}

void BM_WalkersFollowingPaths(benchmark::State& state) {
    World& w = world();
    w.populate(int(state.range(0)));
    w.run(10);  // the first plans
    for (auto _ : state) state.SetIterationTime(w.run(60) / 60.0);
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(FRAME, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WalkersFollowingPaths)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(WALK_ITERATIONS)
    ->Repetitions(WALK_REPEATS)
    ->Unit(benchmark::kMillisecond);

// The states of 1,000 actors, as a save writes them: every get_state, then one JSON text.
void BM_SaveStates(benchmark::State& state) {
    World& w = world_of_1000();
    for (auto _ : state) {
        Dictionary saved;
        for (int i = 0; i < w.units->get_child_count(); ++i) {
            Node* n = w.units->get_child(i);
            saved[String(n->get_path())] = dynamic_cast<Sprite*>(n)->get_state();
        }
        benchmark::DoNotOptimize(mx::JSON::print(saved));
    }
}
BENCHMARK(BM_SaveStates)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The same dictionaries through the JSON writer alone.
void BM_JsonWriteStates(benchmark::State& state) {
    World& w = world_of_1000();
    Dictionary saved;
    for (int i = 0; i < w.units->get_child_count(); ++i) {
        Node* n = w.units->get_child(i);
        saved[String(n->get_path())] = dynamic_cast<Sprite*>(n)->get_state().duplicate(true);
    }
    for (auto _ : state) benchmark::DoNotOptimize(mx::JSON::print(saved));
}
BENCHMARK(BM_JsonWriteStates)->Repetitions(3)->Unit(benchmark::kMillisecond);

String saved_text() {
    World& w = world_of_1000();
    Dictionary saved;
    for (int i = 0; i < w.units->get_child_count(); ++i) {
        Node* n = w.units->get_child(i);
        saved[String(n->get_path())] = dynamic_cast<Sprite*>(n)->get_state();
    }
    return mx::JSON::print(saved);
}

// Loading: the JSON text read back and every actor restored from its dictionary.
void BM_LoadStates(benchmark::State& state) {
    World& w = world_of_1000();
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
BENCHMARK(BM_LoadStates)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_JsonReadStates(benchmark::State& state) {
    const String text = saved_text();
    for (auto _ : state) benchmark::DoNotOptimize(mx::JSON::parse(text).result);
}
BENCHMARK(BM_JsonReadStates)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    world();  // the map is built before the timed runs
    std::fflush(stdout);
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& rep, mx::bench::Goals& goals) {
        // Seconds of one frame with `n` walkers (the median of the repetitions).
        auto frame = [&](int n) {
            return rep.time_of_run("BM_WalkersFollowingPaths/" + std::to_string(n) + "/iterations:" +
                                   std::to_string(WALK_ITERATIONS) + "/repeats:" + std::to_string(WALK_REPEATS) +
                                   "/manual_time");
        };
        goals.add("walkers_500_sim_seconds_per_wall_second", frame(500) > 0 ? FRAME / frame(500) : NAN, ">=", 20);
        goals.add("frame_growth_100_to_1000_walkers", mx::bench::ratio(frame(1000), frame(100)), "<=", 12);
        const double save = rep.time_of("BM_SaveStates"), load = rep.time_of("BM_LoadStates");
        const double write = rep.time_of("BM_JsonWriteStates"), read = rep.time_of("BM_JsonReadStates");
        goals.add("save_and_load_1000_states_vs_json",
                  save > 0 && load > 0 ? mx::bench::ratio(save + load, write + read) : NAN, "<=", 2);
    });
}
