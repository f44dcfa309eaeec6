// Speed of the timed behaviour: 1,000 top-down actors with `Behavior_grid4D_Move` on a 128 x 128
// map, each with an enemy in sight, against the same actors without behaviours in the same
// run (a frame's time), and the growth of a frame's time from 100 to 1,000 such actors.
// The run ends with one goal line per goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "bench/BenchGoals.h"
#include "bench/MapWorld.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/Sprite.h"
#include "src/behaviors/Behavior_grid4D_Move.h"

using mx::Node;
using mx::Vector2;

namespace {

constexpr int SIDE = 128;
constexpr double FRAME = 1.0 / 60.0;

struct World {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    Map* map = nullptr;
    Node* units = nullptr;

    World() {
        map = mx::bench::add_built_battle(tree.get(), g,
                                          mx::bench::square_battle(SIDE, "Bench", [](int, int) { return "Grass"; }));
        units = g->unitArmyNodeContainer.get();
        g->GAME_PAUSE = false;
    }
    void clear() {
        while (units && units->get_child_count() > 0) {
            Node* n = units->get_child(units->get_child_count() - 1);
            units->remove_child(n);
            n->free();
        }
    }
    // `count` walkers on a grid of cells, each seeing the next as an enemy; with or without behaviours.
    void populate(int count, bool behaviours) {
        clear();
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/SpriteWalker");
        std::vector<Sprite*> made;
        for (int i = 0; i < count; ++i) {
            auto* s = dynamic_cast<Sprite*>(packed->instance());
            s->set_name("W" + std::to_string(i));
            s->set_position(Vector2((i % 100) * 64 * 1.25 + 32, (i / 100) * 64 * 4 + 32));
            if (behaviours) {
                auto* b = new Behavior_grid4D_Move();
                b->randomSeed = i;
                s->add_child(b);
            }
            units->add_child(s);
            made.push_back(s);
        }
        for (size_t i = 0; i + 1 < made.size(); i += 2) {
            made[i]->actionLookAround_In(made[i + 1]);
            made[i + 1]->actionLookAround_In(made[i]);
        }
    }
    double run(int frames) {
        auto t0 = std::chrono::steady_clock::now();
        tree->step_frames(frames, FRAME);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

World& world() {
    static World* w = new World();
    return *w;
}

void frames_of(benchmark::State& state, bool behaviours) {
    World& w = world();
    w.populate(int(state.range(0)), behaviours);
    w.run(5);
    for (auto _ : state) state.SetIterationTime(w.run(60) / 60.0);
}
void BM_ActorsWithBehaviours(benchmark::State& state) { frames_of(state, true); }
void BM_ActorsAlone(benchmark::State& state) { frames_of(state, false); }
BENCHMARK(BM_ActorsWithBehaviours)->Arg(100)->Arg(1000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActorsAlone)->Arg(1000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        const double with1000 = r.time_of_run("BM_ActorsWithBehaviours/1000/iterations:3/manual_time");
        const double with100 = r.time_of_run("BM_ActorsWithBehaviours/100/iterations:3/manual_time");
        const double alone = r.time_of_run("BM_ActorsAlone/1000/iterations:3/manual_time");
        goals.add("behavior_grid4D_1000_actors_vs_no_behaviours", mx::bench::ratio(with1000, alone), "<=", 1.3);
        goals.add("behavior_grid4D_growth_100_to_1000", mx::bench::ratio(with1000, with100), "<=", 12);
    });
}
