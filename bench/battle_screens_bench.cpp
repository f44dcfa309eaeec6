// Speed of the battle screens: 10,000 scripted touches on a 64 x 64 battle with 200 units
// through the war pointer-input layer against the general layer on the same touches, the
// growth of the war layer's touch from 100 to 1,000 units, and the battle summary of 1,000
// units against the JSON writer on the same dictionary, in the same run. The program ends
// with one goal line per goal.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "bench/BenchGoals.h"
#include "bench/WarBenchScene.h"
#include "src/AppGames/Bellatrox/Screen_Position2D.h"
#include "src/AppGames/Bellatrox/UI_Screen_LevelBattleTemplate.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/Player.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_jsonParser.h"

using mx::Node;
using mx::String;
using mx::Variant;

namespace {

// A turn battle of `units` Roman soldiers on a 64 x 64 war map, Rome human and current.
struct Battle : mx::bench::WarBattle {
    Screen_Position2D* layer = nullptr;

    Battle(int units, bool warLayer) : WarBattle(64, 64) {
        g->VIDEO_AUTOZOOM = false;
        g->playersNodeContainer = players;
        g->unitArmyNodeContainer = war->get_parent()->get_parent()->get_node("Units");
        side->cpu = false;
        session->setCurrentPlayer(side);
        for (int i = 0; i < units; ++i)
            war->buildMapSingleUnit("U" + std::to_string(i), "Soldier_ROMAN", side, (i * 7) % 64, (i * 11) % 64,
                                    Variant());
        layer = warLayer ? new Bellatrox_Screen_Position2D() : new Screen_Position2D();
        layer->set_name("Position2D");
        war->get_parent()->get_parent()->add_child(layer);
    }
    // Touch i of the script: a cell of the map, nothing selected before it.
    void touch(int i) {
        war->deselectAllUserSelected();
        layer->set_global_position(war->map_to_world(mx::Vector2((i * 11) % 64, (i * 7) % 64)) + war->_half_cell_size);
        layer->handleInputEvent(mx::InputEventRef());
    }
};

void touches(benchmark::State& state, int units, bool warLayer) {
    mx::bench::QuietStdout quiet;
    Battle b(units, warLayer);
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i) b.touch(i);
}

void BM_WarLayer10000Touches200Units(benchmark::State& state) { touches(state, 200, true); }
BENCHMARK(BM_WarLayer10000Touches200Units)->Unit(benchmark::kMillisecond);
void BM_GeneralLayer10000Touches200Units(benchmark::State& state) { touches(state, 200, false); }
BENCHMARK(BM_GeneralLayer10000Touches200Units)->Unit(benchmark::kMillisecond);
void BM_WarLayer10000Touches100Units(benchmark::State& state) { touches(state, 100, true); }
BENCHMARK(BM_WarLayer10000Touches100Units)->Unit(benchmark::kMillisecond);
void BM_WarLayer10000Touches1000Units(benchmark::State& state) { touches(state, 1000, true); }
BENCHMARK(BM_WarLayer10000Touches1000Units)->Unit(benchmark::kMillisecond);

// The summary of 1,000 units: the screen's write against printing the same dictionary.
struct Summary {
    mx::bench::QuietStdout quiet;
    Battle b{1000, true};
    UI_Screen_LevelBattleTemplate* screen = new UI_Screen_LevelBattleTemplate();
    Summary() {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "motorix_battle_screens_bench";
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        mx::Dictionary content;
        content["name"] = "Bench";
        content["rows"] = 64;
        content["cols"] = 64;
        mx::Dictionary meta;
        meta["Content"] = content;
        b.g->sharedMemoryDictionary["GAME_METADATA"] = meta;
        screen->set_name("UserInterface");
        b.tree->get_root()->add_child(screen);
        for (int i = 0; i < b.g->unitArmyNodeContainer.get()->get_child_count(); ++i)
            b.g->unitArmyNodeContainer.get()->get_child(i)->call("get_state");
    }
};

void BM_BattleSummary1000Units(benchmark::State& state) {
    Summary s;
    for (auto _ : state) s.screen->updateSharedMem();
}
BENCHMARK(BM_BattleSummary1000Units)->Unit(benchmark::kMillisecond);

void BM_JsonWriterSameDictionary(benchmark::State& state) {
    Summary s;
    s.screen->updateSharedMem();
    const Variant summary = s.b.g->sharedMemoryDictionary["GAME_METADATA"].to_dictionary()["ContentGameOver"];
    size_t chars = 0;
    for (auto _ : state) chars += jsonParser()->dictionary_2_json(summary, "").size();
    state.counters["chars"] = double(chars) / double(state.iterations());
}
BENCHMARK(BM_JsonWriterSameDictionary)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        goals.add("battle_war_touch_vs_general_touch_200_units",
                  mx::bench::ratio(r.time_of("BM_WarLayer10000Touches200Units"),
                                   r.time_of("BM_GeneralLayer10000Touches200Units")),
                  "<=", 2);
        goals.add("battle_war_touch_growth_100_to_1000_units",
                  mx::bench::ratio(r.time_of("BM_WarLayer10000Touches1000Units"),
                                   r.time_of("BM_WarLayer10000Touches100Units")),
                  "<=", 12);
        goals.add("battle_summary_1000_units_vs_json_writer",
                  mx::bench::ratio(r.time_of("BM_BattleSummary1000Units"), r.time_of("BM_JsonWriterSameDictionary")),
                  "<=", 1.5);
    });
}
