// Speed of the sprite brain on a 128 x 128 map: 200 fighters walking to random places, each
// with a brain on the demo's action dataset (one tree shared by all), their sight and
// contact events wired to it; a frame's time against the same frame of the same actors
// without brains. The run ends with one goal line per goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "bench/BenchGoals.h"
#include "bench/MapWorld.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/behaviors/Behavior_AIbrain.h"

using mx::Node;
using mx::Vector2;

namespace {

constexpr int SIDE = 128;
constexpr int ACTORS = 200;
constexpr double FRAME = 1.0 / 60.0;

struct BrainWorld {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    Node* units = nullptr;
    std::vector<Sprite*> actors;
    // The seed here only starts the generator; populate() seeds it again with the same value, so
    // the fighters of both runs begin at the same places.
    std::mt19937 rng{11};

    BrainWorld() {
        mx::bench::QuietStdout quiet;
        mx::bench::add_built_battle(tree.get(), g, mx::bench::square_battle(SIDE, "BrainBench", [](int, int) { return "Grass"; }));
        units = g->unitArmyNodeContainer.get();
        g->GAME_PAUSE = false;
    }
    // Stays half a cell of 64 pixels inside the map on each side: with SIDE at 128 both
    // coordinates lie between 32 and 8160.
    Vector2 random_point() {
        auto u = [&] { return std::uniform_real_distribution<double>(32, SIDE * 64 - 32)(rng); };
        return Vector2(u(), u());
    }
    // Replaces the actors of the previous run. The old ones leave the tree before they are freed,
    // and one frame passes without fighters before new ones come in.
    void populate(bool brains) {
        mx::bench::QuietStdout quiet;
        for (Sprite* s : actors) {
            units->remove_child(s);
            s->free();
        }
        actors.clear();
        tree->step_frames(1, FRAME);
        rng.seed(11);
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/SpriteFighter");
        for (int i = 0; i < ACTORS; ++i) {
            auto* s = dynamic_cast<Sprite*>(packed->instance());
            s->set_name("F" + std::to_string(i));
            s->set_position(random_point());
            s->useAIPathPlanner = false;
            if (brains) {
                auto* b = new Behavior_AIbrain();
                b->set_name("Behavior_AIbrain");
                // Set before the brain joins its sprite, and the sprite joins the units, so the
                // path is in place when both enter the tree.
                b->AI_Dataset_File = "assets/data/AI_MachineLearning/brainDemo.data";
                s->add_child(b);
                // Each signal is wired to the brain's method of the same name.
                for (const char* sig : {"_on_LookAround_In", "_on_LookAround_Out", "_on_Collision", "_on_ChangeLoc"})
                    s->connect(sig, b, sig);
            }
            units->add_child(s);
            actors.push_back(s);
        }
        // Untimed frames that send the idle fighters on their way, so the measured frames start
        // with actors already walking.
        run(10);
    }
    // Returns wall-clock seconds for all the frames, target setting included. Pending output is
    // flushed before the clock starts. Since f begins at 0 in each call, run(60) gives idle
    // fighters new targets after frames 0 and 30.
    double run(int frames) {
        std::fflush(stdout);
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) {
            tree->step_frames(1, FRAME);
            if (f % 30 == 0)
                for (Sprite* s : actors)
                    if (!s->isBusy()) s->setTargetPos(random_point());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

BrainWorld& world() {
    static BrainWorld* w = new BrainWorld();
    return *w;
}

// Populating stays outside the measured time. One iteration reports the mean of 60 frames in
// seconds, and the fighters walk on from one iteration to the next.
void frames_of(benchmark::State& state, bool brains) {
    BrainWorld& w = world();
    w.populate(brains);
    mx::bench::QuietStdout quiet;
    for (auto _ : state) state.SetIterationTime(w.run(60) / 60.0);
}

void BM_FrameWithBrains(benchmark::State& state) { frames_of(state, true); }
void BM_FrameWithoutBrains(benchmark::State& state) { frames_of(state, false); }
BENCHMARK(BM_FrameWithBrains)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithoutBrains)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& g) {
        g.add("frame_200_brains_vs_none", mx::bench::ratio(r.time_of("BM_FrameWithBrains"), r.time_of("BM_FrameWithoutBrains")),
              "<=", 1.5);
    });
}
