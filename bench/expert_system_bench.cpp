// The expert system's two heavy steps, headless, each against a reference measured in the
// same run:
// - building the problem tree screen from a store of 1,000 and 10,000 problems (in folders of
//   100), against filling the tree view with the same items directly; goals: 10,000 problems
//   within 1.5 times the direct fill, and the growth from 1,000 to 10,000 within 12 times;
// - a solution reply of 10,000 rows taken by the solution screen (cut, CSV copy, labels,
//   grouped, cache file, shown and marked), against the data layer's parseData, jsonParser's
//   array_2_dictionary and the JSON writer on the same body; goal: within 2 times.
// Ends with one "goal <name>: <measured> (target <op> <value>) met|missed" line per goal.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchGoals.h"
#include "engine/core/Clock.h"
#include "engine/core/Json.h"
#include <cstdlib>

#include "engine/io/FileAccess.h"
#include "engine/io/OS.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Tree.h"
#include "scenes/UI/TreeView/TreeView.h"
#include "src/Applications/AI_ExpertSystem/ProblemStore.h"
#include "src/Applications/AI_ExpertSystem/Scene_UI_ScreenProblems.h"
#include "src/Applications/AI_ExpertSystem/Scene_UI_ScreenSolutions.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

namespace {

// Folders of 100 problems, each with two symptoms, a solution and a description.
Dictionary problem_store(int problems) {
    Dictionary store;
    int key = 0;
    for (int f = 0; key < problems; ++f) {
        Dictionary folder{{"Key", std::to_string(key)}, {"Label", "Folder " + std::to_string(f)}};
        ++key;
        for (int i = 0; i < 100 && key <= problems; ++i, ++key) {
            const String k = std::to_string(key);
            folder[k] = Dictionary{{"Key", k}, {"Label", "Problem " + k}, {"Type", "Problem"},
                                   {"Symptoms", Array{"1", "2"}}, {"Solutions", Array{"3"}}, {"ID", "-1"},
                                   {"Description", "Problem number " + k}};
        }
        store[folder["Key"]] = folder;
    }
    return store;
}

// The same items straight into the tree view: folder, problem, its two counts, its leaf.
void fill_directly(TreeView* tv, const Dictionary& store) {
    tv->clear();
    for (const auto& [fk, fv] : store) {
        Dictionary folder = fv.to_dictionary();
        mx::TreeItem* fi = tv->addFolderToParent(mx::str(folder["Label"]), folder, tv->rootItem.get());
        for (const auto& [k, v] : folder) {
            if (!v.is_dictionary()) continue;
            Dictionary p = v.to_dictionary();
            mx::TreeItem* pi = tv->addFolderToParent(mx::str(p["Label"]), p, fi);
            tv->addChildToParent("Symptoms(2)", p["Symptoms"], pi);
            tv->addChildToParent("Solutions(1)", p["Solutions"], pi);
            tv->addChildToParent("Description=" + mx::str(p["Description"]), p["Description"], pi);
        }
    }
}

struct Bed {
    std::unique_ptr<mx::SceneTree> tree;
    global_var* gv = nullptr;
    mx::Node* scene = nullptr;

    Bed(const char* scene_path, const Dictionary& store, const Variant& selected) {
        tree = std::make_unique<mx::SceneTree>();
        gv = new global_var();
        gv->set_name("global_var");
        tree->get_root()->add_child(gv);
        auto* net = new Lib_network_DataLayer();
        net->set_name("network_DataLayer");
        tree->get_root()->add_child(net);
        gv->NETWORK_ACTIVE = false;
        gv->sharedMemoryDictionary[problem_store::STORE_KEY] = store;
        gv->sharedMemoryDictionary[problem_store::SELECTED_KEY] = selected;
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(scene_path);
        scene = packed ? packed->instance() : nullptr;
        if (scene) tree->get_root()->add_child(scene);
        tree->step_frames(1);
    }
    mx::Node* ui(const char* name) const {
        return tree->get_root()->get_node(String("Scene/UserInterface/UserInterfaceCanvasLayer/") + name);
    }
};

void BM_ProblemTreeBuild(benchmark::State& state) {
    mx::bench::QuietStdout quiet;
    Bed bed("scenes/Applications/AI_ExpertSystem/Scene_UI_ScreenProblems", problem_store(int(state.range(0))), Variant());
    auto* screen = dynamic_cast<Scene_UI_ScreenProblems*>(bed.ui("ScreenProblems"));
    if (!screen || !screen->treeView()) {
        state.SkipWithError("the problem screen is missing");
        return;
    }
    for (auto _ : state) screen->rebuild();
    state.counters["items"] = double(screen->treeView()->nodeArray.size());
}
BENCHMARK(BM_ProblemTreeBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_TreeViewDirectFill(benchmark::State& state) {
    mx::bench::QuietStdout quiet;
    const Dictionary store = problem_store(int(state.range(0)));
    Bed bed("scenes/Applications/AI_ExpertSystem/Scene_UI_ScreenProblems", Dictionary(), Variant());
    auto* screen = dynamic_cast<Scene_UI_ScreenProblems*>(bed.ui("ScreenProblems"));
    if (!screen || !screen->treeView()) {
        state.SkipWithError("the problem screen is missing");
        return;
    }
    for (auto _ : state) fill_directly(screen->treeView(), store);
    state.counters["items"] = double(screen->treeView()->nodeArray.size());
}
BENCHMARK(BM_TreeViewDirectFill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);

String solution_body(int rows) {
    String body = "[*#*]";
    for (int i = 1; i <= rows; ++i)
        body += std::to_string(i) + "@#@Group " + std::to_string(i % 20) + "@#@Solution number " + std::to_string(i) +
                "@#@" + std::to_string(i % 7) + "<BR>";
    return body + "[*#*]";
}

void BM_SolutionReply(benchmark::State& state) {
    mx::bench::QuietStdout quiet;
    Dictionary problem{{"Key", "7"}, {"Label", "Problem 7"}, {"Type", "Problem"}, {"Symptoms", Array{"1"}},
                       {"Solutions", Array{"3", "40"}}, {"ID", "-1"}};
    // With a cache file the screen asks the site nothing when it opens.
    mx::FileAccess::write_file_atomic("user://Solutions.7.tree.json", String("{}"));
    Bed bed("scenes/Applications/AI_ExpertSystem/Scene_UI_ScreenSolutions", Dictionary{{"7", problem}}, problem);
    auto* screen = dynamic_cast<Scene_UI_ScreenSolutions*>(bed.ui("ScreenSolutions"));
    if (!screen) {
        state.SkipWithError("the solution screen is missing");
        return;
    }
    const String body = solution_body(10000);
    for (auto _ : state)
        screen->getData_Handler(Array{"DATA_TO_DICTIONARY", screen->cacheFile,
                                      Dictionary{{"id", "1"}, {"result_code", 0}, {"response_body", body}}});
    state.counters["items"] = double(screen->treeView()->nodeArray.size());
}
BENCHMARK(BM_SolutionReply)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_SolutionReplyReference(benchmark::State& state) {
    mx::bench::QuietStdout quiet;
    Lib_network_DataLayer net;
    const String body = solution_body(10000);
    size_t n = 0;
    for (auto _ : state) {
        Variant table = net.parseData(body);
        Dictionary grouped = jsonParser()->array_2_dictionary(table, 1);
        n += mx::JSON::print(grouped).size();
    }
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_SolutionReplyReference)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    mx::Clock::set_virtual(true);
    mx::OS::set_headless(true);
    mx::Paths::set_resource_root(MOTORIX_SOURCE_DIR);
    mx::Paths::set_user_dir(MOTORIX_BINARY_DIR "/bench/expert_system_bench_user");
    // Nothing here is meant to reach a site; should anything try, it stays on this machine.
    ::setenv("MOTORIX_TECH_WEBSITE", "http://127.0.0.1:9", 1);
    ::setenv("MOTORIX_BUSINESS_DATA_WEBSITE", "http://127.0.0.1:9", 1);
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& g) {
        g.add("problem_tree_10000_vs_direct_fill", mx::bench::ratio(r.time_of_run("BM_ProblemTreeBuild/10000/repeats:3"),
                                                                     r.time_of_run("BM_TreeViewDirectFill/10000/repeats:3")),
              "<=", 1.5);
        g.add("problem_tree_growth_1000_to_10000", mx::bench::ratio(r.time_of_run("BM_ProblemTreeBuild/10000/repeats:3"),
                                                                     r.time_of_run("BM_ProblemTreeBuild/1000/repeats:3")),
              "<=", 12);
        g.add("solution_reply_10000_vs_parse_group_print",
              mx::bench::ratio(r.time_of("BM_SolutionReply"), r.time_of("BM_SolutionReplyReference")), "<=", 2);
    });
}
