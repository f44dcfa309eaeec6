// Instancing a 1,000-node scene from its file, against building the same tree by hand.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "bench/BenchGoals.h"
#include "engine/canvas/Node2D.h"
#include "engine/core/Clock.h"
#include "engine/scene/PackedScene.h"

namespace {

constexpr int BRANCHES = 37;
constexpr int LEAVES = 26;  // 1 root + 37 branches + 962 leaves = 1,000 nodes

mx::String scene_text() {
    mx::String t = "[node name=\"Map\" class=\"Node2D\"]\nposition = Vector2( 0, 0 )\n";
    for (int b = 0; b < BRANCHES; ++b) {
        mx::String branch = "Row" + std::to_string(b);
        t += "[node name=\"" + branch + "\" parent=\".\" class=\"Node2D\"]\n";
        t += "position = Vector2( 0, " + std::to_string(b * 64) + " )\n";
        for (int l = 0; l < LEAVES; ++l) {
            t += "[node name=\"Cell" + std::to_string(l) + "\" parent=\"" + branch +
                 "\" class=\"Node2D\" groups=[ \"cells\" ]]\n";
            t += "position = Vector2( " + std::to_string(l * 64) + ", 0 )\n";
        }
    }
    return t;
}

const mx::Ref<mx::PackedScene>& packed() {
    static mx::Ref<mx::PackedScene> scene = mx::PackedScene::parse(scene_text(), "res://bench/Thousand.scene");
    return scene;
}

void BM_ParseScene(benchmark::State& state) {
    mx::String text = scene_text();
    for (auto _ : state) benchmark::DoNotOptimize(mx::PackedScene::parse(text, "res://bench/Thousand.scene"));
}
BENCHMARK(BM_ParseScene)->Unit(benchmark::kMicrosecond);

void BM_InstanceScene(benchmark::State& state) {
    const auto& scene = packed();
    if (!scene) {
        state.SkipWithError("the scene did not parse");
        return;
    }
    for (auto _ : state) {
        mx::Node* root = scene->instance();
        benchmark::DoNotOptimize(root);
        root->free();
    }
}
BENCHMARK(BM_InstanceScene)->Unit(benchmark::kMicrosecond);

// The reference: the same nodes, names, positions and groups made directly in C++.
void BM_BuildByHand(benchmark::State& state) {
    for (auto _ : state) {
        auto* root = new mx::Node2D();
        root->set_name("Map");
        root->set_position(mx::Vector2(0, 0));
        for (int b = 0; b < BRANCHES; ++b) {
            auto* branch = new mx::Node2D();
            branch->set_name("Row" + std::to_string(b));
            branch->set_position(mx::Vector2(0, b * 64));
            root->add_child(branch);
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
BENCHMARK(BM_BuildByHand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    mx::Clock::set_virtual(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    mx::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double inst = reporter.time_of("BM_InstanceScene"), hand = reporter.time_of("BM_BuildByHand");
    const double r = mx::bench::ratio(inst, hand);
    if (!std::isnan(r)) std::printf("1,000-node scene: %.1f us per instance, %.2fx the time of building it by hand\n", inst * 1e6, r);
    mx::bench::Goals goals;
    goals.add("instance_vs_hand_built", r, "<=", 1.5);
    goals.print();
    benchmark::Shutdown();
    return 0;
}
