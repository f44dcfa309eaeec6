// Speed of the pointer-input layer: a touch over 1,000 actors on a 128 x 128 map, the time
// for the layer to find the touched actor (its by-cell finder), against the map's look-up
// that asks every actor by name, in the same run. The program ends with one goal line per
// goal.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/BenchGoals.h"
#include "bench/MapWorld.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"
#include "src/ui/Screen_Position2D.h"

using mx::Node;
using mx::String;
using mx::Vector2;

namespace {

constexpr int SIDE = 128;
constexpr int ACTORS = 1000;

// 1,000 walkers on distinct random cells and the pointer layer, after one frame.
struct World {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    Map* map = nullptr;
    Screen_Position2D* layer = nullptr;
    std::vector<Vector2> touches;  // the actors' positions, in random order

    World() {
        mx::bench::QuietStdout quiet;
        map = mx::bench::add_built_battle(tree.get(), g,
                                          mx::bench::square_battle(SIDE, "PointerBench", [](int, int) { return "Grass"; }));
        Node* units = g->unitArmyNodeContainer.get();
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/SpriteWalker");
        std::mt19937 rng(11);
        std::vector<int> cells(SIDE * SIDE);
        for (int i = 0; i < SIDE * SIDE; ++i) cells[i] = i;
        std::shuffle(cells.begin(), cells.end(), rng);
        for (int i = 0; i < ACTORS; ++i) {
            auto* s = dynamic_cast<Sprite*>(packed->instance());
            s->set_name("W" + std::to_string(i));
            s->set_position(Vector2((cells[i] % SIDE) * 64 + 32, (cells[i] / SIDE) * 64 + 32));
            units->add_child(s);
            touches.push_back(s->get_position());
        }
        std::shuffle(touches.begin(), touches.end(), rng);
        auto layerScene = mx::ResourceLoader::load_as<mx::PackedScene>("src/ui/Screen_Position2D");
        layer = dynamic_cast<Screen_Position2D*>(layerScene->instance());
        g->current_scene->get_node("World")->add_child(layer);
        tree->step_frames(1);
    }
};

World& world() {
    static World* w = new World();
    return *w;
}

// The layer's finder for the touched point, as a touch on an actor runs it.
void BM_TouchFindsActor(benchmark::State& state) {
    World& w = world();
    size_t i = 0, found = 0;
    for (auto _ : state) {
        Node* n = w.layer->selectSprite(w.touches[i++ % w.touches.size()]);
        found += n != nullptr;
        benchmark::DoNotOptimize(n);
    }
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_TouchFindsActor)->Unit(benchmark::kMicrosecond);

// The reference: the map's look-up of the touched cell, which asks every actor by name.
void BM_AllActorsScan(benchmark::State& state) {
    World& w = world();
    size_t i = 0, found = 0;
    for (auto _ : state) {
        Node* n = w.map->get_unit_fromMapCoord(w.map->world_to_map(w.touches[i++ % w.touches.size()]));
        found += n != nullptr;
        benchmark::DoNotOptimize(n);
    }
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_AllActorsScan)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        const double touch = r.time_of("BM_TouchFindsActor");
        const double scan = r.time_of("BM_AllActorsScan");
        goals.add("pointer_touch_find_1000_actors_us", touch > 0 ? touch * 1e6 : NAN, "<=", 50);
        goals.add("pointer_touch_speedup_over_all_actors_scan", mx::bench::ratio(scan, touch), ">=", 2);
    });
}
