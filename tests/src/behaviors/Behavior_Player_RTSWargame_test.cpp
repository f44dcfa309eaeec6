// The province map's computer player: the priority rule, the quota choices of a planning
// step with its world-action request, the free opening, the army modules, the threat
// handler, the report text, and the decision tree kept in the user's data folder.
#include "src/behaviors/Behavior_Player_RTSWargame.h"

#include <filesystem>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "src/lib/AI/Lib_AI_DecisionTree.h"
#include "src/lib/AI/Lib_AI_WorldAction.h"
#include "tests/src/AppGames/BellatroxVetera4X/ProvinceFixture.h"
#include "tests/support/TestEnv.h"

namespace {

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using B = Behavior_Player_RTSWargame;

const char* const VILLAGE = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Scene_MapCell_Village";
const char* const WORKER = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Scene_Province_Worker";
const char* const ARMY = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Scene_Province_Army";
const char* const INFANTRY = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Recruits/Scene_Recruit_Infantry";
const char* const ARCHER = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Recruits/Scene_Recruit_Archer";

TEST(RtsWargamePriority, ShareLessCountOfNineAndTheEarlierItemOnATie) {
    EXPECT_NEAR(B::priority(0.3, 2), 0.0778, 1e-4);
    EXPECT_DOUBLE_EQ(B::priority(0.1, 0), 0.1);
    EXPECT_EQ(B::bestPriority({B::priority(0.3, 2), B::priority(0.1, 0)}), 1);
    EXPECT_EQ(B::bestPriority({0.1, 0.1, 0.05}), 0);  // a tie goes to the building model
    EXPECT_EQ(B::bestPriority({0, 0, 0, 0}), 0);
    EXPECT_EQ(B::bestPriority({-0.5, 0.2, 0.2}), 1);
    EXPECT_EQ(B::bestPriority({}), -1);
}

class RtsWargameTest : public ProvinceTest {
protected:
    void SetUp() override {
        user = mx::test::make_temp_dir("rtswargame");
        mx::Paths::set_user_dir(user);
        ProvinceTest::SetUp();
        if (HasFatalFailure()) return;
        celtic->money = celtic->resource_Food = celtic->resource_Wood = celtic->resource_Mineral = 10000;
    }
    // A computer player for CELTIC, set before it becomes ready.
    B* addPlayer(const String& dataset = "") {
        auto* b = new B();
        b->set_name("RTS");
        b->AI_Dataset_File = dataset;
        b->building_models = Array{Variant(VILLAGE)};
        b->unit_models = Array{Variant(WORKER), Variant(ARMY)};
        b->building_models_targetQuota = Array{Variant(0.0)};
        b->unit_models_targetQuota = Array{Variant(0.0), Variant(0.0)};
        celtic->add_child(b);
        return b;
    }
    // One planning step with the game running.
    void plan(B* b) {
        gv->GAME_PAUSE = false;
        gv->GAME_END = false;
        b->actionLookAround(1.0);
    }
    std::string user;
};

TEST_F(RtsWargameTest, PlanningStepChoosesByQuotasAndRecordsTheTaskAsAWorldAction) {
    B* b = addPlayer();
    int executions = 0;
    b->connect_fn("_on_actionExecution", nullptr, [&](const Array& a) {
        ++executions;
        EXPECT_EQ(a[0].to_object(), b);
    });
    // CELTIC holds a village, a worker and an army: each counts 1 of 9, so with all shares at
    // 0 the conquered buildings (none) win, which clears the upgrade candidate: no target, NOTHING.
    plan(b);
    EXPECT_EQ(b->lastTask, B::TASK_NOTHING);
    EXPECT_EQ(b->building_models_counter[0].to_int(), 1);
    EXPECT_EQ(b->unit_module_counter, 1);
    EXPECT_EQ(executions, 0);
    // 0.3 for villages against 0.4 for armies: the army is recruited in Alesia.
    b->building_models_targetQuota = Array{Variant(0.3)};
    b->unit_models_targetQuota = Array{Variant(0.0), Variant(0.4)};
    for (Node* u : {unit("Celtae1"), unit("Faber2")}) u->call("setPosition", Vector2(15 * 64 + 32, 8 * 64 + 32));
    const int before = gv->unitArmyNodeContainer->get_child_count();
    celtic->playerHome = building("Alesia");  // the generating building
    plan(b);
    EXPECT_EQ(b->lastTask, B::TASK_CREATE_UNIT);
    EXPECT_EQ(gv->unitArmyNodeContainer->get_child_count(), before + 1);
    ASSERT_TRUE(b->currentRequest());
    EXPECT_EQ(b->currentRequest()->label, B::TASK_CREATE_UNIT);
    EXPECT_TRUE(b->currentRequest()->started);
    EXPECT_EQ(b->currentRequest()->getActor(), celtic);
    EXPECT_EQ(executions, 1);
    // The report: the dashed line, one line per model with its count, the ready armies.
    EXPECT_EQ(b->toStringDebug(), String(45, '-') + " \nVillage:1\nWorker:1\nArmy:1\nUnitToUpgrade:1\n");
    // A village wanted with no free city site: the request turns into an attack on Roma,
    // whose owner becomes the enemy to attack.
    map->cells_pointOfInterest_City = Array();
    b->building_models_targetQuota = Array{Variant(0.9)};
    plan(b);
    EXPECT_EQ(b->lastTask, B::TASK_CREATE_BUILDING);
    EXPECT_EQ(b->currentRequest()->type, B::TASK_ATTACK);
    EXPECT_EQ(celtic->fkLocToAttack.get(), building("Roma"));
    EXPECT_EQ(celtic->enemyPlayerToAttack.get(), roman);
    EXPECT_EQ(b->attacked_building_counter, 1);  // the attack went on in the same step
    EXPECT_EQ(executions, 2);
    // Paused: nothing is planned.
    gv->GAME_PAUSE = true;
    b->actionLookAround(1.0);
    EXPECT_EQ(executions, 2);
    // Everything weighed below the ready armies, with a target: ATTACK, which then counts.
    b->building_models_targetQuota = Array{Variant(-1.0)};
    b->unit_models_targetQuota = Array{Variant(-1.0), Variant(-1.0)};
    b->unit_module_targetQuota = 0.5;
    plan(b);
    EXPECT_EQ(b->lastTask, B::TASK_UPGRADE_UNIT);  // the worker is the upgrade candidate
    b->attacked_building_targetQuota = 0.9;
    plan(b);
    EXPECT_EQ(b->lastTask, B::TASK_ATTACK);
    EXPECT_EQ(b->attacked_building_counter, 2);
    EXPECT_EQ(b->currentRequest()->getTarget(), building("Roma"));
}

TEST_F(RtsWargameTest, OpeningOfAPlayerOwningNothingFoundsACityAndAnArmyForFree) {
    B* b = addPlayer();
    dynamic_cast<MapCell*>(building("Alesia"))->setPlayerOwnerOfTheCell(nullptr);
    celtic->playerHome.reset();
    map->cells_pointOfInterest_City = Array{Variant(Vector2(13, 10)), Variant(Vector2(18, 11))};
    celtic->money = 0;
    const int buildings = gv->mapBuildingsNodeContainer->get_child_count();
    b->startGame();
    EXPECT_FALSE(celtic->disabledPayCost);
    EXPECT_EQ(celtic->money, 0);
    ASSERT_EQ(gv->mapBuildingsNodeContainer->get_child_count(), buildings + 1);
    // The site farthest from another player's building: Roma at (2, 3) is farther from (18, 11).
    Node* city = gv->mapBuildingsNodeContainer->get_child(buildings);
    EXPECT_EQ(map->world_to_map(city->get("position").to_vector2()), Vector2(18, 11));
    EXPECT_EQ(dynamic_cast<MapCell*>(city)->getPlayerOwnerOfTheCell(), celtic);
    Node* army = map->get_unit_fromMapCoord(Vector2(18, 11));
    ASSERT_TRUE(army);
    EXPECT_EQ(ActorCore::of(army)->getCategoryDesc(), "Army");
    // Owning a building, the opening builds nothing.
    b->startGame();
    EXPECT_EQ(gv->mapBuildingsNodeContainer->get_child_count(), buildings + 1);
}

TEST_F(RtsWargameTest, ArmyModulesFillTopUpAndDecideReadiness) {
    B* b = addPlayer();
    b->unit_module_classes = Array{Variant(""), Variant(INFANTRY), Variant(ARCHER), Variant("")};
    b->unit_module = Array{Variant(int64_t(0)), Variant(2.7), Variant(int64_t(1)), Variant(int64_t(0))};
    Node* army = unit("Celtae1");
    EXPECT_FALSE(b->isArmyReady(army));
    b->initGame();
    EXPECT_EQ(army_list(army, "UnitsInfantry").size(), 2u);
    EXPECT_EQ(army_list(army, "UnitsArcher").size(), 1u);
    EXPECT_TRUE(army_list(army, "UnitsWorkers").empty() && ActorCore::of(army)->data_dict.has("UnitsWorkers"));
    EXPECT_TRUE(b->isArmyReady(army));
    EXPECT_FALSE(b->isArmyReady(unit("Faber2")));
    // Poor, the army is refilled without its archer and stays unready; an upgrade tops it up.
    celtic->money = 0;
    b->_on_CreateSprite(celtic, army);
    EXPECT_FALSE(b->isArmyReady(army));
    celtic->money = 10000;
    b->_on_UpgradeSprite(celtic, army);
    EXPECT_TRUE(b->isArmyReady(army));
    EXPECT_EQ(army_list(army, "UnitsInfantry").size(), 2u);
    // With the default targets every army is ready.
    b->unit_module = Array{Variant(int64_t(0)), Variant(int64_t(0)), Variant(int64_t(0)), Variant(int64_t(0))};
    ActorCore::of(army)->data_dict.erase("UnitsInfantry");
    EXPECT_TRUE(b->isArmyReady(army));
}

TEST_F(RtsWargameTest, EnemyArmySpottingACellMakesItTheCellToDefend) {
    B* b = addPlayer();
    Node* alesia = building("Alesia");
    b->_on_unit_LookAround_In(celtic, unit("Legio1"), alesia);
    EXPECT_EQ(celtic->fkLocToDefend.get(), alesia);
    b->_on_unit_LookAround_In(celtic, unit("Faber2"), alesia);  // no army: nothing
    EXPECT_EQ(celtic->fkLocToDefend.get(), alesia);
    b->_on_unit_LookAround_In(celtic, unit("Celtae1"), alesia);
    EXPECT_EQ(celtic->fkLocToDefend.get(), nullptr);
}

TEST_F(RtsWargameTest, TreeIsWrittenToTheUserFolderOnceAndAnEmptyDatasetGivesNone) {
    const String data = "assets/data/AI_MachineLearning/rtsWargame_province.data";
    output();
    B* first = addPlayer(data);
    const String out = output();
    EXPECT_NE(out.find("rtsWargame_province COL VALUES:"), String::npos);
    EXPECT_NE(out.find("calcOutputAccuracy:100%"), String::npos);
    EXPECT_TRUE(std::filesystem::exists(user + "/AI_MachineLearning/rtsWargame_province.dtree"));
    EXPECT_FALSE(std::filesystem::exists(std::string(MOTORIX_SOURCE_DIR) + "/" + B::TREE_FOLDER + "rtsWargame_province.dtree"));
    ASSERT_TRUE(first->AI_Engine && first->AI_Engine->rootPtr);
    // A second player reuses the cached dataset and tree.
    B* second = addPlayer(data);
    EXPECT_EQ(second->AI_Engine, first->AI_Engine);
    EXPECT_EQ(second->dataset, first->dataset);
    EXPECT_EQ(output().find("COL VALUES"), String::npos);
    // An empty dataset: its line, no tree, and the player still plans by its quotas.
    const std::string empty = user + "/empty.data";
    mx::FileAccess::write_file_atomic(empty, "");
    B* third = addPlayer(String(empty));
    EXPECT_NE(output().find("Lib_math_dataset: ERROR input file is empty!!! path=" + empty), String::npos);
    EXPECT_FALSE(third->AI_Engine->rootPtr);
    third->unit_models_targetQuota = Array{Variant(0.0), Variant(0.5)};
    plan(third);
    EXPECT_EQ(third->lastTask, B::TASK_CREATE_UNIT);
}

}  // namespace
