// Save and load of a 200-unit battle through the battle start panel (the first battle's scene,
// Rome chosen, the armies filled up to 200 units) against the landed JSON writer and reader on
// the same save dictionary, in the same run: the panel's Save (every persistent node's state,
// written) against printing and writing that dictionary; the panel's Load (the save checked,
// the battle initialised again, every state restored, the game resumed) against reading and
// parsing the file.
// Ends with one "goal <name>: <measured> (target <op> <value>) met|missed" line per goal.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/BenchGoals.h"
#include "engine/core/Json.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/core/Clock.h"
#include "engine/io/OS.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Bellatrox/UI_Buttons_GameStartOption.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;

namespace {

constexpr int UNITS = 200;

struct Battle {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    Bellatrox_UI_Buttons_GameStartOption* panel = nullptr;
    mx::Dictionary saved;  // the save's dictionary, as the panel's Save gathers it
    String path;

    Battle() {
        mx::bench::QuietStdout quiet;
        mx::SceneTree::Active active(*tree);
        g = new global_var();
        g->set_name("global_var");
        g->SEND_STATS = false;
        tree->get_root()->add_child(g);
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/AppGames/BellatroxVetera/Scene_Level_Battle_Template");
        Node* root = packed ? packed->instance() : nullptr;
        if (!root) return;
        root->get_node("UserInterface/BattleStandInScreen")->set("human_side", String("ROMAN"));
        tree->get_root()->add_child(root);
        tree->set_current_scene(root);
        tree->step_frames(2, 1.0 / 60);
        panel = dynamic_cast<Bellatrox_UI_Buttons_GameStartOption*>(g->gameStartOption.get());
        auto* war = dynamic_cast<WarMap*>(g->map.get());
        Node* units = g->unitArmyNodeContainer.get();
        Node* players = g->playersNodeContainer.get();
        if (!war || !units || !players) return;
        // Up to 200 units, the three sides in turn on their own banks of the river.
        for (int i = units->get_child_count(), k = 0; i < UNITS; ++i, ++k) {
            const int side = k % 3;
            static const char* kinds[] = {"Soldier_ROMAN", "Soldier_CELTIC", "Soldier_GERMANIC"};
            war->buildMapSingleUnit("Bench_" + std::to_string(k), kinds[side], players->get_child(side), k % 12,
                                    side == 0 ? k % 7 : 9 + k % 7, Variant());
        }
        path = g->GAME_SAVE_PATH;
        for (Node* n : tree->get_nodes_in_group("persistent"))
            if (n->has_method("get_state")) saved[n->get_path()] = n->call("get_state");
        panel->_on_Button_Save_button_up();
    }
};

std::unique_ptr<Battle> the_battle;

Battle& battle() {
    if (!the_battle) the_battle = std::make_unique<Battle>();
    return *the_battle;
}

void BM_PanelSave200Units(benchmark::State& state) {
    Battle& b = battle();
    mx::SceneTree::Active active(*b.tree);
    mx::bench::QuietStdout quiet;
    for (auto _ : state) b.panel->_on_Button_Save_button_up();
    state.counters["units"] = double(b.g->unitArmyNodeContainer.get()->get_child_count());
}
BENCHMARK(BM_PanelSave200Units)->Unit(benchmark::kMillisecond);

void BM_JsonWriterSameSave(benchmark::State& state) {
    Battle& b = battle();
    const String file = b.path + ".reference";
    for (auto _ : state) mx::FileAccess::write_file_atomic(file, mx::JSON::print(b.saved) + "\n");
}
BENCHMARK(BM_JsonWriterSameSave)->Unit(benchmark::kMillisecond);

void BM_PanelLoad200Units(benchmark::State& state) {
    Battle& b = battle();
    mx::SceneTree::Active active(*b.tree);
    mx::bench::QuietStdout quiet;
    b.panel->_on_Button_Save_button_up();
    for (auto _ : state) b.panel->_on_Button_Load_button_up();
}
BENCHMARK(BM_PanelLoad200Units)->Unit(benchmark::kMillisecond);

void BM_JsonReaderSameSave(benchmark::State& state) {
    Battle& b = battle();
    size_t entries = 0;
    for (auto _ : state) {
        const mx::JSONParseResult parsed = mx::JSON::parse(mx::FileAccess::get_file_as_string(b.path));
        entries += parsed.result.is_dictionary() ? parsed.result.as_dictionary_ref().size() : 0;
    }
    state.counters["entries"] = double(entries) / double(state.iterations());
}
BENCHMARK(BM_JsonReaderSameSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    mx::Clock::set_virtual(true);
    mx::OS::set_headless(true);
    const auto user = std::filesystem::temp_directory_path() / "motorix_start_panel_bench";
    std::filesystem::create_directories(user);
    mx::Paths::set_resource_root(MOTORIX_SOURCE_DIR);
    mx::Paths::set_user_dir(user.string());
    // Nothing here is meant to reach a site; should anything try, it stays on this machine.
    ::setenv("MOTORIX_TECH_WEBSITE", "http://127.0.0.1:9", 1);
    const int code =
        mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& g) {
            g.add("panel_save_200_units_vs_json_writer",
                  mx::bench::ratio(r.time_of("BM_PanelSave200Units"), r.time_of("BM_JsonWriterSameSave")), "<=", 2);
            g.add("panel_load_200_units_vs_json_reader",
                  mx::bench::ratio(r.time_of("BM_PanelLoad200Units"), r.time_of("BM_JsonReaderSameSave")), "<=", 2);
        });
    {
        mx::bench::QuietStdout quiet;  // the scene's leaving lines stay out of the goal lines
        the_battle.reset();
    }
    std::error_code ec;
    std::filesystem::remove_all(user, ec);
    return code;
}
