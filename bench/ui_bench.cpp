// The grid widget and the tree view holding 100 and 10,000 rows, headless at the project's
// 1024x600: one frame (scrolling by a few pixels, the tree's per-frame steps, the layout and
// the drawing) must cost about the same whatever the number of rows held, since only the
// rows shown are drawn. The reference is the same widget holding 100 rows, measured in the
// same run. Goals: the frame at 10,000 rows within 1.5 times the frame at 100 rows; filling
// 10,000 rows (the call and the frame after it; the grid builds the rest over the following
// frames) within 3 times the tree view's fill; the grid's time to its last row is reported.
// Ends with one "goal <name>: <measured> (target <op> <value>) met|missed" line per goal.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "bench/BenchGoals.h"
#include "engine/canvas/CanvasLayer.h"
#include "engine/canvas/Viewport.h"
#include "engine/core/Clock.h"
#include "engine/io/OS.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Renderer.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/Tree.h"
#include "scenes/UI/Grid/Grid.h"
#include "scenes/UI/TreeView/TreeView.h"
#include "src/global_var.h"

namespace {

constexpr int W = 1024, H = 600;
constexpr int SCROLL_SPAN = 2000;  // pixels scrolled back and forth, within both sizes

mx::Array grid_rows(int n) {
    mx::Array rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(mx::Array{mx::Variant(i % 3 == 0), mx::Variant("images/ui/grid_infantry.png"),
                                 mx::Variant("Unit " + std::to_string(i)), mx::Variant("strength " + std::to_string(i % 97))});
    return rows;
}

// Folders of 100 rows each: the folder and 99 leaves in "ID_LABEL" form.
mx::Dictionary tree_rows(int n) {
    mx::Dictionary root;
    root[mx::Variant("<json>")] = mx::Dictionary{{"version", "1.0"}, {"format_child", "ID_LABEL"}};
    int id = 0;
    for (int f = 0; id < n; ++f) {
        mx::Dictionary folder;
        ++id;
        for (int i = 0; i < 99 && id < n; ++i, ++id)
            folder[mx::Variant(std::to_string(id))] = mx::Array{mx::Variant(id), mx::Variant("Item " + std::to_string(id))};
        root[mx::Variant("Folder " + std::to_string(f))] = folder;
    }
    return root;
}

// A tree with global_var, one widget on the user-interface layer, and a headless renderer.
struct Bed {
    std::unique_ptr<mx::SceneTree> tree;
    std::unique_ptr<mx::Renderer> renderer;
    Grid* grid = nullptr;
    TreeView* view = nullptr;
    int scroll = 0, step = 7;

    explicit Bed(const char* scene) {
        mx::Viewport::get_singleton()->set_size(mx::Vector2(W, H));
        tree = std::make_unique<mx::SceneTree>();
        auto* gv = new global_var();
        gv->set_name("global_var");
        tree->get_root()->add_child(gv);
        auto* layer = new mx::CanvasLayer();
        layer->set_name("UserInterfaceCanvasLayer");
        tree->get_root()->add_child(layer);
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(scene);
        mx::Node* n = packed ? packed->instance() : nullptr;
        if (auto* c = dynamic_cast<mx::Control*>(n)) {
            c->set_position(mx::Vector2(20, 20));
            c->set_size(mx::Vector2(W - 40, H - 40));
        }
        if (n) layer->add_child(n);
        grid = dynamic_cast<Grid*>(n);
        view = dynamic_cast<TreeView*>(n);
        tree->step_frames(2);
        renderer = mx::Renderer::create_headless(W, H);
    }
    bool ok() const { return renderer && (grid || view); }
    // `at_once`: the grid builds every row before the frame.
    void fill(int rows, bool at_once = false) {
        if (grid) grid->set_data(grid_rows(rows));
        if (grid && at_once) grid->finishFill();
        if (view) view->setDataDictionary(tree_rows(rows), view->rootItem.get());
        frame();
    }
    // Scrolls back and forth a few pixels, runs the frame and draws it.
    void frame() {
        scroll += step;
        if (scroll <= 0 || scroll >= SCROLL_SPAN) step = -step;
        if (grid) grid->get_node_as<mx::ScrollContainer>("ScrollContainer")->set_v_scroll(scroll);
        if (view) view->get_node_as<mx::Tree>("Tree")->set_v_scroll_value(scroll);
        tree->step_frames(1);
        mx::Viewport::get_singleton()->render(tree->get_root(), renderer.get());
    }
};

void frame_bench(benchmark::State& state, const char* scene) {
    Bed bed(scene);
    if (!bed.ok()) {
        state.SkipWithError("the widget or the renderer is missing");
        return;
    }
    bed.fill(int(state.range(0)), true);  // the frames measured hold every row
    for (auto _ : state) bed.frame();
}

void BM_GridFrame(benchmark::State& state) { frame_bench(state, "scenes/UI/Grid/Grid"); }
BENCHMARK(BM_GridFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TreeViewFrame(benchmark::State& state) { frame_bench(state, "scenes/UI/TreeView/TreeView"); }
BENCHMARK(BM_TreeViewFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void fill_bench(benchmark::State& state, const char* scene) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bed = std::make_unique<Bed>(scene);
        if (!bed->ok()) {
            state.SkipWithError("the widget or the renderer is missing");
            return;
        }
        state.ResumeTiming();
        bed->fill(int(state.range(0)));
        state.PauseTiming();
        bed.reset();
        state.ResumeTiming();
    }
}

void BM_GridFill(benchmark::State& state) { fill_bench(state, "scenes/UI/Grid/Grid"); }
BENCHMARK(BM_GridFill)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TreeViewFill(benchmark::State& state) { fill_bench(state, "scenes/UI/TreeView/TreeView"); }
BENCHMARK(BM_TreeViewFill)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The grid's fill spread over frames, to its last row: the frames it takes, reported.
void BM_GridFillToTheLastRow(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bed = std::make_unique<Bed>("scenes/UI/Grid/Grid");
        if (!bed->ok()) {
            state.SkipWithError("the widget or the renderer is missing");
            return;
        }
        state.ResumeTiming();
        bed->fill(int(state.range(0)));
        int frames = 1;
        for (; bed->grid->getPendingRowCount() > 0; ++frames) bed->frame();
        state.counters["frames"] = frames;
        state.PauseTiming();
        bed.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridFillToTheLastRow)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

class Collect : public benchmark::ConsoleReporter {
public:
    Collect() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                seconds[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

// The frame at 10,000 rows against the frame at 100 (none when either did not run).
double frame_ratio(const Collect& c, const std::string& bench) {
    auto small = c.seconds.find(bench + "/100");
    auto big = c.seconds.find(bench + "/10000");
    if (small == c.seconds.end() || big == c.seconds.end()) return NAN;
    return big->second / small->second;
}

}  // namespace

int main(int argc, char** argv) {
    mx::Clock::set_virtual(true);
    mx::OS::set_headless(true);
    mx::Paths::set_resource_root(MOTORIX_SOURCE_DIR);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collect c;
    benchmark::RunSpecifiedBenchmarks(&c);
    for (const char* b : {"BM_GridFrame", "BM_TreeViewFrame"}) {
        auto small = c.seconds.find(std::string(b) + "/100");
        auto big = c.seconds.find(std::string(b) + "/10000");
        if (small != c.seconds.end() && big != c.seconds.end())
            std::printf("%s: %.1f us a frame at 100 rows, %.1f us at 10,000 rows\n", b, small->second * 1e6,
                        big->second * 1e6);
    }
    for (const char* b : {"BM_GridFill/10000/iterations:3", "BM_TreeViewFill/10000/iterations:3",
                          "BM_GridFillToTheLastRow/10000/iterations:1"})
        if (auto it = c.seconds.find(b); it != c.seconds.end())
            std::printf("%s: filling 10,000 rows takes %.1f ms\n", b, it->second * 1e3);
    mx::bench::Goals goals;
    goals.add("grid_frame_10000_vs_100_rows", frame_ratio(c, "BM_GridFrame"), "<=", 1.5);
    goals.add("treeview_frame_10000_vs_100_rows", frame_ratio(c, "BM_TreeViewFrame"), "<=", 1.5);
    auto fill = [&](const char* b) {
        auto it = c.seconds.find(b);
        return it == c.seconds.end() ? -1.0 : it->second;
    };
    goals.add("grid_fill_vs_treeview_fill_10000_rows",
              mx::bench::ratio(fill("BM_GridFill/10000/iterations:3"), fill("BM_TreeViewFill/10000/iterations:3")), "<=",
              3);
    goals.print();
    benchmark::Shutdown();
    return 0;
}
