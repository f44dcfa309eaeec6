// Instancing a 1,000-node scene from its file, against building the same tree by hand (goal:
// at most 1.5 times its time, the median of rounds that alternate the two, so that a burst
// of load elsewhere on the machine spoils one round rather than the figure).
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/BenchGoals.h"
#include "engine/canvas/Node2D.h"
#include "engine/core/Clock.h"
#include "engine/scene/PackedScene.h"

namespace {

constexpr int BRANCHES = 37;
constexpr int LEAVES = 26;  // 1 root + 37 branches + 962 leaves = 1,000 nodes

// Writes the scene that build_by_hand_once makes in code. Names, positions and groups must stay
// equal in both, or the ratio compares different trees. For b = 2 and l = 3 it gives Cell3 at
// (192, 0) under Row2, which is at (0, 128).
mx::String scene_text() {
    mx::String t = "[node name=\"Map\" class=\"Node2D\"]\nposition = Vector2( 0, 0 )\n";
    for (int b = 0; b < BRANCHES; ++b) {
        mx::String branch = "Row" + std::to_string(b);
        t += "[node name=\"" + branch + "\" parent=\".\" class=\"Node2D\"]\n";
        t += "position = Vector2( 0, " + std::to_string(b * 64) + " )\n";
        for (int l = 0; l < LEAVES; ++l) {
            // Cell names repeat from row to row, so the parent entry is what tells one Cell3 from
            // another.
            t += "[node name=\"Cell" + std::to_string(l) + "\" parent=\"" + branch +
                 "\" class=\"Node2D\" groups=[ \"cells\" ]]\n";
            t += "position = Vector2( " + std::to_string(l * 64) + ", 0 )\n";
        }
    }
    return t;
}

// Parsed at the first call and kept for the rest of the run, so later callers share one scene. The
// reference may be empty when parsing fails, and callers test it before use.
const mx::Ref<mx::PackedScene>& packed() {
    static mx::Ref<mx::PackedScene> scene = mx::PackedScene::parse(scene_text(), "res://bench/Thousand.scene");
    return scene;
}

// The text is made before the loop, so only parsing is timed. No goal rests on this figure.
void BM_ParseScene(benchmark::State& state) {
    mx::String text = scene_text();
    for (auto _ : state) benchmark::DoNotOptimize(mx::PackedScene::parse(text, "res://bench/Thousand.scene"));
}
BENCHMARK(BM_ParseScene)->Unit(benchmark::kMicrosecond);

// Freeing the tree is part of the timed work, here and in build_by_hand_once, so both sides bear
// that cost and trees do not pile up over the iterations.
void instance_once(const mx::PackedScene& scene) {
    mx::Node* root = scene.instance();
    benchmark::DoNotOptimize(root);
    root->free();
}

// The reference: the same nodes, names, positions and groups made directly in C++.
void build_by_hand_once() {
    {
        auto* root = new mx::Node2D();
        root->set_name("Map");
        root->set_position(mx::Vector2(0, 0));
        for (int b = 0; b < BRANCHES; ++b) {
            auto* branch = new mx::Node2D();
            branch->set_name("Row" + std::to_string(b));
            branch->set_position(mx::Vector2(0, b * 64));
            root->add_child(branch);
            // The owner is the root for rows and cells alike, not the direct parent.
            branch->set_owner(root);
            for (int l = 0; l < LEAVES; ++l) {
                auto* cell = new mx::Node2D();
                cell->set_name("Cell" + std::to_string(l));
                cell->set_position(mx::Vector2(l * 64, 0));
                cell->add_to_group("cells", true);
                branch->add_child(cell);
                cell->set_owner(root);
            }
        }
        benchmark::DoNotOptimize(root);
        root->free();
    }
}

void BM_InstanceScene(benchmark::State& state) {
    // Fetched before the loop, so that a first parse does not fall into the timing.
    const auto& scene = packed();
    if (!scene) {
        state.SkipWithError("the scene did not parse");
        return;
    }
    for (auto _ : state) instance_once(*scene);
}
BENCHMARK(BM_InstanceScene)->Unit(benchmark::kMicrosecond);

void BM_BuildByHand(benchmark::State& state) {
    for (auto _ : state) build_by_hand_once();
}
BENCHMARK(BM_BuildByHand)->Unit(benchmark::kMicrosecond);

// Rounds of 100 instances and 100 trees built by hand, in alternating order; counters: the
// median of the rounds' ratios and the time of each side per tree.
void BM_InstanceAgainstHand(benchmark::State& state) {
    const auto& scene = packed();
    if (!scene) {
        state.SkipWithError("the scene did not parse");
        return;
    }
    constexpr int PER_ROUND = 100;
    // Returns the mean seconds of one call. The clock is read only twice per 100 calls, so its own
    // cost hardly shows.
    auto timed = [](auto&& once) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < PER_ROUND; ++i) once();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / PER_ROUND;
    };
    std::vector<double> ratios;
    double inst_total = 0, hand_total = 0;
    for (auto _ : state) {
        double inst = 0, hand = 0;
        // The number of ratios so far serves as the round number: even rounds start with the
        // instances, odd ones with the trees built by hand. Any gain or loss from going first is
        // thus spread over both sides.
        if (ratios.size() % 2 == 0) {
            inst = timed([&] { instance_once(*scene); });
            hand = timed(build_by_hand_once);
        } else {
            hand = timed(build_by_hand_once);
            inst = timed([&] { instance_once(*scene); });
        }
        ratios.push_back(inst / hand);
        inst_total += inst;
        hand_total += hand;
        // These are seconds per tree, not per round: the reported time is that of one instance
        // plus one tree built by hand, about a hundredth of what the round really took.
        state.SetIterationTime(inst + hand);
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t m = ratios.size();
    // With 11 rounds this is the sixth smallest ratio, at index 5. An even count takes the mean of
    // the middle two, such as indices 1 and 2 of four.
    state.counters["ratio_median_round"] = m % 2 ? ratios[m / 2] : (ratios[m / 2 - 1] + ratios[m / 2]) / 2;
    state.counters["instance_us"] = inst_total / double(m) * 1e6;
    state.counters["hand_us"] = hand_total / double(m) * 1e6;
}
// The fixed count sets the number of rounds, whatever time they take. Being odd, it makes the
// median the ratio of a real round.
BENCHMARK(BM_InstanceAgainstHand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

}  // namespace

int main(int argc, char** argv) {
    // The rounds are timed with std::chrono::steady_clock, not with this clock.
    mx::Clock::set_virtual(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    mx::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double inst = reporter.time_of("BM_InstanceScene"), hand = reporter.time_of("BM_BuildByHand");
    // Both comparisons are false for zero and for NaN, so the line is left out when either side
    // has no usable time.
    if (inst > 0 && hand > 0)
        std::printf("each side on its own: %.1f us per instance, %.1f us by hand (%.2fx)\n", inst * 1e6, hand * 1e6,
                    inst / hand);
    const char* rounds = "BM_InstanceAgainstHand";
    // The goal uses this median rather than the two separate times above, which were measured one
    // after the other and can differ through load on the machine. The counter names must match
    // those set in BM_InstanceAgainstHand.
    const double r = reporter.counter_of(rounds, "ratio_median_round");
    if (!std::isnan(r))
        std::printf("1,000-node scene: %.1f us per instance, %.1f us by hand; %.2fx the time of building it by hand "
                    "(median of the rounds)\n",
                    reporter.counter_of(rounds, "instance_us"), reporter.counter_of(rounds, "hand_us"), r);
    mx::bench::Goals goals;
    // Added even when r is NaN, unlike the summary line above. The exit code stays 0 whether the
    // goal is met or missed.
    goals.add("instance_vs_hand_built", r, "<=", 1.5);
    goals.print();
    benchmark::Shutdown();
    return 0;
}
