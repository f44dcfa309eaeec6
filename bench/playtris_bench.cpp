// Noughts-and-crosses self-play: the time of 10,000 passes against 1,000 in the same run.
// Learning updates the players' trees row by row, so the growth stays near linear; a tree
// rebuilt from the whole dataset at every win would grow far faster.
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchGoals.h"
#include "engine/io/Paths.h"
#include "engine/scene/SceneTree.h"
#include "scenes/AppGames/Examples/AI/AI_PlayTris.h"

namespace {

// A resource root holding only the two starting datasets.
void prepare_resources() {
    static std::string root;
    if (root.empty()) {
        char tmpl[] = "/tmp/playtris_benchXXXXXX";
        root = ::mkdtemp(tmpl);
    }
    const std::string dir = root + "/assets/data/AI_MachineLearning/";
    std::filesystem::create_directories(dir);
    const std::string start = "C00,C01,C02,C10,C11,C12,C20,C21,C22,OUT\n , , , , , , , , ,EXPLORE\n";
    for (const char* f : {"playTris.data", "playTris_2.data"}) std::ofstream(dir + f) << start;
    mx::Paths::set_resource_root(root);
}

void BM_SelfPlay(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        prepare_resources();
        auto tree = std::make_unique<mx::SceneTree>();
        auto* ex = new AI_PlayTris();
        ex->passes = state.range(0);
        ex->randomSeed = 5;
        state.ResumeTiming();
        {
            mx::bench::QuietStdout quiet;
            tree->get_root()->add_child(ex);
        }
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelfPlay)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& g) {
        g.add("selfplay_10000_vs_1000_passes",
              mx::bench::ratio(r.time_of_run("BM_SelfPlay/10000/iterations:3"), r.time_of_run("BM_SelfPlay/1000/iterations:3")),
              "<=", 12.0);
    });
}
