// Speed of the battle list: the list of a Bellatrox title over 1,000 editor files of the user
// (its title's rows from the data file, one "Custom: " row per file, each file checked as a
// scenario, the won-battle icons) against listing the same folder and reading each file's
// scenario name with the XML reader in the same run (at most 2x), and the growth of the list
// from 100 to 1,000 files (at most 12x).
// Ends with one "goal <name>: <measured> (target <op> <value>) met|missed" line per goal.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchGoals.h"
#include "engine/core/Clock.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/io/XMLParser.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "scenes/UI/List/List.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"

namespace {

// A user directory of `files` editor scenarios (the tutorial's field under a name of each
// file's own) and the battle list scene over it.
struct ListWorld {
    std::string user_dir;
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    List* list = nullptr;

    explicit ListWorld(int files) {
        mx::Clock::set_virtual(true);
        mx::Paths::set_resource_root(MOTORIX_SOURCE_DIR);
        const auto dir = std::filesystem::temp_directory_path() / ("battle_list_bench_" + std::to_string(files));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        user_dir = dir.string();
        mx::Paths::set_user_dir(user_dir);
        const std::string scenario = mx::FileAccess::get_file_as_string(
            "assets/data/BellatroxVetera/gameMap_BellatroxVetera_Tutorial.xml");
        const std::string key = "name=\"BellatroxVetera_Tutorial\"";
        const size_t at = scenario.find(key);
        for (int i = 0; i < files; ++i) {
            const std::string name = "Battle_" + std::to_string(i);
            std::ofstream(user_dir + "/editor_" + name + ".xml")
                << scenario.substr(0, at) + "name=\"" + name + "\"" + scenario.substr(at + key.size());
        }
        mx::bench::QuietStdout quiet;
        g = new global_var();
        g->set_name("global_var");
        tree->get_root()->add_child(g);
        g->GAME_PAUSE = false;
        // A few won battles, so the icon pass compares every row.
        if (g->authenticatedUser)
            g->authenticatedUser->USER_GAMES_COMPLETED =
                mx::Array{"Battle_3(ROMAN)", "Battle_7(ROMAN) R", "BellatroxVetera(ROMAN)"};
        mx::Node* scene =
            mx::ResourceLoader::load_as<mx::PackedScene>("scenes/AppGames/BellatroxVetera/Scene_UI_ListBattles")->instance();
        tree->get_root()->add_child(scene);
        list = dynamic_cast<List*>(
            scene->get_node("UserInterface/UserInterfaceCanvasLayer/HSeparator/Middle/ListContainer_Panel"));
    }
    ~ListWorld() {
        {
            mx::bench::QuietStdout quiet;
            tree.reset();
        }
        std::error_code ec;
        std::filesystem::remove_all(user_dir, ec);
    }
};

void BM_BattleList(benchmark::State& state) {
    ListWorld w(int(state.range(0)));
    if (!w.list) {
        state.SkipWithError("no battle list");
        return;
    }
    for (auto _ : state) {
        mx::bench::QuietStdout quiet;
        w.list->reload();
        benchmark::DoNotOptimize(w.list->ItemListLabels.size());
    }
    if (w.list->ItemListLabels.size() != 3 + state.range(0)) state.SkipWithError("the list lacks rows");
    state.counters["rows"] = double(w.list->ItemListLabels.size());
}
BENCHMARK(BM_BattleList)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The reference: the folder listed, each editor file's scenario name read by the XML reader.
void BM_ListFolderAndReadNames(benchmark::State& state) {
    ListWorld w(int(state.range(0)));
    for (auto _ : state) {
        int64_t named = 0;
        for (const mx::Variant& f : w.g->dir_contents("user://")) {
            mx::XMLParser parser;
            if (parser.open(mx::str(f)) != mx::OK) continue;
            while (parser.read() == mx::OK)
                if (parser.get_node_type() == mx::XMLParser::NODE_ELEMENT) {
                    named += !parser.get_named_attribute_value("name").empty();
                    break;
                }
        }
        if (named != state.range(0)) state.SkipWithError("a name was not read");
        benchmark::DoNotOptimize(named);
    }
}
BENCHMARK(BM_ListFolderAndReadNames)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        goals.add("battle_list_1000_vs_folder_and_names",
                  mx::bench::ratio(r.time_of_run("BM_BattleList/1000"), r.time_of_run("BM_ListFolderAndReadNames/1000")),
                  "<=", 2.0);
        goals.add("battle_list_growth_100_to_1000",
                  mx::bench::ratio(r.time_of_run("BM_BattleList/1000"), r.time_of_run("BM_BattleList/100")), "<=", 12.0);
    });
}
