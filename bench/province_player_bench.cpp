// Speed of the province map's computer player and battle hand-over: one planning step of a
// computer player owning 1,000 villages and armies, against a plain loop counting the same
// categories of the same things in the same run, and its growth from 100 to 1,000 owned
// things; and the battle dictionary of two armies of 150 units each, against the JSON writer
// printing that dictionary.
// Ends with one "goal <name>: <measured> (target <op> <value>) met|missed" line per goal.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchGoals.h"
#include "bench/WarBenchScene.h"
#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/BellatroxVetera4X/UI_Screen_LevelStrategyMap.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/Singletons.h"
#include "src/behaviors/Behavior_Player_RTSWargame.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_jsonParser.h"

using mx::Array;
using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

constexpr int OWNED = 1000;  // half villages, half armies
constexpr int ARMY_UNITS = 150;
const char* const VILLAGE = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Scene_MapCell_Village";
const char* const WORKER = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Scene_Province_Worker";
const char* const ARMY = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Scene_Province_Army";
const char* const INFANTRY = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Recruits/Scene_Recruit_Infantry";

// The province scene with CELTIC's computer player owning 500 villages and 500 armies (the
// first 50 of each in play, the others held back until asked for).
struct PlayerWorld {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    UI_Screen_LevelStrategyMap* screen = nullptr;
    Player* celtic = nullptr;
    Behavior_Player_RTSWargame* rts = nullptr;
    Node* buildings = nullptr;
    std::unique_ptr<Node> heldBack = std::make_unique<Node>();
    Array allUnits;
    Node *armyA = nullptr, *armyB = nullptr;

    PlayerWorld() {
        mx::bench::QuietStdout quiet;
        g = mx::bench::load_province_scene(*tree);
        auto* map = dynamic_cast<WarMap*>(g->map.get());
        screen = dynamic_cast<UI_Screen_LevelStrategyMap*>(g->userInterface.get());
        celtic = dynamic_cast<Player*>(g->playersNodeContainer->get_node("CELTIC"));
        auto* roman = dynamic_cast<Player*>(g->playersNodeContainer->get_node("ROMAN"));
        celtic->disabledPayCost = roman->disabledPayCost = true;
        buildings = g->mapBuildingsNodeContainer.get();
        auto village = mx::ResourceLoader::load_as<mx::PackedScene>(VILLAGE);
        for (int i = 0; i < OWNED / 2; ++i) {
            auto* c = dynamic_cast<MapCell*>(village->instance());
            c->set_name("B" + std::to_string(i));
            heldBack->add_child(c);
            c->setPlayerOwnerOfTheCell(celtic);
        }
        for (int i = 0; i < OWNED / 2; ++i)
            map->buildMapSingleUnit("A" + std::to_string(i), "Army", celtic, 1 + i % 10, 1 + i / 50, Variant());
        allUnits = celtic->unitsAtCommand.duplicate();
        rts = new Behavior_Player_RTSWargame();
        rts->building_models = Array{Variant(VILLAGE)};
        rts->unit_models = Array{Variant(WORKER), Variant(ARMY)};
        rts->building_models_targetQuota = Array{Variant(0.0)};
        rts->unit_models_targetQuota = Array{Variant(0.0), Variant(0.0)};
        celtic->add_child(rts);
        // Two armies of 150 footmen for the hand-over.
        armyA = g->unitArmyNodeContainer->get_node("Legio2");
        armyB = g->unitArmyNodeContainer->get_node("Celtae1");
        Node* recruit = dynamic_cast<Node*>(g->getClassTemplateFromShareMem(INFANTRY).to_object());
        for (int i = 0; i < ARMY_UNITS; ++i) {
            screen->addUnitToArmy(recruit, armyA, "UnitsInfantry", roman);
            screen->addUnitToArmy(recruit, armyB, "UnitsInfantry", celtic);
        }
        tree->step_frames(1);
        g->GAME_PAUSE = g->GAME_END = false;
    }

    // Exactly `n` owned things: n / 2 villages in play and the first n / 2 armies.
    void owned(int n) {
        for (int i = buildings->get_child_count() - 1; i >= 0; --i)
            if (Node* c = buildings->get_child(i); c->get_name()[0] == 'B') {
                buildings->remove_child(c);
                heldBack->add_child(c);
            }
        for (int i = 0; i < n / 2; ++i) {
            Node* c = heldBack->get_child(heldBack->get_child_count() - 1);
            heldBack->remove_child(c);
            buildings->add_child(c);
        }
        Array units;
        for (int i = 0; i < allUnits.size() && units.size() < n / 2 + 2; ++i) units.push_back(allUnits[i]);
        celtic->unitsAtCommand = units;
    }
};

PlayerWorld& world() {
    static PlayerWorld* w = new PlayerWorld();
    return *w;
}

void planning(benchmark::State& state, int n) {
    PlayerWorld& w = world();
    w.owned(n);
    mx::bench::QuietStdout quiet;
    for (auto _ : state) w.rts->actionLookAround(1.0);
}

void BM_PlanningStep100(benchmark::State& state) { planning(state, 100); }
BENCHMARK(BM_PlanningStep100)->Unit(benchmark::kMicrosecond);

void BM_PlanningStep1000(benchmark::State& state) { planning(state, OWNED); }
BENCHMARK(BM_PlanningStep1000)->Unit(benchmark::kMicrosecond);

// The reference: the owned villages and the units counted by their category descriptions.
void BM_PlainCategoryCount1000(benchmark::State& state) {
    PlayerWorld& w = world();
    w.owned(OWNED);
    const mx::String village = "Village", worker = "Worker", army = "Army";
    for (auto _ : state) {
        int64_t counts[3] = {0, 0, 0};
        for (Node* n : w.buildings->get_children())
            if (auto* c = dynamic_cast<MapCell*>(n); c && c->getPlayerOwnerOfTheCell() == w.celtic)
                counts[0] += c->getCategoryDesc() == village;
        for (const Variant& v : w.celtic->unitsAtCommand)
            if (ActorCore* a = ActorCore::of(v)) {
                const mx::String d = a->getCategoryDesc();
                counts[1] += d == worker;
                counts[2] += d == army;
            }
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_PlainCategoryCount1000)->Unit(benchmark::kMicrosecond);

void BM_HandOverDictionary150(benchmark::State& state) {
    PlayerWorld& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(w.screen->battleDictionary(w.armyA, w.armyB));
}
BENCHMARK(BM_HandOverDictionary150)->Unit(benchmark::kMicrosecond);

// The reference: the landed JSON writer printing the same dictionary.
void BM_JsonOfHandOver150(benchmark::State& state) {
    PlayerWorld& w = world();
    const Variant content(w.screen->battleDictionary(w.armyA, w.armyB));
    for (auto _ : state) benchmark::DoNotOptimize(jsonParser()->dictionary_2_json(content, ""));
}
BENCHMARK(BM_JsonOfHandOver150)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        const double plan100 = r.time_of("BM_PlanningStep100");
        const double plan1000 = r.time_of("BM_PlanningStep1000");
        goals.add("province_player_planning_1000_owned_vs_plain_count",
                  mx::bench::ratio(plan1000, r.time_of("BM_PlainCategoryCount1000")), "<=", 3);
        goals.add("province_player_planning_growth_100_to_1000_owned", mx::bench::ratio(plan1000, plan100), "<=", 12);
        goals.add("province_hand_over_dictionary_2x150_units_vs_json_writer",
                  mx::bench::ratio(r.time_of("BM_HandOverDictionary150"), r.time_of("BM_JsonOfHandOver150")), "<=", 2);
    });
}
