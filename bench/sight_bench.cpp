// Speed of the actor's sight on a 128 x 128 map: fighters with their four-cell sight areas
// walking straight to random places by their own per-frame step, headless on the virtual
// clock. A frame's time against the same frame of the same actors without sight areas; the
// growth of a frame's time from 100 to 1,000 actors, also against the same growth without
// sight; and the nearest actor in sight of each of 1,000 actors against the brute-force
// search over every other actor. The run ends with one goal line per goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "bench/BenchGoals.h"
#include "bench/ActorSightWorld.h"
#include "bench/MapWorld.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"

using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

using namespace mx::bench::actor_sight;

SightWorld& world() {
    static SightWorld* w = new SightWorld();
    return *w;
}

void frames_of(benchmark::State& state, bool sight) {
    SightWorld& w = world();
    w.populate(int(state.range(0)), sight);
    mx::bench::QuietStdout quiet;
    for (auto _ : state) state.SetIterationTime(w.run(60) / 60.0);
    state.counters["seen_per_actor"] = w.actors.empty() ? 0 : w.seen() / double(w.actors.size());
}

// A frame of moving fighters that look around.
void BM_FrameWithSight(benchmark::State& state) { frames_of(state, true); }
// The small frames run longer, so that a busy machine's noise weighs as little as in the large.
BENCHMARK(BM_FrameWithSight)->Arg(100)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithSight)->Arg(1000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The same frame without sight areas.
void BM_FrameWithoutSight(benchmark::State& state) { frames_of(state, false); }
BENCHMARK(BM_FrameWithoutSight)->Arg(100)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithoutSight)->Arg(1000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Every one of 1,000 actors asks for the nearest actor in its sight.
void BM_FindNearestInSight(benchmark::State& state) {
    SightWorld& w = world();
    w.populate(1000, true);
    for (auto _ : state)
        for (Sprite* s : w.actors) benchmark::DoNotOptimize(s->actionLookAround_FindSprite(-1, Variant()));
}
BENCHMARK(BM_FindNearestInSight)->Unit(benchmark::kMillisecond);

// The brute-force answer to the same question: for every actor, every other one measured.
void BM_FindNearestAllPairs(benchmark::State& state) {
    SightWorld& w = world();
    w.populate(1000, false);
    std::vector<Vector2> at(w.actors.size());
    for (auto _ : state) {
        for (size_t i = 0; i < w.actors.size(); ++i) at[i] = w.actors[i]->getPosition();
        for (size_t i = 0; i < at.size(); ++i) {
            int nearest = -1;
            double best = SIGHT_RADIUS;
            for (size_t j = 0; j < at.size(); ++j) {
                if (i == j) continue;
                const double d = at[i].distance_to(at[j]);
                if (d <= best) best = d, nearest = int(j);
            }
            benchmark::DoNotOptimize(nearest);
        }
    }
}
BENCHMARK(BM_FindNearestAllPairs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    world();
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        const std::string small = "/100/iterations:30/manual_time", large = "/1000/iterations:3/manual_time";
        const double with100 = r.time_of_run("BM_FrameWithSight" + small);
        const double with1000 = r.time_of_run("BM_FrameWithSight" + large);
        const double without100 = r.time_of_run("BM_FrameWithoutSight" + small);
        const double without1000 = r.time_of_run("BM_FrameWithoutSight" + large);
        goals.add("sight_frame_1000_actors_vs_frame_without_sight", mx::bench::ratio(with1000, without1000), "<=", 1.5);
        goals.add("sight_frame_growth_100_to_1000_actors", mx::bench::ratio(with1000, with100), "<=", 12);
        // The same growth against the frame's growth without sight: what sight adds to it.
        goals.add("sight_frame_growth_vs_growth_without_sight",
                  mx::bench::ratio(mx::bench::ratio(with1000, with100), mx::bench::ratio(without1000, without100)), "<=",
                  1.25);
        goals.add("find_nearest_in_sight_vs_all_pairs_1000_actors",
                  mx::bench::ratio(r.time_of("BM_FindNearestInSight"), r.time_of("BM_FindNearestAllPairs")), "<=", 0.5);
    });
}
