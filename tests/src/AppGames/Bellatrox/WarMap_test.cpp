// The war map: the type-to-scene table and its look-ups, the grid, and the placement of
// cells, units and players with their bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/Player.h"
#include "tests/src/AppGames/MapFixture.h"
#include "tests/src/AppGames/Bellatrox/WarTestSupport.h"
#include "tests/support/TestEnv.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

// The scene start_war loads. The tests rely on its grid of six rows by eight columns with 64-pixel
// cells, so row 5 and column 7 are the last valid indexes.
constexpr const char* WAR_SCENE = "tests/src/AppGames/Bellatrox/fixtures/WarMapTest";

using war_test::count_of;
using war_test::printed;

// Loads nothing by itself. Each test calls start_war when it is ready, which lets it fill gv's
// shared dictionary first where the grid has to be built from that data.
class WarMapTest : public map_test::MapTest {
protected:
    // Loads the scene, then sets the title keyname, so the keyname governs later look-ups and
    // placements but is not yet set while the scene starts. A non-fatal EXPECT_NE is used because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    WarMap* start_war(const String& keyname = "BellatroxVetera") {
        start(false, WAR_SCENE);
        gv->APPLICATION_TITLE_KEYNAME = keyname;
        war = dynamic_cast<WarMap*>(map);
        EXPECT_NE(war, nullptr);
        return war;
    }
    // Players are created as children of this container, so its child count tells how many
    // factions a placement brought into being.
    Node* players() const { return gv->playersNodeContainer.get(); }
    WarMap* war = nullptr;
};

// ---- the table -----------------------------------------------------------------------------

TEST_F(WarMapTest, TableFamiliesAndItsDepartures) {
    start_war();
    const Dictionary& t = war->class_mapping_dict;
    // The total equals the sum of the families counted below: 138 + 1 + 22 + 30 + 23 + 17 = 231. A
    // new table entry therefore changes this number and one family count.
    ASSERT_EQ(t.size(), 231u);
    std::map<String, int> families;
    // The first matching branch wins, so the order matters: a key such as "StrategicFRANCE" is
    // counted by its prefix before the MapBuildings path is looked at, while "CityStrategic" lacks
    // the prefix and falls to the buildings.
    for (const auto& [k, v] : t) {
        // An entry without a path gets an empty string here, so no path test matches it;
        // "GenericAccessible" thus ends up among the cells.
        const String key = k.to_string(), path = v.is_string() ? v.to_string() : String();
        if (path.find("/Scene_BL_Unit_") != String::npos) ++families["unit"];
        else if (key == "Army") ++families["army"];
        else if (path.find("/Scene_BL_Player_") != String::npos) ++families["player"];
        else if (key.rfind("Strategic", 0) == 0 && key != "StrategicNoPlayerOwner") ++families["strategic"];
        else if (path.find("MapBuildings/") != String::npos) ++families["building"];
        else ++families["cell"];
    }
    EXPECT_EQ(families, (std::map<String, int>{{"unit", 138}, {"army", 1}, {"player", 22}, {"cell", 30},
                                              {"strategic", 23}, {"building", 17}}));
    const String fam = "scenes/AppGames/Bellatrox/";
    struct Case {
        const char* key;
        String path;
    } cases[] = {
        {"Knight_CELTIC", fam + "BellatroxVetera/Scene_BL_Unit_Cavalry_Celtic"},
        {"FireUnit_Voluntine_ITALY-SARDINIA", fam + "BellatroxPacterra/Scene_BL_Unit_Cannon_ItalianVoluntine"},
        {"Elite_ATHENIAN", fam + "BellatroxVetera/Scene_BL_Unit_Cavalry_Celtic"},
        {"Knight_ATHENIAN", fam + "BellatroxVetera/Scene_BL_Unit_Cavalry_Celtic"},
        {"King_SPARTAN", fam + "BellatroxVetera/Scene_BL_Unit_King_Roman"},
        {"Archer_PERSIAN", fam + "BellatroxVetera/Scene_BL_Unit_Archer_Germanic"},
        {"Elite_ETRUSCAN", fam + "BellatroxVetera/Scene_BL_Unit_Cavalry_Etruscan"},
        {"Soldier_ROMAN_2", fam + "BellatroxVetera/Scene_BL_Unit_Infantry_Roman"},
        {"ROMAN2", fam + "BellatroxVetera/Scene_BL_Player_Roman_2"},
        {"TROJAN", fam + "BellatroxVetera/Scene_BL_Player_Celtic"},
        {"PERSIAN", fam + "BellatroxVetera/Scene_BL_Player_Germanic"},
        {"Sand3", fam + "Scene_MapCell_Sand"},
        {"PlusRange2", fam + "Scene_MapCell_PlusRange"},
        {"Fortified", "scenes/AppGames/Scene_MapCell_Static"},
        {"flag_building", "scenes/MapBuildings/Scene_MapCell_StrategicFlag"},
        {"CityStrategic", fam + "MapBuildings/Scene_MapCell_StrategicCity1"},
        {"ResourceStrategic", fam + "BellatroxVetera4X/MapBuildings/Scene_MapCell_StrategicResource"},
        {"StrategicFRANCE", fam + "BellatroxAquilon/Scene_MapCell_StrategicFRANCE"},
        {"StrategicSPARTAN", fam + "BellatroxVetera/Scene_MapCell_Strategic"},
        {"GenericAccessible", ""},
    };
    // An empty path in a case stands for a nil value, which mx::str prints as "Null".
    for (const auto& c : cases) EXPECT_EQ(mx::str(t.get(c.key)), c.path.empty() ? "Null" : c.path) << c.key;
    // Every path names a scene that loads.
    for (const auto& [k, v] : t) {
        // Nil entries are types without a scene of their own, so there is nothing to load for
        // them.
        if (!v.is_string()) continue;
        String p = v.to_string();
        // Some paths carry the keyname placeholder in place of an edition folder and exist only
        // once it is filled in. 25 is the length of the placeholder text, so exactly that word is
        // replaced.
        if (p.find("APPLICATION_TITLE_KEYNAME") != String::npos) p.replace(p.find("APPLICATION_TITLE_KEYNAME"), 25, "BellatroxVetera");
        EXPECT_TRUE(mx::ResourceLoader::exists(p)) << k.to_string() << " " << p;
    }
}

// The same type can lead to different scenes: "Mountain" has its own under BellatroxFerrox but
// uses the shared one under BellatroxAquilon. A type with a fixed edition path, such as
// "StrategicFRANCE", keeps it whatever the current edition is.
TEST_F(WarMapTest, CellLookUpByEditionAndPlaceholder) {
    struct Case {
        const char* keyname;
        const char* type;
        const char* path;  // "" for none
        bool known;
    } cases[] = {
        {"BellatroxFerrox", "Mountain", "scenes/AppGames/Bellatrox/BellatroxFerrox/Scene_MapCell_Mountain", true},
        {"BellatroxAquilon", "Mountain", "scenes/AppGames/Bellatrox/Scene_MapCell_Mountain", true},
        {"BellatroxFerrox", "Hill", "scenes/AppGames/Bellatrox/BellatroxFerrox/Scene_MapCell_Hill", true},
        {"BellatroxVetera", "Hill", "scenes/AppGames/Bellatrox/Scene_MapCell_Hill", true},
        {"BellatroxAquilon", "Strategic", "scenes/AppGames/Bellatrox/BellatroxAquilon/Scene_MapCell_Strategic", true},
        {"BellatroxVetera", "Strategic", "scenes/AppGames/Bellatrox/BellatroxVetera/Scene_MapCell_Strategic", true},
        {"BellatroxVetera", "StrategicFRANCE", "scenes/AppGames/Bellatrox/BellatroxAquilon/Scene_MapCell_StrategicFRANCE", true},
        {"BellatroxVetera", "UnknownForced", "", true},
        {"BellatroxVetera", "Marsh", "", false},
    };
    start_war();
    for (const auto& c : cases) {
        // The keyname changes while the map is running, and the next look-up must follow it, so an
        // answer may not be kept from one edition to the next.
        gv->APPLICATION_TITLE_KEYNAME = c.keyname;
        // The flag separates two nil answers: "UnknownForced" is in the table without a scene
        // (true), "Marsh" is not in the table (false). It starts at false for each case so that no
        // earlier answer carries over.
        bool known = false;
        Variant p = war->getCellClassPath(c.type, &known);
        EXPECT_EQ(mx::str(p), *c.path ? String(c.path) : String("Null")) << c.keyname << " " << c.type;
        EXPECT_EQ(known, c.known) << c.type;
    }
    // Units and players: the key itself, no edition variant.
    EXPECT_EQ(mx::str(war->getUnitClassPath("Knight_CELTIC")),
              "scenes/AppGames/Bellatrox/BellatroxVetera/Scene_BL_Unit_Cavalry_Celtic");
    // For units an unknown key simply answers nil; there is no flag to tell it from an entry
    // without a path.
    EXPECT_TRUE(war->getUnitClassPath("Dragon_CELTIC").is_nil());
    EXPECT_EQ(mx::str(war->getPlayerClassPath("CELTIC")), "scenes/AppGames/Bellatrox/BellatroxVetera/Scene_BL_Player_Celtic");
}

// Covers three ways for the table to fail: no file, JSON cut off in the middle, and well-formed
// JSON whose value is a number instead of a path. Each must print one line, return false and leave
// the table empty.
TEST_F(WarMapTest, MissingOrMalformedTableAnswersNoneAndCellsStayPlain) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() / ("warmap_table_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const String bad = (dir / "bad.json").string(), wrong = (dir / "wrong.json").string();
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a map reads it.
    std::ofstream(bad) << "{ \"Grass\": ";
    std::ofstream(wrong) << "{ \"Grass\": 3 }";
    start_war();
    for (const String& file : {String((dir / "missing.json").string()), bad, wrong}) {
        // A separate map for each file, outside the scene tree, so the load starts from an empty
        // table and the map under test keeps its own.
        WarMap fresh;
        fresh.class_mapping_file = file;
        String out = printed([&] { EXPECT_FALSE(fresh.loadClassMappingDict()); });
        EXPECT_EQ(count_of(out, "WarMap: the type table"), 1) << out;
        EXPECT_TRUE(fresh.class_mapping_dict.empty());
        EXPECT_TRUE(fresh.getUnitClassPath("Knight_CELTIC").is_nil());
    }
    // A map whose table failed places plain cells.
    war->class_mapping_dict = Dictionary();
    // The grid's own cell is remembered first: with an empty table the placement must reuse that
    // very object, yet still write the requested type into categoryDesc.
    MapCell* before = war->getLoc(1, 1);
    MapCell* c = war->buildMapSingleCell("Wood_1", "Forest", -1, 1, 1, Variant());
    EXPECT_EQ(c, before);
    EXPECT_EQ(c->categoryDesc, "Forest");
    std::filesystem::remove_all(dir);
}

// ---- the grid ------------------------------------------------------------------------------

TEST_F(WarMapTest, ReadyGridHoldsPlainCellsAndWeights) {
    start_war();
    ASSERT_EQ(war->mapCellArray.size(), 6u);
    ASSERT_EQ(war->mapCellArray[0].size(), 8u);
    // 6 rows times 8 columns: one allocation for each grid position.
    EXPECT_EQ(war->cellAllocatedCounter, 48);
    MapCell* c = war->getLoc(2, 3);
    EXPECT_EQ(c->get_name(), "Unknown");
    // Column gives x and row gives y, so row 2, column 3 lies at (192, 128), the cell's corner and
    // not its centre.
    EXPECT_EQ(c->getPosition(), Vector2(3 * 64, 2 * 64));
    EXPECT_EQ(war->getLoc(2, 3), c);
    // The point is (202, 188). Divided by 64 and rounded down that is column 3, row 2, so a point
    // near the lower edge still belongs to the cell.
    EXPECT_EQ(war->getLocFromWorldCoord(Vector2(3 * 64 + 10, 2 * 64 + 60)), c);
    EXPECT_DOUBLE_EQ(war->getWeight(2, 3), 4.0);
    // Grid cells all start with the name "Unknown", which the registry of named cells does not
    // take.
    EXPECT_TRUE(war->cellsWithName.empty());
}

// The dictionary must be filled before start_war, because the grid is sized while the scene
// starts. Its 4 by 5 values win over the scene's 6 by 8.
TEST_F(WarMapTest, TheBattleDictionarySizesTheGrid) {
    Dictionary content, meta;
    content["rows"] = 4.0;  // JSON and XML numbers arrive as reals
    content["cols"] = 5.0;
    meta["Content"] = content;
    gv->sharedMemoryDictionary["GAME_METADATA"] = meta;
    start_war();
    EXPECT_EQ(war->getRowCount(), 4);
    EXPECT_EQ(war->getColCount(), 5);
    ASSERT_EQ(war->mapCellArray.size(), 4u);
    EXPECT_EQ(war->mapCellArray[3].size(), 5u);
    EXPECT_EQ(war->cellAllocatedCounter, 20);
    EXPECT_EQ(war->getWeight(3, 4), 4.0);
}

TEST_F(WarMapTest, TheGridsPlainCellsGoWithAGridMadeAgainAndWithTheMap) {
    start_war();
    // Collects weak references, which can still be asked after the cells are gone. Cells with a
    // parent are left out, since the scene tree frees those; the ones without a parent have only
    // the map to release them.
    auto plain_cells = [this] {
        std::vector<mx::WeakRef<MapCell>> out;
        for (const auto& line : war->mapCellArray)
            for (const auto& ref : line)
                if (MapCell* c = ref.get(); c && !c->get_parent()) out.emplace_back(c);
        return out;
    };
    const auto first = plain_cells();
    // Without this check the loop over the first grid would pass on an empty list and prove
    // nothing.
    ASSERT_FALSE(first.empty());
    // A battle of another size makes the grid again: the first grid's cells are freed.
    Dictionary content, meta;
    content["rows"] = 4.0;
    content["cols"] = 5.0;
    meta["Content"] = content;
    gv->sharedMemoryDictionary["GAME_METADATA"] = meta;
    testing::internal::CaptureStdout();
    // A second build reads the new size from the dictionary and replaces the grid. The output is
    // captured only to keep the test log short.
    war->build();
    testing::internal::GetCapturedStdout();
    for (const auto& r : first) EXPECT_EQ(r.get(), nullptr);
    const auto second = plain_cells();
    EXPECT_EQ(second.size(), 20u);
    // And the map takes its grid with it.
    tree_.reset();
    // The map was destroyed with the tree, so war must not be used from here on; only the weak
    // references may be.
    for (const auto& r : second) EXPECT_EQ(r.get(), nullptr);
}

// A position outside the grid still yields a usable cell, but a new one on each call: two calls
// for (-1, 0) give two objects and raise the counter by 2. A caller may not keep such a pointer
// beyond the frame.
TEST_F(WarMapTest, OffGridCellsAreFreshUnstoredAndReleased) {
    start_war();
    const int64_t n = war->cellAllocatedCounter;
    MapCell* a = war->getLoc(-1, 0);
    // The id is taken while the cell is alive. After the frame step the pointer may not be read,
    // but the id can still be looked up.
    mx::ObjectID ida = a->get_instance_id();
    MapCell* b = war->getLoc(-1, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(war->cellAllocatedCounter, n + 2);
    EXPECT_EQ(war->getLoc(6, 0)->get_parent(), nullptr);
    EXPECT_EQ(war->cellAllocatedCounter, n + 3);
    tree()->step_frames(1);
    EXPECT_EQ(mx::ObjectDB::get_instance(ida), nullptr);
}

// ---- cells ---------------------------------------------------------------------------------

TEST_F(WarMapTest, StrategicCellTakesItsOwnerFromTheType) {
    start_war();
    // The owner argument is once empty and once a different faction; the suffix of
    // "StrategicROMAN" must decide both times. Both cells go to row 1, column 2, so the second
    // also takes the place of the first.
    for (const char* given : {"", "CELTIC"}) {
        MapCell* c = war->buildMapSingleCell(String("Rome_") + given, "StrategicROMAN", -1, 1, 2, Variant(String(given)));
        ASSERT_NE(c, nullptr);
        // No player was built beforehand: placing the cell creates the owner's player, and the
        // second round finds the existing one.
        Node* roman = players()->get_node("ROMAN");
        ASSERT_NE(roman, nullptr);
        EXPECT_EQ(c->getPlayerOwnerOfTheCell(), roman) << given;
        EXPECT_EQ(c->categoryDesc, "Strategic");
        EXPECT_EQ(c->category, MapCell::CATEGORY_STRATEGICLOC);
        EXPECT_EQ(c->get_filename(), "scenes/AppGames/Bellatrox/BellatroxVetera/Scene_MapCell_Strategic");
        EXPECT_EQ(war->getLoc(1, 2), c);
        EXPECT_TRUE(roman->get("playThisGame").to_bool());
        auto* ind = dynamic_cast<mx::TileMap*>(gv->mapIndicators.get());
        ASSERT_NE(ind, nullptr);
        // The indicator map takes column before row, so the cell at row 1, column 2 is read as (2,
        // 1).
        EXPECT_EQ(ind->get_cell(2, 1), ind->get_tileset()->find_tile_by_name("Strategic"));
    }
    EXPECT_EQ(players()->get_child_count(), 1);  // created once, not for "CELTIC"
    EXPECT_EQ(players()->get_node("CELTIC"), nullptr);
    // The table's own "StrategicNoPlayerOwner": no owner, no player, no line.
    String out;
    MapCell* free_cell = nullptr;
    out = printed([&] { free_cell = war->buildMapSingleCell("Free", "StrategicNoPlayerOwner", -1, 0, 0, Variant()); });
    ASSERT_NE(free_cell, nullptr);
    EXPECT_EQ(free_cell->getPlayerOwnerOfTheCell(), nullptr);
    EXPECT_EQ(players()->get_child_count(), 1);
    EXPECT_EQ(out, "");
}

TEST_F(WarMapTest, PlainAndSceneCellsTheirLinesAndWeights) {
    start_war();
    MapCell* grid_cell = war->getLoc(3, 3);
    String out = printed([&] {
        // "GenericAccessible" has no scene, so the placement renames and retypes the cell already
        // in the grid and returns that same object.
        EXPECT_EQ(war->buildMapSingleCell("Field_1", "GenericAccessible", 4, 3, 3, Variant()), grid_cell);
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(grid_cell->get_name(), "Field_1");
    EXPECT_EQ(grid_cell->category, 4);
    EXPECT_EQ(grid_cell->categoryDesc, "GenericAccessible");

    // The weight is 4 minus the terrain's bonus: Road 4 - 2 = 2, Forest 4 + 1 = 5, Grass 4 - 0 =
    // 4. In the last two columns, line means that the missing type is reported and plain that the
    // grid's own cell is kept.
    struct Case {
        const char* type;
        int row, col;
        double weight;
        bool line, plain;
    } cases[] = {
        {"Road", 0, 1, 2.0, false, false},    // bonus 2
        {"Forest", 0, 2, 5.0, false, false},  // bonus -1
        {"Grass", 0, 3, 4.0, false, false},   // bonus 0
        {"Marsh", 0, 4, 4.0, true, true},
        {"GrassMix", 0, 5, 4.0, false, true},
        {"UnknownForced", 0, 6, 4.0, false, true},
    };
    for (const auto& c : cases) {
        // Fetched before the placement, because a type with a scene puts a new cell in the grid
        // while a plain one keeps this object.
        MapCell* before = war->getLoc(c.row, c.col);
        MapCell* cell = nullptr;
        out = printed([&] { cell = war->buildMapSingleCell(String(c.type) + "_1", c.type, -1, c.row, c.col, Variant()); });
        ASSERT_NE(cell, nullptr) << c.type;
        EXPECT_EQ(cell == before, c.plain) << c.type;
        EXPECT_EQ(war->getLoc(c.row, c.col), cell);
        EXPECT_DOUBLE_EQ(war->getWeight(c.row, c.col), c.weight) << c.type;
        EXPECT_EQ(count_of(out, String("class_mapping_dict not has cell_type=") + c.type), c.line ? 1 : 0) << out;
        EXPECT_EQ(cell->categoryDesc, c.type);
    }
    // Terrain index and the static scene's obstacle.
    EXPECT_EQ(war->getLoc(0, 2)->cell_type_index, 3);
    MapCell* wall = war->buildMapSingleCell("Wall_1", "Fortified", -1, 4, 5, Variant());
    EXPECT_FALSE(wall->isAccessible());
    // Obstacles are stored as (column, row), so row 4, column 5 appears as (5, 4).
    EXPECT_TRUE(war->obstacles.has(Vector2(5, 4)));
    // Named cells, in order; "Unknown" stays out.
    EXPECT_EQ(war->cellsWithName.size(), 8u);
    EXPECT_EQ(dynamic_cast<MapCell*>(war->cellsWithName[0].to_object()), grid_cell);
}

// Identity decides, not the name: adding the same cell again is discarded with a line, while
// another cell with the same name is accepted. Removal likewise takes out only the cell it is
// given.
TEST_F(WarMapTest, NamedCellRegistry) {
    start_war();
    MapCell* city = war->buildMapSingleCell("Capua", "StrategicCELTIC", -1, 2, 2, Variant());
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(war->cellsStrategicCity.size(), 1u);
    String out = printed([&] { war->addNamedMapCell(city); });
    EXPECT_EQ(count_of(out, "WarMap:addNamedMapCell:DISCARD already exist Capua"), 1);
    EXPECT_EQ(war->cellsWithName.size(), 1u);
    EXPECT_EQ(war->cellsStrategicCity.size(), 1u);
    war->addNamedMapCell(war->getLoc(5, 5));  // "Unknown"
    EXPECT_EQ(war->cellsWithName.size(), 1u);
    MapCell* twin = war->buildMapSingleCell("Capua", "Grass", -1, 2, 4, Variant());
    EXPECT_EQ(war->cellsWithName.size(), 2u);
    // Taking out the city must clear it from the strategic list as well, or that list would go on
    // offering a cell that is no longer registered.
    war->removeNamedMapCell(city);
    EXPECT_EQ(war->cellsWithName.size(), 1u);
    EXPECT_TRUE(war->cellsStrategicCity.empty());
    EXPECT_EQ(war->cellsWithName[0].to_object(), twin);
    war->removeNamedMapCellAll();
    EXPECT_TRUE(war->cellsWithName.empty());
}

TEST_F(WarMapTest, BadCellPlacementPlacesNothing) {
    start_war();
    const int64_t n = war->cellAllocatedCounter;
    // One row below the range, one column just past the last (7), and an empty type at a valid
    // position. The first element spells out the tuple so that the others can be written as plain
    // braces.
    for (auto [type, row, col] : {std::tuple{"Grass", -1, 0}, {"Grass", 0, 8}, {"", 1, 1}}) {
        String out = printed([&] { EXPECT_EQ(war->buildMapSingleCell("X", type, -1, row, col, Variant()), nullptr); });
        EXPECT_EQ(count_of(out, "nothing placed"), 1) << out;
    }
    // getLoc makes a counted cell for a position off the grid, so an unchanged counter shows that
    // the bad positions were refused without leaving a cell behind.
    EXPECT_EQ(war->cellAllocatedCounter, n);
    EXPECT_TRUE(war->cellsWithName.empty());
}

// ---- players and units ---------------------------------------------------------------------

TEST_F(WarMapTest, PlayersFromTheirFactionKey) {
    start_war();
    // An empty key answers null, as does a faction missing from the table; the latter is also
    // named once in the output. Neither may add a child to the container.
    EXPECT_EQ(war->buildMapSinglePlayer(""), nullptr);
    String out = printed([&] { EXPECT_EQ(war->buildMapSinglePlayer("MARTIAN"), nullptr); });
    EXPECT_EQ(count_of(out, "MARTIAN"), 1);
    EXPECT_EQ(players()->get_child_count(), 0);
    Node* p = war->buildMapSinglePlayer("CELTIC");
    ASSERT_NE(dynamic_cast<Player*>(p), nullptr);
    EXPECT_EQ(p->get_name(), "CELTIC");
    EXPECT_EQ(p->get_parent(), players());
    EXPECT_EQ(p->get_owner(), players());
}

TEST_F(WarMapTest, UnitsPlacedAtTheCellCentreWithFlagAndCounter) {
    start_war();
    Node* roman = war->buildMapSinglePlayer("ROMAN");
    auto* u = dynamic_cast<Unit*>(war->buildMapSingleUnit("Legio", "Soldier_ROMAN", roman, 2, 3, Variant("E")));
    ASSERT_NE(u, nullptr);
    // Units stand at the cell's centre, half a cell beyond its corner: x = 192 + 32 = 224, y = 128
    // + 32 = 160.
    EXPECT_EQ(u->getPosition(), Vector2(3 * 64 + 32, 2 * 64 + 32));
    EXPECT_EQ(u->get_parent(), units());
    EXPECT_EQ(u->get_owner(), units());
    EXPECT_EQ(u->getOwnerPlayer(), roman);
    EXPECT_FALSE(u->disabled);
    EXPECT_TRUE(u->bookmarkTexture.is_nil());
    Node* flag = u->get_node("AnimatedSpriteSheet/Flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_FALSE(flag->get("texture").is_nil());
    auto* loner = dynamic_cast<Unit*>(war->buildMapSingleUnit("Lone", "Knight_CELTIC", nullptr, 0, 0, Variant()));
    ASSERT_NE(loner, nullptr);
    // The flag node exists in the unit's scene either way; without an owner its texture stays nil.
    EXPECT_TRUE(loner->get_node("AnimatedSpriteSheet/Flag")->get("texture").is_nil());
    EXPECT_EQ(war->buildMapSingleUnit_Counter, 2);
    // No entry, no type, off the grid: one line, nothing instanced.
    for (auto [type, row] : {std::tuple{"Dragon_ROMAN", 1}, {"", 1}, {"Soldier_ROMAN", 9}}) {
        String out = printed([&] { EXPECT_EQ(war->buildMapSingleUnit("Bad", type, roman, row, 0, Variant()), nullptr); });
        EXPECT_EQ(count_of(out, "nothing placed"), 1) << out;
    }
    EXPECT_EQ(units()->get_child_count(), 2);
    // The counter follows successful placements only: the two units above count, the three refused
    // ones do not.
    EXPECT_EQ(war->buildMapSingleUnit_Counter, 2);
}

// The picture named after owner and unit comes first, then the one named after the owner alone.
// Files are added step by step, so each answer shows which of the two was found.
TEST_F(WarMapTest, BookmarkSearchOrderAndUnsafeNames) {
    start_war();
    const auto dir = std::filesystem::temp_directory_path() / ("warmap_bm_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const String folder = dir.string();
    const String own = folder + "/Bookmark_ROMAN_Caesar.png", side = folder + "/Bookmark_ROMAN.png";
    // Default folder by title keyname and owner.
    EXPECT_EQ(war->findBookmarkPicture("Soldier_ROMAN", "ROMAN", "Caesar", ""), "");
    std::filesystem::copy_file("assets/images/map/building.png", side.c_str());
    // Only the owner's picture exists yet, so the king falls back to it; once his own file is
    // copied in, the same call returns that one.
    EXPECT_EQ(war->findBookmarkPicture("King_ROMAN", "ROMAN", "Caesar", folder), side);
    std::filesystem::copy_file("assets/images/map/building.png", own.c_str());
    EXPECT_EQ(war->findBookmarkPicture("King_ROMAN", "ROMAN", "Caesar", folder), own);
    EXPECT_EQ(war->findBookmarkPicture("Elite_ROMAN", "ROMAN", "Brutus", folder), side);
    // Both files exist now, yet a soldier gets neither: the unit type decides whether a search is
    // made at all, and King and Elite are types that have one.
    EXPECT_EQ(war->findBookmarkPicture("Soldier_ROMAN", "ROMAN", "Caesar", folder), "");
    // Unsafe names: the owner seeks nothing, the unit name never enters the path.
    for (const char* bad : {"../ROMAN", "RO/MAN", "RO\\MAN", "RO\nMAN"}) {
        String out = printed([&] { EXPECT_EQ(war->findBookmarkPicture("King_ROMAN", bad, "Caesar", folder), ""); });
        // Counting line ends also covers the name with a line break in it: it must not split the
        // message into two lines.
        EXPECT_EQ(count_of(out, "\n"), 1) << bad;
    }
    // A bad unit name rules out only the first choice. The owner's name is still good, so the
    // search goes on to the owner's picture after one line of output.
    String out = printed([&] { EXPECT_EQ(war->findBookmarkPicture("King_ROMAN", "ROMAN", "../Caesar", folder), side); });
    EXPECT_EQ(count_of(out, "\n"), 1);
    // Placed: the picture becomes the unit's bookmark texture.
    Node* roman = war->buildMapSinglePlayer("ROMAN");
    auto* king = dynamic_cast<Unit*>(war->buildMapSingleUnit("Caesar", "King_ROMAN", roman, 1, 1, Variant()));
    ASSERT_NE(king, nullptr);
    // The folder goes only after the last look-up that reads from it.
    std::filesystem::remove_all(dir);
}

}  // namespace
