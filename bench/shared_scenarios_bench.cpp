// The shared-scenario list and the scenario text's escapes. Filling the list from one reply of
// 1,000 shared scenarios (the list widget's reply handler, then the screen's labels and icons)
// is timed against cutting the same reply with the data layer's reply-table reader alone
// (goal: within 2 times), and its growth from 100 to 1,000 rows (goal: at most 12 times).
// Escaping a 1 MB scenario text for the web service is timed against one plain pass that
// copies the text character by character (goal: within 1.5 times), and from 100 KB to 1 MB
// (goal: at most 12 times). The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "bench/BenchGoals.h"
#include "engine/core/Clock.h"
#include "engine/io/FileAccess.h"
#include "engine/io/OS.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "scenes/UI/List/List.h"
#include "src/AppGames/Bellatrox/UI_Screen_ListBattlesUserCustomized.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_DataLayer.h"

namespace {

// A reply of the list operation: n rows of the 11 columns, every third liked by the caller.
const mx::String& reply(int n) {
    static std::map<int, mx::String> replies;
    mx::String& r = replies[n];
    if (r.empty()) {
        r = "[*#*]";
        for (int i = 1; i <= n; ++i) {
            const std::string id = std::to_string(i);
            r += id + "@#@dev-" + std::to_string(i % 40) + "@#@Linux 1024x600@#@1.0@#@Motorix@#@Battle " + id +
                 "@#@20261215@#@" + (i % 7 ? std::to_string(i % 40) : "") + "@#@" + (i % 7 ? "Player " + std::to_string(i % 40) : "") +
                 "@#@" + std::to_string(i % 5) + "@#@" + (i % 3 ? "" : std::to_string(1000 + i)) + "<BR>";
        }
        r += "[*#*]";
    }
    return r;
}

// A tree with global_var, the data layer, the list widget and the screen bound to it.
struct Bed {
    std::unique_ptr<mx::SceneTree> tree;
    List* list = nullptr;
    UI_Screen_ListBattlesUserCustomized* screen = nullptr;
    Bed() {
        tree = std::make_unique<mx::SceneTree>();
        auto* gv = new global_var();
        gv->set_name("global_var");
        tree->get_root()->add_child(gv);
        gv->APPLICATION_TITLE_KEYNAME = "BellatroxVetera";
        auto* net = new Lib_network_DataLayer();
        net->set_name("network_DataLayer");
        tree->get_root()->add_child(net);
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/List/List");
        list = packed ? dynamic_cast<List*>(packed->instance()) : nullptr;
        if (!list) return;
        tree->get_root()->add_child(list);
        screen = new UI_Screen_ListBattlesUserCustomized();
        screen->nodesBound = true;
        screen->node_list = mx::Variant(list);
        tree->get_root()->add_child(screen);
        list->connect("_on_ItemList_items_loaded", screen, "_on_ListContainer_Panel__on_ItemList_items_loaded");
        tree->step_frames(2);
    }
};

void BM_ReplyTableReader(benchmark::State& state) {
    Bed bed;
    Lib_network_DataLayer* net = get_network_DataLayer();
    const mx::String& body = reply(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(net->parseData(mx::Variant(body)));
}
BENCHMARK(BM_ReplyTableReader)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FillSharedList(benchmark::State& state) {
    Bed bed;
    if (!bed.list) {
        state.SkipWithError("the list scene does not load");
        return;
    }
    const mx::Variant body(reply(int(state.range(0))));
    for (auto _ : state) {
        bed.list->getData_HttpHandler(mx::Array{"GET_DATA", mx::Dictionary{{"id", 1}, {"result_code", 0}, {"response_body", body}}});
        benchmark::DoNotOptimize(bed.list->ItemListLabels.size());
    }
}
BENCHMARK(BM_FillSharedList)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A scenario text of about `bytes` bytes: cells and units with names holding underscores.
const mx::String& scenario_text(size_t bytes) {
    static std::map<size_t, mx::String> texts;
    mx::String& s = texts[bytes];
    if (s.empty()) {
        s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Content name=\"Bench_1\" rows=\"40\" cols=\"50\">\n"
            "<MapDescription>\nIt's a 100% \"wet\" ford.\n</MapDescription>\n<MapCells>\n";
        for (int i = 0; s.size() < bytes; ++i)
            s += "<MapCell name=\"Grass_" + std::to_string(i) + "\" row=\"" + std::to_string(i / 50) + "\" col=\"" +
                 std::to_string(i % 50) + "\" extends=\"Grass\"></MapCell>\n";
        s += "</MapCells>\n</Content>\n";
    }
    return s;
}

void BM_PlainPass(benchmark::State& state) {
    const mx::String& text = scenario_text(size_t(state.range(0)) * 1024);
    for (auto _ : state) {
        mx::String out;
        out.reserve(text.size() + text.size() / 8);
        for (char c : text) out.push_back(c);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainPass)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_EscapeScenario(benchmark::State& state) {
    const mx::String& text = scenario_text(size_t(state.range(0)) * 1024);
    for (auto _ : state) benchmark::DoNotOptimize(Lib_network_DataLayer::cleanStringSpecialChars(text));
}
BENCHMARK(BM_EscapeScenario)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    mx::Clock::set_virtual(true);
    mx::OS::set_headless(true);
    mx::Paths::set_resource_root(MOTORIX_SOURCE_DIR);
    mx::Paths::set_user_dir(MOTORIX_BINARY_DIR "/bench/shared_scenarios_bench_user");
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& rep, mx::bench::Goals& goals) {
        using mx::bench::ratio;
        const double fill = ratio(rep.time_of_run("BM_FillSharedList/1000"), rep.time_of_run("BM_ReplyTableReader/1000"));
        const double fill_growth = ratio(rep.time_of_run("BM_FillSharedList/1000"), rep.time_of_run("BM_FillSharedList/100"));
        const double esc = ratio(rep.time_of_run("BM_EscapeScenario/1024"), rep.time_of_run("BM_PlainPass/1024"));
        const double esc_growth = ratio(rep.time_of_run("BM_EscapeScenario/1024"), rep.time_of_run("BM_EscapeScenario/100"));
        goals.add("shared_list_fill_1000_vs_reply_reader", fill, "<=", 2.0);
        goals.add("shared_list_fill_growth_100_to_1000", fill_growth, "<=", 12.0);
        goals.add("scenario_escape_1mb_vs_plain_pass", esc, "<=", 1.5);
        goals.add("scenario_escape_growth_100kb_to_1mb", esc_growth, "<=", 12.0);
    });
}
