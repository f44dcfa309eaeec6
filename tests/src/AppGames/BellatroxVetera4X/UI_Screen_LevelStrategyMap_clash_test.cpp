// Province clashes: the clash terrain, the battle layout's numbers, the clash decided on the
// map with a seeded draw, workers and sieges, the hand-over's dictionary and dump, the
// missing battle map, and the merge of a battle's result.
#include <filesystem>

#include "engine/core/Json.h"
#include "engine/io/FileAccess.h"
#include "src/Singletons.h"
#include "src/lib/Lib_math.h"
#include "tests/src/AppGames/BellatroxVetera4X/ProvinceFixture.h"

namespace {

using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using S = UI_Screen_LevelStrategyMap;

const char* const INFANTRY = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Recruits/Scene_Recruit_Infantry";
const char* const ARCHER = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Recruits/Scene_Recruit_Archer";
const char* const CAVALRY = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Recruits/Scene_Recruit_Cavalry";

TEST(ProvinceClashRules, TerrainLayoutColumnsSiegeAndGeoLink) {
    for (const char* t : {"Grass", "Hill", "Sand", "Road"}) EXPECT_TRUE(S::isClashTerrain(Variant(t))) << t;
    for (const char* t : {"Water", "WaterSea", "Forest", "Mountain", "MountainRocks", "grass", ""})
        EXPECT_FALSE(S::isClashTerrain(Variant(t))) << t;
    EXPECT_FALSE(S::isClashTerrain(Variant()));
    // 10 x 5 cells of 128 px give column 10 and row 15; 15 x 8 give 5 and 12.
    EXPECT_EQ(S::battleScreenStart(Vector2(1280, 640)), Vector2(10, 15));
    EXPECT_EQ(S::battleScreenStart(Vector2(1300, 700)), Vector2(10, 15));
    EXPECT_EQ(S::battleScreenStart(Vector2(1920, 1024)), Vector2(5, 12));
    struct { int64_t n, first, last; } columns[] = {{1, 20, 20}, {3, 19, 21}, {4, 18, 21}, {5, 18, 22}};
    for (auto c : columns) {
        EXPECT_EQ(S::battleColumn(0, c.n), c.first) << c.n;
        EXPECT_EQ(S::battleColumn(c.n - 1, c.n), c.last) << c.n;
    }
    EXPECT_EQ(S::siegeTime(10, 12), 0);
    EXPECT_EQ(S::siegeTime(10, 3), 7);
    EXPECT_EQ(S::siegeTime(0, 0), 0);
    EXPECT_EQ(S::worldCoords2battleGeoMapTileRelCoord(1.25, 0.37, 10), Vector2(12, 3));
    EXPECT_EQ(S::worldCoords2battleGeoMapTileRelCoord(-0.05, 2.0, 10), Vector2(-1, 20));
}

class ProvinceClashTest : public ProvinceTest {
protected:
    void SetUp() override {
        ProvinceTest::SetUp();
        if (HasFatalFailure()) return;
        legio = unit("Legio2");
        celtae = unit("Celtae1");
        ASSERT_TRUE(legio && celtae);
        screen->battle_scene_default = Variant();
        // The costs are paid by the sides; enough for every recruit of a test.
        for (Player* p : {roman, celtic}) p->money = p->resource_Food = p->resource_Wood = p->resource_Mineral = 10000;
    }
    void TearDown() override {
        std::filesystem::remove(DUMP);
        ProvinceTest::TearDown();
    }
    void recruit(Node* army, const char* scene, const char* list, Player* p, int n) {
        for (int i = 0; i < n; ++i) screen->addUnitToArmy(tmpl(scene), army, list, p);
    }
    void placeAt(Node* actor, int row, int col) { ActorCore::of(actor)->node()->call("setPosition", Vector2(col * 64 + 32, row * 64 + 32)); }
    void collide(Node* a, Node* b) { session->_on_Collision(Variant(a), Variant("Sprite"), Variant(b), Variant(Vector2())); }
    bool alive(Node* n) { return ActorCore::of(n)->isAliveUnit(); }
    // A seed whose first two draws of 0..5 are equal (or differ, when `equal` is off).
    static int64_t seedWithDraws(bool equal) {
        Lib_math probe;
        for (int64_t s = 1;; ++s) {
            probe.seed(s);
            const int64_t a = probe.rand(0, 5), b = probe.rand(0, 5);
            if ((a == b) == equal) return s;
        }
    }
    static constexpr const char* DUMP = "goToBattle.json";
    OwnWorkingDirectory cwd{"provinceclash"};
    Node *legio = nullptr, *celtae = nullptr;
};

TEST_F(ProvinceClashTest, ArmiesClashOnlyOnOpenGroundAndTheReporterWinsATie) {
    recruit(legio, INFANTRY, "UnitsInfantry", roman, 2);
    recruit(legio, CAVALRY, "UnitsCavalry", roman, 1);
    recruit(celtae, ARCHER, "UnitsArcher", celtic, 1);
    recruit(celtae, CAVALRY, "UnitsCavalry", celtic, 1);
    EXPECT_EQ(S::armyBasePower(legio), 5);
    EXPECT_EQ(S::armyBasePower(celtae), 5);
    screen->gotoBattleSceneDisabled = true;
    // A forest: the enemies meet without effect.
    placeAt(legio, 4, 1);
    placeAt(celtae, 4, 2);
    collide(celtae, legio);
    EXPECT_TRUE(alive(legio) && alive(celtae));
    // Open grass, equal draws: the reporting army wins and its owner gains its power.
    placeAt(legio, 8, 2);
    placeAt(celtae, 8, 3);
    math()->seed(seedWithDraws(true));
    Lib_math probe;
    probe.seed(seedWithDraws(true));
    const int64_t draw = probe.rand(0, 5);
    const int64_t before = celtic->gamePoints;
    collide(celtae, legio);
    frames(2);
    EXPECT_TRUE(alive(celtae));
    EXPECT_FALSE(alive(legio));
    EXPECT_EQ(celtic->gamePoints - before, 5 + draw);
    EXPECT_TRUE(roman->isEnemyOf(celtic));
    // The month's healing leaves the fallen army dead.
    session->execCashFlow();
    EXPECT_FALSE(alive(legio));
}

TEST_F(ProvinceClashTest, ArmiesKillWorkersAndTakeEnemyCellsBySiege) {
    Node* faber = unit("Faber2");
    placeAt(faber, 8, 3);
    placeAt(legio, 8, 2);
    collide(legio, faber);  // an army meets a worker
    EXPECT_FALSE(alive(faber));
    Node* faber1 = unit("Faber1");
    placeAt(faber1, 8, 12);
    placeAt(celtae, 8, 13);
    collide(faber1, celtae);  // a worker meets an army: the worker dies
    EXPECT_FALSE(alive(faber1));
    EXPECT_TRUE(alive(celtae));
    // A siege of 10 against 12: taken at once.
    auto* alesia = dynamic_cast<MapCell*>(building("Alesia"));
    ASSERT_TRUE(alesia);
    alesia->resource_Production = 10;
    ActorCore::of(legio)->resource_Production = 12;
    session->_on_Collision(Variant(legio), Variant("MapCell"), Variant(alesia), Variant(Vector2()));
    frames(2);
    EXPECT_EQ(alesia->getPlayerOwnerOfTheCell(), roman);
    EXPECT_FALSE(alesia->disabled);
    // A cell of nobody is not besieged.
    alesia->setPlayerOwnerOfTheCell(nullptr);
    session->_on_Collision(Variant(legio), Variant("MapCell"), Variant(alesia), Variant(Vector2()));
    frames(2);
    EXPECT_EQ(alesia->getPlayerOwnerOfTheCell(), nullptr);
}

TEST_F(ProvinceClashTest, HandOverPlacesTheHumanBelowWritesTheDumpAndKeepsEqualNamesApart) {
    recruit(legio, INFANTRY, "UnitsInfantry", roman, 3);
    recruit(legio, ARCHER, "UnitsArcher", roman, 1);
    recruit(celtae, INFANTRY, "UnitsInfantry", celtic, 5);
    recruit(celtae, CAVALRY, "UnitsCavalry", celtic, 4);
    gv->deviceResolution = Vector2(1280, 640);
    placeAt(legio, 8, 2);
    placeAt(celtae, 8, 3);
    output();
    collide(celtae, legio);  // reported by the computer's army
    EXPECT_NE(output().find("UI_Screen_LevelStrategyMap:gotoBattleScene() Celtae1 VS Legio2"), String::npos);
    const Dictionary content = gv->sharedMemoryDictionary["GAME_METADATA"].to_dictionary()["Content"].to_dictionary();
    ASSERT_TRUE(content.get("Units").is_dictionary());
    const Dictionary units = content["Units"].to_dictionary();
    EXPECT_EQ(units.size(), 13u);
    auto at = [&](const String& name) {
        const Dictionary u = units.get(name).to_dictionary();
        return std::to_string(u.get("row").to_int()) + "," + std::to_string(u.get("col").to_int()) + "," +
               mx::str(u.get("direction"));
    };
    // The human's army: infantry 19..21 of row 21, its archer alone at 20 of row 22.
    EXPECT_EQ(at("Infantry1"), "21,19,N");
    EXPECT_EQ(at("Infantry3"), "21,21,N");
    EXPECT_EQ(at("Archer1"), "22,20,N");
    // The computer's equal names take its army's name for the battle.
    EXPECT_EQ(at("Celtae1_Infantry1"), "19,18,S");
    EXPECT_EQ(at("Celtae1_Infantry3"), "19,20,S");
    EXPECT_EQ(at("Infantry5"), "19,22,S");
    EXPECT_EQ(at("Cavalry1"), "17,18,S");
    EXPECT_EQ(at("Cavalry4"), "17,21,S");
    EXPECT_EQ(content["actualCol"].to_int(), 10);
    EXPECT_EQ(content["actualRow"].to_int(), 15);
    // The dump: the fixed keys and the units against the golden file, the sides by name.
    ASSERT_TRUE(std::filesystem::exists(DUMP));
    const String text = mx::FileAccess::get_file_as_string((std::filesystem::current_path() / DUMP).string());
    EXPECT_EQ(text.find('\n'), String::npos);  // one line of compact JSON
    const Variant dump = mx::JSON::parse(text).result;
    ASSERT_TRUE(dump.is_dictionary());
    Dictionary reduced = dump.to_dictionary().duplicate();
    for (const char* side : {"Players", "Armies"}) reduced[side] = reduced[side].to_dictionary().keys();
    // The battle terrain at the Celts' cell (3, 8): 16 px geographic cells at editor scale 4
    // give the world point (3.5, 8.5), battle tiles (35, 85) of 32 px, main cells (17, 42).
    EXPECT_EQ(reduced["geoMap_tile_offset_x"].to_int(), 17 - 20);
    EXPECT_EQ(reduced["geoMap_tile_offset_y"].to_int(), 42 - 20);
    EXPECT_TRUE(reduced["geoMap_editorgen_build"].to_bool());
    EXPECT_TRUE(reduced.has("geoMap_TileMap_Editor_node"));
    for (const char* k : {"geoMap_editorgen_build", "geoMap_procgen_build", "geoMap_procgen_seed", "geoMap_octaves",
                          "geoMap_tile_offset_x", "geoMap_tile_offset_y", "geoMap_TileMap_Editor_node"})
        reduced.erase(k);
    for (const auto& [k, v] : reduced["Units"].to_dictionary()) v.to_dictionary().erase("fkArmySprite");
    const String golden = mx::FileAccess::get_file_as_string(String(MOTORIX_SOURCE_DIR) +
                                                             "/tests/src/AppGames/BellatroxVetera4X/fixtures/goToBattle_golden.json");
    EXPECT_EQ(mx::JSON::print(Variant(reduced), " ", true) + "\n", golden);
}

TEST_F(ProvinceClashTest, ADumpThatCannotBeWrittenLeavesTheBattleInSharedMemory) {
    recruit(legio, INFANTRY, "UnitsInfantry", roman, 1);
    recruit(celtae, INFANTRY, "UnitsInfantry", celtic, 1);
    std::filesystem::create_directory(DUMP);  // a folder where the file would go
    placeAt(legio, 8, 2);
    placeAt(celtae, 8, 3);
    output();
    collide(legio, celtae);
    EXPECT_NE(output().find("Lib_AutomaticTextParser: Error writing file:"), String::npos);
    const Dictionary content = gv->sharedMemoryDictionary["GAME_METADATA"].to_dictionary()["Content"].to_dictionary();
    EXPECT_EQ(mx::str(content.get("name")), "Battle");
    EXPECT_EQ(content.get("Units").to_dictionary().size(), 2u);
    EXPECT_TRUE(alive(legio) && alive(celtae));
}

TEST_F(ProvinceClashTest, WithoutTheBattleMapTheClashIsDecidedOnTheMap) {
    recruit(legio, INFANTRY, "UnitsInfantry", roman, 1);
    recruit(celtae, CAVALRY, "UnitsCavalry", celtic, 3);
    screen->battle_map_file = "assets/data/NoSuchTitle/gameBattleMap.xml";
    placeAt(legio, 8, 2);
    placeAt(celtae, 8, 3);
    const String before = mx::str(gv->sharedMemoryDictionary["GAME_METADATA"].to_dictionary()["Content"].to_dictionary()["name"]);
    output();
    collide(legio, celtae);
    frames(2);
    const String out = output();
    EXPECT_NE(out.find("the battle map assets/data/NoSuchTitle/gameBattleMap.xml cannot be read; the clash is decided on the map"),
              String::npos);
    // 1 + draw against 9 + draw: the Celts win; the province keeps its scenario.
    EXPECT_FALSE(alive(legio));
    EXPECT_TRUE(alive(celtae));
    EXPECT_EQ(mx::str(gv->sharedMemoryDictionary["GAME_METADATA"].to_dictionary()["Content"].to_dictionary()["name"]), before);
    EXPECT_FALSE(std::filesystem::exists(DUMP));
    EXPECT_FALSE(gv->sharedMemoryDictionary["GAME_METADATA"].to_dictionary()["Content"].to_dictionary().has("Armies"));
    // An army without any list dies at the hand-over.
    screen->battle_map_file = "";
    Node* legio1 = unit("Legio1");
    placeAt(legio1, 10, 10);
    placeAt(celtae, 10, 11);
    collide(celtae, legio1);
    EXPECT_FALSE(alive(legio1));
    EXPECT_TRUE(alive(celtae));
}

TEST_F(ProvinceClashTest, MergeGivesPointsDropsTheLosersAndKeepsTheSurvivors) {
    recruit(legio, INFANTRY, "UnitsInfantry", roman, 2);
    recruit(celtae, INFANTRY, "UnitsInfantry", celtic, 2);
    recruit(celtae, ARCHER, "UnitsArcher", celtic, 1);
    const Dictionary content = screen->battleDictionary(legio, celtae);
    // The battle's summary: the Celts' first footman (renamed for the battle) and archer survive.
    auto summaryWith = [&](bool romanLost, int64_t romanPoints, int64_t celticPoints) {
        Dictionary players, units;
        Dictionary r, c;
        r["name"] = "ROMAN"; r["lostGame"] = romanLost; r["gamePoints"] = romanPoints;
        c["name"] = "CELTIC"; c["lostGame"] = false; c["gamePoints"] = celticPoints;
        players["ROMAN"] = r;
        players["CELTIC"] = c;
        for (const char* name : {"Celtae1_Infantry1", "Archer1"}) {
            Dictionary u;
            u["name"] = name;
            u["filename"] = String(name) == "Archer1" ? ARCHER : INFANTRY;
            u["lifePoints"] = int64_t(3);
            units[name] = u;
        }
        Dictionary summary = content.duplicate();
        summary["Players"] = players;
        summary["Units"] = units;
        return summary;
    };
    Dictionary meta = gv->sharedMemoryDictionary["GAME_METADATA"].to_dictionary();
    const int64_t romanBefore = roman->gamePoints, celticBefore = celtic->gamePoints;
    meta["ContentGameOver"] = summaryWith(true, 4, 6);
    screen->returnFromBattle();
    EXPECT_FALSE(alive(legio));
    ASSERT_TRUE(alive(celtae));
    EXPECT_EQ(roman->gamePoints, romanBefore);
    EXPECT_EQ(celtic->gamePoints, celticBefore + 6);
    const Dictionary infantry = army_list(celtae, "UnitsInfantry");
    ASSERT_EQ(infantry.size(), 1u);
    ASSERT_TRUE(infantry.has("Infantry1"));
    EXPECT_EQ(infantry["Infantry1"].to_dictionary()["lifePoints"].to_int(), 3);
    EXPECT_EQ(army_list(celtae, "UnitsArcher").size(), 1u);
    // The totals are the survivors' templates.
    ActorCore* a = ActorCore::of(celtae);
    ActorCore* ti = ActorCore::of(tmpl(INFANTRY));
    ActorCore* ta = ActorCore::of(tmpl(ARCHER));
    EXPECT_EQ(a->resource_Production, ti->resource_Production + ta->resource_Production);
    EXPECT_EQ(a->money, ti->money + ta->money);
    EXPECT_FALSE(gv->GAME_END);
}

TEST_F(ProvinceClashTest, MergeWithoutALoserCostsTheHumanItsArmyAndABadSummaryChangesNothing) {
    recruit(legio, INFANTRY, "UnitsInfantry", roman, 1);
    recruit(celtae, INFANTRY, "UnitsInfantry", celtic, 2);
    const Dictionary content = screen->battleDictionary(legio, celtae);
    Dictionary meta = gv->sharedMemoryDictionary["GAME_METADATA"].to_dictionary();
    // A summary without its lists: one line, the armies as they were.
    Dictionary bad;
    bad["name"] = "Battle";
    bad["Players"] = "garbage";
    meta["ContentGameOver"] = bad;
    output();
    screen->returnFromBattle();
    EXPECT_NE(output().find("returnFromBattle() the battle summary lacks"), String::npos);
    EXPECT_TRUE(alive(legio) && alive(celtae));
    EXPECT_EQ(army_list(celtae, "UnitsInfantry").size(), 2u);
    // Nobody lost: the human's army dies, the computer's keeps exactly the survivors.
    Dictionary summary = content.duplicate();
    Dictionary players, units, survivor;
    for (const char* p : {"ROMAN", "CELTIC"}) {
        Dictionary d;
        d["name"] = p; d["lostGame"] = false; d["gamePoints"] = int64_t(2);
        players[p] = d;
    }
    survivor["name"] = "Infantry2";
    survivor["filename"] = INFANTRY;
    units["Infantry2"] = survivor;
    summary["Players"] = players;
    summary["Units"] = units;
    meta["ContentGameOver"] = summary;
    const int64_t romanBefore = roman->gamePoints;
    screen->returnFromBattle();
    EXPECT_FALSE(alive(legio));
    EXPECT_TRUE(alive(celtae));
    EXPECT_EQ(roman->gamePoints, romanBefore + 2);
    const Dictionary infantry = army_list(celtae, "UnitsInfantry");
    ASSERT_EQ(infantry.size(), 1u);
    EXPECT_TRUE(infantry.has("Infantry2"));
}

}  // namespace

namespace {

// The whole road: a human army meets a computer army, the battle scene plays the hand-over
// with its order script, goes back, and the province map merges the summary it wrote.
TEST_F(ProvinceClashTest, HumanClashOpensTheScriptedBattleAndItsResultComesBack) {
    screen->battle_scene_default = Variant(String("scenes/AppGames/Bellatrox/BellatroxVetera4X/Scene_Level_Battle_Province"));
    gv->current_scene = scene;
    recruit(legio, INFANTRY, "UnitsInfantry", roman, 2);
    recruit(legio, CAVALRY, "UnitsCavalry", roman, 1);
    recruit(celtae, ARCHER, "UnitsArcher", celtic, 1);
    placeAt(legio, 8, 2);
    placeAt(celtae, 8, 3);
    const int64_t romanBefore = roman->gamePoints, celticBefore = celtic->gamePoints;
    std::filesystem::remove("templateGameOver.json");
    collide(legio, celtae);
    Node* battle = nullptr;
    for (int i = 0; i < 200 && !battle; ++i) {
        frames(1);
        if (gv->current_scene.get() != scene) battle = gv->current_scene.get();
    }
    ASSERT_TRUE(battle) << output();
    EXPECT_EQ(battle->get_filename(), "scenes/AppGames/Bellatrox/BellatroxVetera4X/Scene_Level_Battle_Province");
    // Frame by frame: the points are read as the merge left them, before the province
    // side's next tick sets its points to its army strength again.
    for (int i = 0; i < 20000 && gv->current_scene.get() != scene; ++i) frames(1);
    const String out = output();
    ASSERT_EQ(gv->current_scene.get(), scene) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_NE(out.find("BattleStandInScreen: playing the battle dictionary handed over"), String::npos);
    EXPECT_NE(out.find("Battle has been fought!!!"), String::npos);
    // The summary the battle wrote, against what the province map kept.
    const Variant summary = mx::JSON::parse(
        mx::FileAccess::get_file_as_string((std::filesystem::current_path() / "templateGameOver.json").string())).result;
    ASSERT_TRUE(summary.is_dictionary());
    const Dictionary players = summary.to_dictionary()["Players"].to_dictionary();
    const Dictionary units = summary.to_dictionary()["Units"].to_dictionary();
    const bool romanLost = players["ROMAN"].to_dictionary()["lostGame"].to_bool();
    const bool celticLost = players["CELTIC"].to_dictionary()["lostGame"].to_bool();
    EXPECT_EQ(roman->gamePoints - romanBefore, romanLost ? 0 : players["ROMAN"].to_dictionary()["gamePoints"].to_int());
    EXPECT_EQ(celtic->gamePoints - celticBefore, celticLost ? 0 : players["CELTIC"].to_dictionary()["gamePoints"].to_int());
    // The human's army goes with a lost battle or one nobody lost; the Celts' with their loss.
    EXPECT_EQ(alive(legio), !romanLost && celticLost);
    EXPECT_EQ(alive(celtae), !celticLost);
    for (Node* army : {legio, celtae}) {
        if (!alive(army)) continue;
        for (const char* list : {"UnitsInfantry", "UnitsArcher", "UnitsCavalry"})
            for (const auto& [k, v] : army_list(army, list)) {
                EXPECT_TRUE(units.has(k)) << mx::str(k);
                EXPECT_TRUE(v.to_dictionary().has("filename")) << mx::str(k);
            }
    }
    EXPECT_FALSE(gv->GAME_END);
    std::filesystem::remove("templateGameOver.json");
}

}  // namespace
