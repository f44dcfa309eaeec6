// The tile map on the demo scenario: the tile vocabulary, the build from the layers and
// the battle dictionary with bad input, look-ups, geometry, directions, paths, selection
// and state.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "engine/canvas/Camera2D.h"
#include "src/AppGames/Player.h"
#include "src/lib/AI/Lib_AI_Astar.h"
#include "tests/src/AppGames/MapFixture.h"
#include "tests/support/TestEnv.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using map_test::MapTest;

// ---- the doubles of the map tests ------------------------------------------------------------

MX_REGISTER_CLASS(GameSessionDouble)
void GameSessionDouble::_bind(mx::ClassBinder<GameSessionDouble>& b) {
    // The strings are the names under which the engine's class binding exposes the members, so
    // code that works by name needs them to match exactly; renaming a C++ member alone leaves the
    // bound name as it is.
    b.property("spriteDeadListeners", &GameSessionDouble::spriteDeadListeners);
    b.property("players", &GameSessionDouble::players);
    b.property("map", &GameSessionDouble::map);
    b.property("gameInited", &GameSessionDouble::gameInited);
    b.method("spriteDeadListenersInform", &GameSessionDouble::spriteDeadListenersInform);
}
MX_REGISTER_CLASS(UnitDouble)
void UnitDouble::_bind(mx::ClassBinder<UnitDouble>& b) {
    b.property("disabled", &UnitDouble::disabled);
    b.property("moveAccessDenied", &UnitDouble::moveAccessDenied);
    b.property("placeNeeds", &UnitDouble::placeNeeds);
    b.property("accessOnlySpecificCellCategory", &UnitDouble::accessOnlySpecificCellCategory);
    b.property("ownerPlayer", &UnitDouble::ownerPlayer);
    b.property("fkTargetPos", &UnitDouble::fkTargetPos);
    b.property("fkSpriteToFollow", &UnitDouble::fkSpriteToFollow);
    b.property("fkSpriteToAttack", &UnitDouble::fkSpriteToAttack);
    b.property("fkTargetListPos", &UnitDouble::fkTargetListPos);
    b.property("spriteLabelName", &UnitDouble::spriteLabelName);
    // Methods are bound beside the fields because the unit double is queried through calls as well
    // as through values: its alive flag, for example, is a plain field in the tests but is
    // published only through isAliveUnit.
    b.method("getType", &UnitDouble::getType);
    b.method("isAliveUnit", &UnitDouble::isAliveUnit);
    b.method("getPosition", &UnitDouble::getPosition);
    b.method("setPosition", &UnitDouble::setPosition);
    b.method("_deselectUnit", &UnitDouble::_deselectUnit);
    b.method("is_inside_bounds", &UnitDouble::is_inside_bounds);
}
MX_REGISTER_CLASS(GeoDouble)
void GeoDouble::_bind(mx::ClassBinder<GeoDouble>& b) {
    b.property("procgen_seed", &GeoDouble::procgen_seed);
    b.property("procgen_octaves", &GeoDouble::procgen_octaves);
    // Switch for the generator's output: GeneratedTerrainPlacesAndConsumers sets it to false and
    // checks that the points then stay in the pointOfInterest lists instead of being moved to the
    // map.
    b.property("create_tmp_update_matrix", &GeoDouble::create_tmp_update_matrix);
    b.property("map_tileset_globMap_startRelative", &GeoDouble::map_tileset_globMap_startRelative);
    b.property("map_tileset_globMap_endRelative", &GeoDouble::map_tileset_globMap_endRelative);
    b.property("cell_size", &GeoDouble::cell_size);
    b.property("map_cell_type_count_matrix", &GeoDouble::map_cell_type_count_matrix);
    b.property("pointOfInterest_Grass", &GeoDouble::pointOfInterest_Grass);
    b.property("pointOfInterest_Grass2", &GeoDouble::pointOfInterest_Grass2);
    b.property("pointOfInterest_Water", &GeoDouble::pointOfInterest_Water);
    b.property("pointOfInterest_Forest", &GeoDouble::pointOfInterest_Forest);
    b.property("pointOfInterest_Hill", &GeoDouble::pointOfInterest_Hill);
    b.property("pointOfInterest_Mountain", &GeoDouble::pointOfInterest_Mountain);
    b.method("reset", &GeoDouble::reset);
    b.method("procgen_set_seed", &GeoDouble::procgen_set_seed);
    b.method("updateTileMapAll", &GeoDouble::updateTileMapAll);
}

namespace {

// Counts occurrences of the text, not line ends, so the result equals a number of lines only when
// the text appears once per line. The search resumes one character after each hit, so overlapping
// hits count too: "aa" is found twice in "aaa".
int count_lines(const String& out, const String& part) {
    int n = 0;
    for (size_t p = out.find(part); p != String::npos; p = out.find(part, p + 1)) ++n;
    return n;
}

// Takes column before row, the order of TileMap cells, while the map's record look-ups take row
// before column. A negative id means the cell holds no tile and gives an empty name; a cell with a
// tile needs a layer that still has its tile set.
String tile_name(mx::TileMap* layer, int col, int row) {
    int id = layer->get_cell(col, row);
    return id < 0 ? String() : layer->get_tileset()->tile_get_name(id);
}

}  // namespace

// ---- data model and vocabulary -------------------------------------------------------------

TEST_F(MapTest, TileVocabularyBindsBothLayersAndTheEditorArray) {
    start(false);
    EXPECT_EQ(map->getRowCount(), 16);  // a map left at its defaults
    EXPECT_EQ(map->getColCount(), 16);
    EXPECT_EQ(map->cell_type_terrain_WaterDeep, 0);
    EXPECT_EQ(map->cell_type_terrain_Grass, 2);
    EXPECT_EQ(map->cell_type_pointOfInterest, 9);
    // Places and cities share id 9, so the tile id alone cannot tell them apart. On the main layer
    // that id reads back as "Tower", which is why later tests look for that name.
    EXPECT_EQ(map->cell_type_buildingCity, 9);
    EXPECT_EQ(map->cell_type_not_accessible, 10);
    EXPECT_EQ(map->cell_type_resource_Production, 17);
    // Road is 7 and Sand is 8 by id, but the name array lists Sand at index 7 and Road at index 8.
    // An index into the names must therefore go through editor_cell_type_array: index 7 gives id
    // 8, Sand.
    EXPECT_EQ(map->cell_type_editor_terrain_Road, 7);
    EXPECT_EQ(map->cell_type_editor_terrain_Sand, 8);
    EXPECT_EQ(map->editor_cell_name_array,
              (Array{"WaterSea", "Water", "Grass", "Forest", "Hill", "Mountain", "MountainRocks", "Sand", "Road",
                     "Tower"}));
    // Sand stands before Road in the editor array.
    EXPECT_EQ(map->editor_cell_type_array, (Array{0, 1, 2, 3, 4, 5, 6, 8, 7, 9}));
    EXPECT_EQ(map->min_distQ_poi, 8);
    EXPECT_EQ(map->min_dist_poi_px, 160);
    EXPECT_EQ(map->_half_cell_size, Vector2(32, 32));
    EXPECT_NE(log.find("Map\\TileMap:Map:_ready() cell_quadrant_size=16 map_size=(16, 16) cell_size=(64, 64)"),
              String::npos)
        << log;
    ASSERT_TRUE(map->AI_Astar);
    // Being on this list is how the map hears of deaths; the selection test calls spriteIsDead
    // directly instead of going through the session.
    EXPECT_TRUE(session()->spriteDeadListeners.has(Variant(map)));

    // An editor layer without a tile set leaves the editor array empty.
    auto* editor = dynamic_cast<mx::TileMap*>(map->editor_layer());
    // initTilesetRef runs a second time here, after the array was already filled. The array has to
    // end up empty, so the binding must drop the earlier entries and not merely skip adding new
    // ones.
    editor->set_tileset(nullptr);
    map->initTilesetRef();
    EXPECT_TRUE(map->editor_cell_type_array.empty());
    EXPECT_EQ(map->cell_type_terrain_Grass, 2);  // the main layer still binds
}

// ---- building -------------------------------------------------------------------------------

TEST_F(MapTest, BuildsTheFixtureInOrderAndOnlyOnce) {
    start();
    String out = build();
    // The steps in order, each timed.
    size_t a = out.find("build time_buildFromTileMapEditor_ms:"), b = out.find("time_buildFromTileMapMain_ms:"),
           c = out.find("time_buildResourceConsumers_ms:"), d = out.find("Map\\TileMap:Map:time_build_ms:");
    // Only the last position needs its own check. npos is the largest size_t, so a missing earlier
    // step makes one of the comparisons below false, whereas a missing d would let c < d pass.
    ASSERT_NE(d, String::npos) << out;
    EXPECT_TRUE(a < b && b < c && c < d) << out;
    // Rejected or incomplete entries are reported with this prefix, so a count of zero shows that
    // the fixture's dictionary was taken without complaint.
    EXPECT_EQ(count_lines(out, "buildFromDictionary:"), 0) << out;

    EXPECT_EQ(map->getRowCount(), 9);
    EXPECT_EQ(map->getColCount(), 16);
    EXPECT_TRUE(map->inited);
    EXPECT_EQ(map->toStringDebug(), "Map:build 9x16 obstacles=3");
    // Vector2 cells are (column, row): the wall stands in column 9, rows 3 to 5. The string form
    // above is the other way round, 9 rows by 16 columns.
    EXPECT_EQ(map->obstacles, (Array{Vector2(9, 3), Vector2(9, 4), Vector2(9, 5)}));
    // The 48 cells and the 2 buildings, which take their cells' places as the war map's do.
    EXPECT_EQ(map->getMapCellRecordCount(), 50);

    // Kinds on the layers: terrain on the editor layer, places and cities on the main layer.
    auto* editor = dynamic_cast<mx::TileMap*>(map->editor_layer());
    EXPECT_EQ(tile_name(editor, 6, 0), "Water");
    EXPECT_EQ(tile_name(editor, 9, 4), "GenericNotAccessible");
    // An editor cell may be blank; terrain is drawn only where the scenario has it, and a blank
    // cell is not an obstacle.
    EXPECT_EQ(tile_name(editor, 0, 0), "");
    EXPECT_EQ(tile_name(map, 4, 1), "Tower");
    EXPECT_EQ(tile_name(map, 0, 7), "place_Wood");

    // Places and the consumers found among them.
    EXPECT_EQ(map->cells_pointOfInterest_Grass, (Array{Vector2(10, 2), Vector2(4, 1)}));
    EXPECT_EQ(map->cells_pointOfInterest_Forest.size(), 4);
    EXPECT_EQ(map->cells_resource_consumer_Wood, (Array{Vector2(0, 7)}));
    EXPECT_EQ(map->cells_resource_consumer_Mineral, (Array{Vector2(13, 5)}));
    EXPECT_TRUE(map->cells_resource_consumer_Fish.empty());  // two places are not a cluster
    EXPECT_EQ(map->cells_pointOfInterest_Water.size(), 2);
    // The temporary list feeds the consumer search and is emptied by the build; entries left in it
    // would be looked at again by the next one.
    EXPECT_TRUE(map->tmp_update_pointOfInterest_Forest.empty());

    // Records and buildings.
    auto* roma = dynamic_cast<MapCell*>(map->getMapCellRecord(7, 4));
    ASSERT_NE(roma, nullptr);
    EXPECT_EQ(roma->get_name(), "Roma");
    EXPECT_EQ(roma->categoryDesc, "Strategic");
    EXPECT_EQ(roma->ownerPlayerName, "ROMAN");
    EXPECT_TRUE(roma->isStrategicCityCell());
    EXPECT_EQ(roma->getPosition(), Vector2(256, 448));
    auto* water = dynamic_cast<MapCell*>(map->get_mapCell_fromMapCoord(Vector2(6, 2)));
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->cell_type_index, 1);
    // Row 4, column 9 is the obstacle (9, 4), so the record and the obstacle list agree on what is
    // closed.
    EXPECT_FALSE(dynamic_cast<MapCell*>(map->getMapCellRecord(4, 9))->isAccessible());
    Array b_list = map->getMapCellBuildings();
    ASSERT_EQ(b_list.size(), 2);
    auto* camp = dynamic_cast<MapCell*>(b_list[0].to_object());
    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(camp->get_name(), "Camp_Map");
    EXPECT_EQ(camp->categoryDesc, "Camp");
    EXPECT_EQ(camp->ownerPlayerName, "ROMAN");
    EXPECT_EQ(camp->getPosition(), Vector2(128, 192));
    EXPECT_EQ(camp->get_filename(), "src/AppGames/MapCell");
    // The camp stands in column 2, row 3, as its position 2 * 64 = 128 and 3 * 64 = 192 shows. The
    // record look-up returns the building node itself, not a terrain record that lies under it.
    EXPECT_EQ(map->getMapCellRecord(3, 2), camp);
    // No player node was made, although Roma and the camp carry an owner name. Ownership is kept
    // as text and does not need the player to exist.
    EXPECT_EQ(session()->players, Array());

    // The path graph knows the obstacles.
    ASSERT_TRUE(map->AI_Astar->astar_inited);
    // Arguments are row, then column. The pair checks a wall cell and its left neighbour, so
    // swapped arguments or a shift by one column would show.
    EXPECT_FALSE(map->is_reachable(4, 9));
    EXPECT_TRUE(map->is_reachable(4, 8));

    // A second build leaves the cell model, the obstacles and the engine as they were.
    auto* engine = map->AI_Astar.get();
    String again = build();
    EXPECT_EQ(again.find("time_buildFromTileMapEditor_ms"), String::npos);
    EXPECT_EQ(map->obstacles.size(), 3);
    EXPECT_EQ(map->AI_Astar.get(), engine);
    EXPECT_EQ(map->getMapCellRecordCount(), 50);
    EXPECT_EQ(map->getMapCellBuildings().size(), 2);
    EXPECT_EQ(map->getMapCellRecord(7, 4), roma);
}

// Feeds the map from the geographic layer in three rounds: terrain with places, then a late city,
// then the generator switched off. Unlike the cell model, generator points are still taken in by a
// build after the first.
TEST_F(MapTest, GeneratedTerrainPlacesAndConsumers) {
    start(false, "tests/src/AppGames/fixtures/MapGeo");
    auto* geo = dynamic_cast<GeoDouble*>(map->geo_layer());
    auto* editor = dynamic_cast<mx::TileMap*>(map->editor_layer());
    ASSERT_TRUE(geo && editor);
    map->DEBUG = true;
    // A block of four main cells, two generator cells a side each (full coverage 4).
    geo->map_tileset_globMap_startRelative = Vector2(1, 1);
    // The end is exclusive: from (1, 1) to (3, 3) the block covers columns 1 and 2 and rows 1 and
    // 2, which is why the matrix below is two by two.
    geo->map_tileset_globMap_endRelative = Vector2(3, 3);
    auto counts = [](std::initializer_list<int> c) {
        Array a;
        for (int n : c) a.push_back(n);
        return a;
    };
    // The outer array runs over columns, the inner over rows, and the last level holds one count
    // per terrain. A main cell spans 2 * 2 = 4 generator cells, so {2, 2} is fully covered and
    // gets a tile, while {2, 1} adds up to 3 and stays blank.
    geo->map_cell_type_count_matrix = Array{
        Array{counts({2, 2, 0, 0, 0, 0, 0, 0}), counts({4, 0, 0, 0, 0, 0, 0, 0})},   // (1, 1) tie, (1, 2)
        Array{counts({2, 1, 0, 0, 0, 0, 0, 0}), counts({0, 0, 0, 0, 0, 0, 0, 4})}};  // (2, 1) partial, (2, 2)
    // Set before the build. The counts for (2, 2) are full and name another terrain, so the tile
    // would change if the generator were allowed to overwrite.
    editor->set_cell(2, 2, map->cell_type_editor_terrain_Grass);  // already holds a tile
    // Four food places in a square, one lone fish place, one wood place on a taken main cell.
    for (Vector2 c : {Vector2(10, 10), Vector2(11, 10), Vector2(10, 11), Vector2(11, 11)})
        geo->pointOfInterest_Grass2.push_back(c * 2);
    // Generator coordinates are twice the map's: (8, 2) becomes main cell (4, 1), and (14, 14)
    // below becomes (7, 7), the cell that is taken beforehand.
    geo->pointOfInterest_Water.push_back(Vector2(8, 2));
    map->set_cell(7, 7, map->cell_type_pointOfInterest);
    geo->pointOfInterest_Forest.push_back(Vector2(14, 14));
    String out = build();

    // Counts of 2 and 2 tie between the first two terrains, WaterSea and Water, and the later one
    // wins. A search that kept the first maximum would draw WaterSea here.
    EXPECT_EQ(tile_name(editor, 1, 1), "Water");  // the later of the tied terrains
    EXPECT_EQ(tile_name(editor, 1, 2), "WaterSea");
    EXPECT_EQ(tile_name(editor, 2, 1), "");        // partly covered
    EXPECT_EQ(tile_name(editor, 2, 2), "Grass");   // kept
    EXPECT_NE(out.find("buildFromGeoMapAll():Drawing block:(2, 2) tot 4 cells"), String::npos) << out;
    EXPECT_NE(out.find("buildFromGeoMapAll():gameSession.gameInited=False mapGeoNode pointOfInterest_Grass2:4 ->  "
                       "cells_pointOfInterest_Grass2:4"),
              String::npos)
        << out;
    // Four places in a 2 by 2 square collapse into a single consumer, reported as 4 -> 1. The
    // places themselves all remain, and the consumer sits on the first one handed over, (10, 10).
    EXPECT_NE(out.find("buildResourceConsumers(): tmp_update_pointOfInterest_Grass2:4 ->  cells_resource_consumer_Food:1"),
              String::npos)
        << out;
    EXPECT_EQ(tile_name(map, 11, 11), "place_Food");
    EXPECT_EQ(tile_name(map, 4, 1), "place_Fish");
    EXPECT_EQ(tile_name(map, 7, 7), "Tower");  // a taken main cell gets no place
    EXPECT_TRUE(map->cells_pointOfInterest_Forest.empty());
    EXPECT_EQ(map->cells_resource_consumer_Food, (Array{Vector2(10, 10)}));
    EXPECT_TRUE(map->cells_resource_consumer_Fish.empty());  // one place is not enough
    EXPECT_EQ(map->cells_pointOfInterest_Water, (Array{Vector2(4, 1)}));
    EXPECT_TRUE(map->tmp_update_pointOfInterest_Water.empty());
    // The points are moved, not copied: both the map's temporary list and the generator's own list
    // end up empty, so the next build does not place them again.
    EXPECT_TRUE(geo->pointOfInterest_Grass2.empty());

    // A new city within the near distance replaces the consumer.
    geo->map_cell_type_count_matrix = Array();
    // Grass points turn into cities. (12, 12) is two columns and two rows from the consumer at
    // (10, 10), a squared distance of 4 + 4 = 8, the same number min_distQ_poi holds, so the limit
    // itself still counts as near.
    geo->pointOfInterest_Grass.push_back(Vector2(12, 12) * 2);
    build();
    EXPECT_EQ(map->cells_pointOfInterest_City, (Array{Vector2(12, 12)}));
    EXPECT_TRUE(map->cells_resource_consumer_Food.empty());
    EXPECT_TRUE(map->getCellTileName_fromMapCoord(Vector2(12, 12)).is_nil());  // a city place stays blank
    // Switched off, the generator's points stay where they are.
    geo->create_tmp_update_matrix = false;
    geo->pointOfInterest_Hill.push_back(Vector2(2, 2));
    build();
    EXPECT_EQ(geo->pointOfInterest_Hill.size(), 1);
}

// Each entry carries at most one defect, so that one line in the output belongs to one entry.
// Rejection is per entry: the good ones around it are still built and the map still counts as
// inited.
TEST_F(MapTest, BadDictionaryEntriesAreLeftOutWithOneLineEach) {
    start(false);
    Dictionary cells{
        {"MapCell", Dictionary{{"name", "A"}, {"row", 0}, {"col", 0}, {"extends", "Grass"}}},
        {"MapCell1", Dictionary{{"name", "Lava_1"}, {"row", 1}, {"col", 0}, {"extends", "Lava"}}},
        {"MapCell2", Dictionary{{"name", "Far"}, {"row", 7}, {"col", 0}, {"extends", "Grass"}}},
        {"MapCell3", Dictionary{{"name", "A"}, {"row", 1}, {"col", 1}, {"extends", "Hill"}}},
        {"MapCell4", Dictionary{{"name", "NoKind"}, {"row", 1}, {"col", 2}}},
        {"MapCell5", Dictionary{{"name", "NoRow"}, {"col", 2}, {"extends", "Grass"}}},
        {"MapCell6", Dictionary{{"row", 2}, {"col", 2}, {"extends", "Forest"}}},
        {"MapCell7", Dictionary{{"name", "Half"}, {"row", 2.5}, {"col", 2}, {"extends", "Forest"}}},
        {"Building8", Dictionary{{"name", "B"}, {"row", 1}, {"col", 1}, {"extends", "Camp"}}},
        {"Building9", Dictionary{{"name", "C"}, {"row", -1}, {"col", 1}, {"extends", "Camp"}}},
        {"Building10", Dictionary{{"name", "D"}, {"row", 2}, {"col", 3}, {"extends", "scenes/Missing/Tower"}}},
    };
    gv->sharedMemoryDictionary["GAME_METADATA"] =
        Dictionary{{"Content", Dictionary{{"rows", 5}, {"cols", 5}, {"MapCells", cells}}}};
    String out = build();
    // Of the 11 entries, MapCell and Building8 pass silently and the other nine give a line each.
    // MapCell6 is one of those nine but is built all the same, so eight are refused and 11 - 8 = 3
    // records remain.
    EXPECT_EQ(count_lines(out, "buildFromDictionary: "), 9) << out;
    EXPECT_NE(out.find("MapCell1 \"Lava_1\" has the unknown cell type \"Lava\""), String::npos) << out;
    EXPECT_NE(out.find("MapCell2 \"Far\" at row 7, column 0 is outside the 5x5 map"), String::npos) << out;
    EXPECT_NE(out.find("MapCell3 repeats the name \"A\""), String::npos) << out;
    EXPECT_NE(out.find("MapCell4 misses \"extends\""), String::npos) << out;
    // A missing name is the one defect here that only draws a notice. Row, column and kind are
    // required, and a fractional row such as 2.5 is refused instead of being rounded to a
    // neighbouring cell.
    EXPECT_NE(out.find("MapCell6 at row 2, column 2 misses \"name\"; built unnamed"), String::npos) << out;
    EXPECT_EQ(map->getRowCount(), 5);
    EXPECT_EQ(map->getMapCellRecordCount(), 3);
    EXPECT_EQ(map->getMapCellRecord(0, 0)->get_name(), "A");
    EXPECT_NE(map->getMapCellRecord(2, 2), nullptr);
    // MapCell3 and Building8 both ask for row 1, column 1. The first falls out over its repeated
    // name, which leaves the cell to the building.
    EXPECT_EQ(map->getMapCellRecord(1, 1)->get_name(), "B");  // the building, not the refused duplicate
    ASSERT_EQ(map->getMapCellBuildings().size(), 1);
    EXPECT_EQ(dynamic_cast<Node*>(map->getMapCellBuildings()[0].to_object())->get_name(), "B");
    EXPECT_TRUE(map->inited);
}

// The limit holds for each side on its own: 5000 by 10 is only 50,000 cells, far fewer than 4096
// by 4096, and is refused all the same.
TEST_F(MapTest, MapSizeAboveTheLimitIsRefusedWithOneLine) {
    start(false);
    for (Vector2 size : {Vector2(5000, 10), Vector2(10, 4097)}) {
        Dictionary cells{{"MapCell", Dictionary{{"name", "A"}, {"row", 0}, {"col", 0}, {"extends", "Grass"}}}};
        gv->sharedMemoryDictionary["GAME_METADATA"] = Dictionary{
            {"Content", Dictionary{{"rows", int(size.y)}, {"cols", int(size.x)}, {"MapCells", cells}}}};
        // A build leaves an existing cell model alone, so the map is reset before each new
        // dictionary; otherwise one pass could lean on what the pass before left behind.
        map->reset();
        String out = build();
        EXPECT_EQ(count_lines(out, "buildFromDictionary: "), 1) << out;
        EXPECT_NE(out.find("refused, above 4096x4096"), String::npos) << out;
        // A refused size must leave the map at its default and not half applied, which would pair
        // large bounds with no records.
        EXPECT_EQ(map->map_size, Vector2(16, 16));
        EXPECT_EQ(map->getMapCellRecordCount(), 0);
    }
    // 4096 a side is still a map.
    gv->sharedMemoryDictionary["GAME_METADATA"] =
        Dictionary{{"Content", Dictionary{{"rows", 3}, {"cols", 4096}, {"MapCells", Dictionary()}}}};
    map->reset();
    build();
    // Columns go to x and rows to y. A MapCells dictionary without entries is valid input and
    // still sets the size.
    EXPECT_EQ(map->map_size, Vector2(4096, 3));
}

// Both passes use the same 160,000 cell grid and differ only in the number of entries, so it is
// the entries that push the estimate over the budget. The sizes are far below the limit on the
// sides, which keeps that check out of play.
TEST_F(MapTest, MapsAboveTheMemoryBudgetAreRefusedBeforeAnythingIsBuilt) {
    start(false);
    map->map_memory_budget_mb = 2;
    // 400x400 cells: 1,000 entries take about 4 MB, 100 about 1.5 MB.
    for (int entries : {1000, 100}) {
        Dictionary cells;
        for (int i = 0; i < entries; ++i)
            cells["MapCell" + std::to_string(i)] =
                Dictionary{{"name", "G" + std::to_string(i)}, {"row", i / 400}, {"col", i % 400}, {"extends", "Grass"}};
        gv->sharedMemoryDictionary["GAME_METADATA"] = Dictionary{{"Content", Dictionary{
            {"rows", 400}, {"cols", 400}, {"MapCells", cells},
            {"Players", Dictionary{{"Player", Dictionary{{"name", "ROMAN"}, {"extends", "tests/src/AppGames/fixtures/Player"}}}}}}}};
        map->reset();
        String out = build();
        if (entries == 1000) {
            EXPECT_EQ(count_lines(out, "buildFromDictionary: "), 1) << out;
            EXPECT_NE(out.find("map 400x400 with 1000 cell entries refused: it would take about 4 MB, above the budget of 2 MB"),
                      String::npos)
                << out;
            EXPECT_EQ(map->map_size, Vector2(16, 16));
            EXPECT_EQ(map->getMapCellRecordCount(), 0);
            // The dictionary does name a player, so zero players shows that the estimate is made
            // before the first node is created.
            EXPECT_EQ(map->getPlayers().size(), 0);
        } else {
            // The smaller dictionary is loaded into the same map after the refusal, which also
            // shows that a refused build leaves the map usable.
            EXPECT_EQ(map->map_size, Vector2(400, 400));
            EXPECT_EQ(map->getMapCellRecordCount(), 100);
        }
    }
}

// The sections depend on one another: cells and units name their owner as text, and that text can
// become a player node only if the players were made first.
TEST_F(MapTest, DictionaryMakesPlayersAndUnitsOnce) {
    start(false);
    gv->sharedMemoryDictionary["GAME_METADATA"] = Dictionary{{"Content", Dictionary{
        {"rows", 20}, {"cols", 30}, {"actualRow", 2}, {"actualCol", 3},
        {"Players", Dictionary{
            {"Player", Dictionary{{"name", "ROMAN"}, {"cpu", false}, {"money", 100}, {"playerEnemies", "GAULS"},
                                  {"extends", "tests/src/AppGames/fixtures/Player"}}},
            {"Player1", Dictionary{{"name", "GAULS"}}}}},
        {"MapCells", Dictionary{{"MapCell", Dictionary{{"name", "Home"}, {"row", 1}, {"col", 1},
                                                       {"player", "ROMAN"}, {"extends", "Grass"}}}}},
        {"Units", Dictionary{
            {"Sprite", Dictionary{{"name", "U1"}, {"label", "Hastati"}, {"pos_x", 100}, {"pos_y", 70},
                                  {"player", "ROMAN"}, {"extends", "tests/src/AppGames/fixtures/Unit"}}},
            {"Sprite1", Dictionary{{"name", "U2"}, {"row", 1}, {"col", 1}, {"extends", "Infantry"}}}}}}}};
    String out = build();
    EXPECT_EQ(map->getRowCount(), 20);
    EXPECT_EQ(map->getColCount(), 30);
    // Player1 has a name but no scene to create it from, so it is reported and skipped. That is
    // why the session's list below holds ROMAN alone.
    EXPECT_NE(out.find("Player1 misses \"extends\""), String::npos) << out;
    EXPECT_NE(out.find("Sprite1 \"Infantry\" is no unit scene"), String::npos) << out;
    auto* roman = dynamic_cast<Player*>(map->getPlayerFromName("ROMAN"));
    ASSERT_NE(roman, nullptr);
    EXPECT_FALSE(roman->cpu);
    EXPECT_EQ(roman->money, 100);
    EXPECT_EQ(roman->playersEnemyNames, "GAULS");
    // Players made from a dictionary are also entered in the session's list, once each; the demo
    // scenario leaves that list empty.
    EXPECT_EQ(session()->players, (Array{Variant(roman)}));
    auto* u1 = dynamic_cast<UnitDouble*>(map->getSpriteFromName("U1"));
    ASSERT_NE(u1, nullptr);
    EXPECT_EQ(u1->spriteLabelName, "Hastati");
    // The owner arrives as the player object and not as the name "ROMAN" that the entry holds.
    // Compare ownerPlayerName on a cell, which stays text.
    EXPECT_EQ(u1->ownerPlayer.to_object(), roman);
    EXPECT_EQ(u1->get_position(), Vector2(100, 70));
    // The record's owner is the player the dictionary made before it.
    EXPECT_EQ(map->getMapCellRecord(1, 1)->getPlayerOwnerOfTheCell(), roman);
    // Again: nothing is made twice.
    map->reset();
    build();
    EXPECT_EQ(map->getPlayers().size(), 1);
    EXPECT_EQ(map->getUnits().size(), 1);
}

// Each section is offered scenes that exist but belong elsewhere, plus one of its own kind. The
// path comes from scenario data, so the build has to check what kind of scene it names before
// adding anything.
TEST_F(MapTest, EntriesMayExtendOnlyASceneOfTheirOwnKind) {
    start(false);
    const String unit = "tests/src/AppGames/fixtures/Unit", player = "tests/src/AppGames/fixtures/Player";
    const String menu = "scenes/Motorix/Scene_UI_ScreenMainMenu";
    // All entries share row 1, column 1 and have the required keys, so the scene in "extends" is
    // the only thing that can make one fail.
    auto named = [](const char* name, const String& extends) {
        return Dictionary{{"name", name}, {"row", 1}, {"col", 1}, {"extends", extends}};
    };
    gv->sharedMemoryDictionary["GAME_METADATA"] = Dictionary{{"Content", Dictionary{
        {"rows", 8}, {"cols", 8},
        {"Players", Dictionary{{"Player", named("GV", "src/global_var")},
                               {"Player1", named("MENU", menu)},
                               {"Player2", named("UNIT", unit)},
                               {"Player3", named("ROMAN", player)}}},
        {"MapCells", Dictionary{{"Building", named("B1", menu)},
                                {"Building1", named("B2", unit)},
                                {"Building2", named("B3", "src/AppGames/MapCell")}}},
        {"Units", Dictionary{{"Sprite", named("U1", "src/global_var")},
                             {"Sprite1", named("U2", menu)},
                             {"Sprite2", named("U3", player)},
                             {"Sprite3", named("U4", "src/AppGames/MapCell")},
                             {"Sprite4", named("U5", unit)}}}}}};
    Node* players = gv->playersNodeContainer.get();
    Node* units = gv->unitArmyNodeContainer.get();
    Node* buildings = gv->mapBuildingsNodeContainer.get();
    ASSERT_TRUE(players && units && buildings);
    // The building container is compared by difference, since it may hold children before the
    // build; the player and unit containers are expected to hold exactly one child afterwards.
    const int64_t buildings_before = buildings->get_child_count();
    String out = build();
    // The space at the end of each key matters: without it "Player" would also match the lines of
    // Player1 and Player2 and the count would be 3 instead of 1.
    for (const char* key : {"Player ", "Player1 ", "Player2 "})
        EXPECT_EQ(count_lines(out, String("buildFromDictionary: ") + key), 1) << key << "\n" << out;
    EXPECT_NE(out.find("Player \"src/global_var\" is no player scene"), String::npos) << out;
    EXPECT_NE(out.find("Building \"" + menu + "\" names no building scene"), String::npos) << out;
    EXPECT_NE(out.find("Building1 \"" + unit + "\" names no building scene"), String::npos) << out;
    for (const char* key : {"Sprite ", "Sprite1 ", "Sprite2 ", "Sprite3 "})
        EXPECT_NE(out.find(String("buildFromDictionary: ") + key), String::npos) << key << "\n" << out;
    EXPECT_NE(out.find("Sprite1 \"" + menu + "\" is no unit scene"), String::npos) << out;
    // Only the scenes of the entries' own kinds were made.
    ASSERT_EQ(players->get_child_count(), 1);
    EXPECT_EQ(players->get_child(0)->get_name(), "ROMAN");
    // Counting the children catches a scene that was reported as wrong but still added to the
    // container.
    ASSERT_EQ(units->get_child_count(), 1);
    EXPECT_EQ(units->get_child(0)->get_name(), "U5");
    EXPECT_EQ(buildings->get_child_count(), buildings_before + 1);
    EXPECT_NE(buildings->get_node("B3"), nullptr);
}

// ---- look-ups -------------------------------------------------------------------------------------

TEST_F(MapTest, LookupsByNamePositionAndRadius) {
    start();
    build();
    UnitDouble* a = unit("A", centre(3, 3));
    // Three units share this spot, and the usable one is created last. A look-up that took the
    // first match without checking would return the dead unit instead of B.
    UnitDouble* dead = unit("Dead", centre(5, 5));
    dead->alive = false;
    UnitDouble* off = unit("Off", centre(5, 5));
    off->disabled = true;
    UnitDouble* b = unit("B", centre(5, 5));
    unit("Far", centre(15, 8));

    EXPECT_EQ(map->getSpriteFromName("A"), a);
    EXPECT_EQ(map->getSpriteFromName("Dead"), nullptr);
    // Names may arrive as an empty Variant, for instance from an unset property; the answer is
    // then none and not an error.
    EXPECT_EQ(map->getSpriteFromName(Variant()), nullptr);
    EXPECT_EQ(map->getPlayerFromName(Variant()), nullptr);
    EXPECT_EQ(map->get_unit_fromMapCoord(Vector2(5, 5)), b);  // skips the dead and the disabled
    EXPECT_EQ(map->get_unit_fromMapDistancePoint(centre(5, 5) + Vector2(3, 0), 5), b);
    EXPECT_EQ(map->get_unit_fromShapeBounds(centre(3, 3) + Vector2(2, 2)), a);
    // Near a position: inner <= d <= outer, disabled and dead ones too.
    EXPECT_EQ(map->findUnitsNearPosition(centre(5, 5), 0, 0), (Array{Variant(dead), Variant(off), Variant(b)}));
    // The outer radius comes before the inner one. The units at (5, 5) are 2 cells off each way,
    // 128 pixels across and 128 down, so about 181 pixels away and between 100 and 200. A itself
    // is at distance 0 and is cut off by the inner radius.
    EXPECT_EQ(map->findUnitsNearPosition(centre(3, 3), 200, 100), (Array{Variant(dead), Variant(off), Variant(b)}));
    EXPECT_EQ(map->checkIsThereUnitsNearPosition(centre(3, 3), 10, 0), a);
    // All five units are counted, the dead and the disabled included, in the order they were made.
    // The entries are cell coordinates, not pixels.
    EXPECT_EQ(map->getUnitsMapPositionArray().size(), 5);
    EXPECT_EQ(map->getUnitsMapPositionArray()[0], Variant(Vector2(3, 3)));

    // Buildings.
    Node* camp = map->getMapCellFromName("Camp_Map");
    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(map->get_mapCellBuilding_fromMapCoord(Vector2(2, 3)), camp);
    // The point is given in pixels, 12 right of and 8 below the camp's corner at (128, 192). The
    // look-up before it takes a cell instead, column 2 and row 3.
    EXPECT_EQ(map->get_mapCellBuilding_fromShapeBounds(Vector2(140, 200)), camp);
    EXPECT_EQ(map->findMapCellBuildingsNearPosition(Vector2(128, 192), 1, 0), (Array{Variant(camp)}));
    EXPECT_EQ(map->getUnitsCivils(), Variant(Array()));
    // An empty array means the container exists but holds nothing; nil means there is no such
    // container. Callers have to handle both.
    EXPECT_TRUE(map->getUnitsAnimals().is_nil());  // the scene has no animals container

    // Tiles of a cell.
    EXPECT_EQ(map->getCellTileName_fromMapCoord(Vector2(10, 2)), Variant("place_Food"));
    EXPECT_TRUE(map->getCellTileName_fromMapCoord(Vector2(0, 0)).is_nil());
    EXPECT_EQ(map->getCellTileEditorName_fromMapCoord(Vector2(6, 0)), Variant("Water"));
    EXPECT_TRUE(map->getCellTileTexture_fromMapCoord(Vector2(4, 1)).to_object() != nullptr);

    // The cell array and its grid queries.
    EXPECT_EQ(map->get_mapCell_fromMapPos(centre(4, 7))->get_name(), "Roma");
    EXPECT_EQ(map->getMapCellsNearMapCoord(Vector2(1, 1), 1).size(), 3);  // three of the forest block
    Node* near = map->getNearestMapCellOfType(Vector2(0, 0), "Forest");
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->get_name(), "Forest_20");
    EXPECT_EQ(map->getNearestMapCellOfType(Vector2(0, 0), "Lava"), nullptr);
}

// Records lie row after row, 16 to a row, so an index of row * 16 + column needs both parts
// checked on their own. (17, 0) gives 17, which is row 1, column 1, and (-1, 1) gives 15, the end
// of row 0; both are valid indexes for the wrong cell.
TEST_F(MapTest, CellsOutsideTheGridAreNoneAndNeverAliasAnother) {
    start();
    build();
    // Row by row, column 17 of row 0 would fall on row 1, column 1 and column -1 of row 1
    // on the last cell of row 0.
    ASSERT_NE(map->getMapCellRecord(1, 1), nullptr);
    ASSERT_NE(map->getMapCellRecord(0, 15), nullptr);
    unit("U", centre(1, 1));
    for (Vector2 c : {Vector2(17, 0), Vector2(-1, 1), Vector2(0, 9), Vector2(0, -8), Vector2(0.5, 1)}) {
        EXPECT_EQ(map->get_mapCell_fromMapCoord(c), nullptr) << mx::str(c);
        EXPECT_EQ(map->get_unit_fromMapCoord(c), nullptr) << mx::str(c);
        EXPECT_TRUE(map->getCellTileName_fromMapCoord(c).is_nil()) << mx::str(c);
        // is_reachable takes whole numbers. Casting 0.5 would cut it to 0 and ask about a real
        // cell, so the fractional case is left out here.
        if (c.x == std::floor(c.x)) {
            EXPECT_FALSE(map->is_reachable(int64_t(c.y), int64_t(c.x))) << mx::str(c);
        }
    }
    map->mapCellweights = Array{Array{1.0, 2.0}};
    // The first argument is the column: column 1 of row 0 is the second entry, 2.0. A cell the
    // table does not cover gets the default weight of 4.0, also for an index below zero.
    EXPECT_EQ(map->getCellWeight(1, 0), 2.0);
    EXPECT_EQ(map->getCellWeight(-1, 0), 4.0);  // not the last entry of the table
    // Column 16 is one past the last. With the row by row index it would close row 1, column 0, so
    // that cell is checked for staying open and the obstacle count for staying at three.
    map->updateMapFromDiscoveredPos(Vector2(16, 0), false, nullptr);
    EXPECT_TRUE(map->is_reachable(1, 0));
    EXPECT_EQ(map->obstacles.size(), 3);
}

// Covers three stages of an unfinished map: set up but not built, standing alone in the tree, and
// with a size of zero. Each query has to answer nil, null, false or an empty array, because
// callers may ask before a build.
TEST_F(MapTest, EmptyOrUnbuiltMapAnswersNone) {
    start(false);
    // Not built: the engine exists but has no graph.
    EXPECT_TRUE(map->findPath(centre(0, 0), centre(3, 3), false).is_nil());
    EXPECT_FALSE(map->is_reachable(0, 0));
    EXPECT_TRUE(map->findAdjacentMapPos(centre(5, 5), Variant(), nullptr, 1).is_nil());
    EXPECT_EQ(map->get_mapCell_fromMapCoord(Vector2(0, 0)), nullptr);
    EXPECT_EQ(map->getNearestMapCellOfType(Vector2(0, 0), "Grass"), nullptr);
    EXPECT_TRUE(map->getMapCellsNearMapCoord(Vector2(0, 0), 3).empty());
    EXPECT_EQ(map->getMapCellFromName("Roma"), nullptr);
    EXPECT_TRUE(map->getSelectionPos().is_nil());
    // A map without any container or session outside a scene.
    auto* bare = new Map();
    tree()->get_root()->add_child(bare);
    EXPECT_EQ(bare->getMapCellBuildings(), Array());
    EXPECT_EQ(bare->getMapCellRecordCount(), 0);
    EXPECT_TRUE(bare->getLinearPath(0, 0, 0, 0).is_nil());
    // At zero by zero even (0, 0) is outside, so code that starts at the first cell has to check
    // it too.
    bare->map_size = Vector2(0, 0);
    EXPECT_FALSE(bare->isValidMapCell(0, 0));
}

TEST_F(MapTest, ResourcesOfABuildingAndCityNames) {
    start();
    build();
    auto* camp = dynamic_cast<MapCell*>(map->getMapCellFromName("Camp_Map"));
    ASSERT_NE(camp, nullptr);
    // The square of 3 cells around row 3, column 2 holds both fish places of the fixture but
    // none of its wood places; the camp gets food and no wood.
    map->set_cell(1, 1, map->cell_type_resource_Fish);
    map->set_cell(3, 5, map->cell_type_resource_Meat);
    camp->resource_Food_default = 1;
    camp->resource_Wood_default = 0;
    camp->money = 50;
    map->updateMapCellResources(camp);
    // The default of 1 is the starting point, to which the four places add one each: 1 + 2 + 1 + 1
    // = 5.
    EXPECT_EQ(camp->resource_Food, 5);  // the fixture's two fish places, the fish and the meat set here
    EXPECT_EQ(camp->resource_Wood, 0);
    // The update starts again from the defaults, so the 50 set above does not survive it.
    EXPECT_EQ(camp->money, 0);  // back to its default

    const std::string dir = mx::test::make_temp_dir("city_names");
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the map opens the file. The last name has no line end and must still count.
    std::ofstream(dir + "/cities.txt") << "A\nB\nC";
    map->buildingCity_Dataset_File = dir + "/cities.txt";
    std::set<String> got;
    // Names are drawn at random, so the test collects them in a set. Three draws that fill it with
    // three names show that none is handed out twice.
    for (int i = 0; i < 3; ++i) got.insert(map->getMapCellCityRndName());
    EXPECT_EQ(got, (std::set<String>{"A", "B", "C"}));
    // The capture only keeps the message out of the test's own output; its text is not checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(map->getMapCellCityRndName(), "");  // every name is in use
    testing::internal::GetCapturedStdout();
    // Blank lines, and the one after the file's last line end, are no names.
    std::ofstream(dir + "/blank.txt") << "D\n\n \nE\n";
    map->buildingCity_Dataset_File = dir + "/blank.txt";
    got.clear();
    for (int i = 0; i < 2; ++i) got.insert(map->getMapCellCityRndName());
    EXPECT_EQ(got, (std::set<String>{"D", "E"}));
    map->buildingCity_Dataset_File = "";
    EXPECT_EQ(map->getMapCellCityRndName(), "");
}

// ---- geometry, directions and paths ---------------------------------------------------------------

TEST_F(MapTest, CellGeometryAndTerrainMasks) {
    start();
    build();
    // The distance is left squared: 3 * 3 + 4 * 4 = 25, with no root taken. Limits compared with
    // it have to be squared as well.
    EXPECT_EQ(map->distanceQ(2, 3, 5, 7), 25);
    // Both points lie in cell (0, 0), so a cell counts as adjacent to itself. Diagonal neighbours
    // count too, as the third check shows.
    EXPECT_TRUE(map->isAdiacentMapPos(Vector2(10, 10), Vector2(60, 60)));
    EXPECT_FALSE(map->isAdiacentMapPos(centre(0, 0), centre(2, 0)));
    EXPECT_TRUE(map->isAdiacentMapPos(centre(0, 0), centre(1, 1)));
    // Pixel to cell conversion rounds down. Cutting towards zero would put pixel -1 into cell 0
    // and make the strip left of the map look like its first column.
    EXPECT_EQ(map->pixel2tileRelativeCoord(-1, -1), Vector2(-1, -1));
    // The x of the result is the difference, 4 - 2 = 2, and the y is half the sum, (4 + 2) / 2 =
    // 3. The next line reverses it: 3 + 2 / 2 = 4 and 3 - 2 / 2 = 2.
    EXPECT_EQ(map->cartesian_to_isometric(Vector2(4, 2)), Vector2(2, 3));
    EXPECT_EQ(map->isometric_to_cartesian(Vector2(2, 3)), Vector2(4, 2));
    EXPECT_FALSE(map->isValidMapCell(-1, 0));
    EXPECT_TRUE(map->is_outside_map_bounds(Vector2(-1, 0)));
    // The flag widens isValidMapCell only; is_outside_map_bounds keeps its answer. It is switched
    // back because the checks below use the normal grid.
    map->map_size_useAlsoNegative = true;
    EXPECT_TRUE(map->isValidMapCell(-1, 0));
    EXPECT_TRUE(map->is_outside_map_bounds(Vector2(-1, 0)));
    map->map_size_useAlsoNegative = false;

    UnitDouble* u = unit("U", centre(0, 0));
    struct Case {
        // Both masks hold one bit per terrain id: 128 is bit 7, Road; 256 is bit 8, Sand; 4 is bit
        // 2, Grass; 1 and 2 are the first two water kinds. Denied bits close a cell, while a need
        // of 0 accepts whatever is there.
        int64_t denied, needs;
        Vector2 cell;
        bool access, needed;
    } cases[] = {
        {128, 0, Vector2(2, 4), false, true},   // Road denied, no needs
        {128, 0, Vector2(7, 0), true, true},    // Sand allowed
        {0, 4, Vector2(2, 4), true, false},     // needs Grass, stands on Road
        {0, 4, Vector2(4, 1), true, false},     // a Tower is no Grass
        {384, 0, Vector2(7, 1), false, true},   // Road and Sand
        {1, 0, Vector2(15, 0), false, true},    // WaterSea
        {0, 2, Vector2(6, 3), true, true},      // needs Water, on Water
        {0, 0, Vector2(9, 3), true, true},
    };
    // Access and need are answered independently, so a cell may be open and still not suit the
    // unit. The last case stands on the wall at (9, 3) and passes both: these calls look at the
    // unit's masks and not at the obstacle list.
    for (const Case& c : cases) {
        u->moveAccessDenied = c.denied;
        u->placeNeeds = c.needs;
        Vector2 p = centre(c.cell.x, c.cell.y);
        EXPECT_EQ(map->isAccessibleForSprite(p, u), c.access) << mx::str(c.cell);
        EXPECT_EQ(map->isNeededBySprite(p, u), c.needed) << mx::str(c.cell);
    }
    u->placeNeeds = 4;
    EXPECT_TRUE(map->isNeededBySprite_CellTypeName("Grass", u));
    EXPECT_FALSE(map->isNeededBySprite_CellTypeName("Tower", u));
    // 5 is 1 + 4, so bits 0 and 2 are named, lowest first, and each name is followed by a comma,
    // the last one included. Bit 0 reads WaterDeep here, while the editor layer's tile for the
    // same id is called WaterSea.
    EXPECT_EQ(map->cellTypeMaskToString(5), "WaterDeep,Grass,");
    EXPECT_EQ(map->cellTypeMaskToString(384), "Road,Sand,");
    EXPECT_EQ(map->cellTypeMaskToString(0), "");
    EXPECT_EQ(map->getCellWeight(3, 3), 4.0);
}

// The order of the steps matters: the four cells closed round (5, 5) stay closed for the rest of
// the test, while the unit blocker affects only the one search that asks for units.
TEST_F(MapTest, AdjacentCellsAndPaths) {
    start();
    build();
    // Around (5, 5) towards (5, 9): the side neighbour below.
    EXPECT_EQ(map->findAdjacentMapPos(centre(5, 5), centre(5, 9), nullptr, 1), Variant(centre(5, 6)));
    // Without a target there is nothing to measure the neighbours against, and the left one is
    // returned.
    EXPECT_EQ(map->findAdjacentMapPos(centre(5, 5), Variant(), nullptr, 1), Variant(centre(4, 5)));
    // Only the four side neighbours are closed. The diagonal cells are not, yet the answer below
    // is nil, so they do not stand in for a side neighbour. The three wall cells and these four
    // make the seven obstacles.
    for (Vector2 c : {Vector2(4, 5), Vector2(6, 5), Vector2(5, 4), Vector2(5, 6)})
        map->updateMapFromDiscoveredPos(c, false, nullptr);
    // A closed cell can be entered but not left, so it counts as unreachable.
    EXPECT_TRUE(map->findAdjacentMapPos(centre(5, 5), centre(5, 9), nullptr, 1).is_nil());
    EXPECT_EQ(map->obstacles.size(), 7);

    // The wall at column 9 is walked round.
    Variant path = map->findPath(centre(8, 4), centre(10, 4), false);
    ASSERT_TRUE(path.is_array());
    Array pts = path.to_array();
    // The length guards the index access and rules out a direct jump. A path straight through the
    // wall would also have three points, so the loop over the points is what proves the detour.
    ASSERT_GE(pts.size(), 3);
    EXPECT_EQ(pts[0], Variant(centre(8, 4)));
    EXPECT_EQ(pts[pts.size() - 1], Variant(centre(10, 4)));
    // Path points are pixel centres and obstacles are cells, so each point is converted before the
    // comparison.
    for (const Variant& p : pts) EXPECT_FALSE(map->obstacles.has(map->world_to_map(p.to_vector2()))) << mx::str(p);
    // Units considered: a unit on the straight way makes the path go round it, for that search only.
    unit("Blocker", centre(1, 0));
    Array straight = map->findPath(centre(0, 0), centre(2, 0), false).to_array();
    EXPECT_EQ(straight.size(), 3);
    Array round = map->findPath(centre(0, 0), centre(2, 0), true).to_array();
    EXPECT_FALSE(round.has(Variant(centre(1, 0))));
    // The third search repeats the first and must match it. If the cell of the unit stayed closed
    // in the graph after the search with units, this path would bend as well.
    EXPECT_EQ(map->findPath(centre(0, 0), centre(2, 0), false).to_array(), straight);

    // Straight lines of cells.
    EXPECT_EQ(map->getLinearPath(0, 0, 1, 3), Variant(Array{Vector2(0, 0), Vector2(1, 0), Vector2(2, 1), Vector2(3, 1)}));
    EXPECT_EQ(map->getLinearPath(0, 0, 3, 1), Variant(Array{Vector2(0, 0), Vector2(0, 1), Vector2(1, 2), Vector2(1, 3)}));
    EXPECT_EQ(map->getLinearPath(2, 2, 0, 0), Variant(Array{Vector2(2, 2), Vector2(1, 1), Vector2(0, 0)}));
    // Start and end in the same cell give nil and not a path with one cell.
    EXPECT_TRUE(map->getLinearPath(4, 4, 4, 4).is_nil());
}

// The same findPath call is served by a navigation polygon when the scene has one. The map then
// creates no A* engine, so code that uses AI_Astar directly has to allow for its absence.
TEST_F(MapTest, NavigationPolygonOrNothing) {
    start(true, "tests/src/AppGames/fixtures/MapGeo");
    EXPECT_FALSE(map->AI_Astar);  // a navigation child: no A* engine
    build();
    // Round the block in the middle of the walkable square, from one side to the other.
    Variant path = map->findPath(Vector2(100, 320), Vector2(540, 320), false);
    ASSERT_TRUE(path.is_array());
    Array pts = path.to_array();
    ASSERT_GE(pts.size(), 3);
    EXPECT_EQ(pts[0], Variant(Vector2(100, 320)));
    EXPECT_EQ(pts[pts.size() - 1], Variant(Vector2(540, 320)));
    for (const Variant& p : pts) {
        Vector2 q = p.to_vector2();
        // The block spans 256 to 384 on both axes. Half a pixel is left on each side because the
        // shortest way touches its corners, and such points must not count as inside.
        EXPECT_FALSE(q.x > 256.5 && q.x < 383.5 && q.y > 256.5 && q.y < 383.5) << mx::str(q);
    }
    EXPECT_TRUE(map->is_reachable(0, 0));
    // With the polygon gone and no A* engine either, there is nothing left to search with and the
    // answer is nil.
    map->navgation2D_node.reset();
    EXPECT_TRUE(map->findPath(Vector2(1, 2), Vector2(30, 40), false).is_nil());
}

// Angles are compass bearings on a screen whose y axis points down: 0 is up, and they grow
// clockwise through right and down.
TEST_F(MapTest, CompassAndAngles) {
    start(false);
    struct Case {
        Vector2 v;
        int degree;
    } degrees[] = {{Vector2(0, -1), 0},    {Vector2(1, 0), 90},    {Vector2(0, 1), 180}, {Vector2(-1, 0), 270},
                   {Vector2(1, -1), 45},   {Vector2(-1, -1), 315}, {Vector2(1, -2), 26}, {Vector2(0, 0), 0}};
    // Degrees run from 0 to below 360 and are cut to whole numbers: (1, -2) is about 26.57 degrees
    // and gives 26. The zero vector has no direction and gives 0.
    for (const Case& c : degrees) EXPECT_EQ(map->getDirectionDegree(c.v), c.degree) << mx::str(c.v);
    EXPECT_DOUBLE_EQ(map->getDirectionRad(Vector2(1, 0)), M_PI / 2);
    // Radians keep their sign where degrees wrap round: left is -90 degrees here, but 270 in the
    // whole number version.
    EXPECT_DOUBLE_EQ(map->getDirectionRad(Vector2(-1, 0)), -M_PI / 2);
    EXPECT_DOUBLE_EQ(map->getDirectionRad(Vector2(0, 1)), M_PI);
    // The result is the first bearing minus the second, 0 - 90 = -90, so swapping the arguments
    // flips the sign.
    EXPECT_EQ(map->getAngleBetweenDirections_signed(Vector2(0, -1), Vector2(1, 0)), -90);
    EXPECT_EQ(map->getAngleBetweenDirections_signed(Vector2(1, 0), Vector2(0, -1)), 90);
    EXPECT_DOUBLE_EQ(map->getAngleBetweenDirections(Vector2(1, 0), Vector2(2, 0)), 0);
    EXPECT_DOUBLE_EQ(map->getAngleBetweenDirections(Vector2(1, 0), Vector2(0, 1)), 90);
    EXPECT_DOUBLE_EQ(map->getAngleBetweenDirections(Vector2(1, 0), Vector2(-1, 0)), 180);
    // The scale is linear in the cosine, 90 * (1 - cos), and agrees with the true angle at 0, 90
    // and 180 degrees. For vectors 45 degrees apart it gives 90 * (1 - 0.7071) = 26.36, and for
    // 135 degrees 153.64, so limits compared with it need the same scale.
    EXPECT_NEAR(map->getAngleBetweenDirections(Vector2(1, 0), Vector2(1, 1)), 26.36, 0.01);
    EXPECT_NEAR(map->getAngleBetweenDirections(Vector2(1, 0), Vector2(-1, 1)), 153.64, 0.01);
    EXPECT_EQ(map->getAngleBetweenDirections(Vector2(), Vector2(1, 0)), 0);
    EXPECT_TRUE(map->getDirectionFacingOpposite(Vector2(1, 0), Vector2(-1, 0.5)));
    // A right angle is not enough to count as facing the opposite way.
    EXPECT_FALSE(map->getDirectionFacingOpposite(Vector2(1, 0), Vector2(0, 1)));

    EXPECT_EQ(map->getDirection9DirMatched(Vector2(1, -1)), Map::DIR_NE);
    EXPECT_EQ(map->getDirectionStr(map->getDirection9DirMatched(Vector2(1, -1))), "NE");
    EXPECT_EQ(map->getDirection9DirMatched(Vector2(0, 0)), Map::DIR_O);  // every measure ties
    EXPECT_EQ(map->getDirection9DirMatched(Vector2(-3, 0.2)), Map::DIR_O);
    // The name look-up knows only the exact direction constants. A free vector has to pass through
    // getDirection9DirMatched first, or the result is an empty name.
    EXPECT_EQ(map->getDirectionStr(Vector2(0.7, -0.7)), "");
    EXPECT_EQ(map->getDirectionStr(Map::DIR_SO), "SO");
    // Isometric mode has its own set of constants, and the name look-up follows the current mode:
    // the square NE is unknown while this mode is on. A direction kept across a change of mode has
    // to be matched again.
    map->set_mode(mx::TileMap::MODE_ISOMETRIC);
    EXPECT_EQ(map->getDirection9DirMatched(Vector2(1, -0.6)), Map::DIR_NE_ISO);
    EXPECT_EQ(map->getDirectionStr(Map::DIR_NE_ISO), "NE");
    EXPECT_EQ(map->getDirectionStr(Map::DIR_NE), "");
    map->set_mode(mx::TileMap::MODE_SQUARE);
    EXPECT_EQ(map->get("DIRECTION_ARRAY"), Variant(Array{"UNKNOWN", "N", "NE", "E", "SE", "S", "SO", "O", "NO"}));
}

// ---- selection and state --------------------------------------------------------------------------

TEST_F(MapTest, SelectionPrecedenceAndDeselectAll) {
    start();
    build();
    EXPECT_TRUE(map->getSelectionPos().is_nil());
    // The three selections are made from the weakest to the strongest without a deselect in
    // between, so each check shows the newer kind taking precedence: unit before cell, cell before
    // bare position.
    map->setUserSelectedPos(Vector2(7, 8));
    EXPECT_EQ(map->getSelectionPos(), Variant(Vector2(7, 8)));
    auto* camp = dynamic_cast<MapCell*>(map->getMapCellFromName("Camp_Map"));
    map->setUserSelectedMapCell(camp);
    EXPECT_EQ(map->getSelectionPos(), Variant(camp->get_position()));
    UnitDouble* u = unit("U", Vector2(300, 40));
    map->setUserSelectedUnit(u);
    EXPECT_EQ(map->getSelectionPos(), Variant(Vector2(300, 40)));

    // Set by hand so that the check after the deselect can see the cell's range drawing being
    // switched off along with the selection.
    camp->drawRangeDistMapCell = true;
    testing::internal::CaptureStdout();
    map->deselectAllUserSelected();
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Map:deselectAllUserSelected()"), String::npos);
    EXPECT_EQ(u->deselected, 1);
    EXPECT_EQ(map->userSelectedMapCell.get(), nullptr);  // the cell cleared itself
    EXPECT_TRUE(map->userSelectedPos.is_nil());
    EXPECT_FALSE(camp->drawRangeDistMapCell);

    // The unit double does not clear itself; a death does.
    testing::internal::CaptureStdout();
    // The death of a unit that is not selected must leave the selection alone. The count of
    // deselections then reaches 2 through the earlier deselect and u's own death.
    map->spriteIsDead(unit("Other", Vector2()));
    EXPECT_EQ(map->userSelectedUnit.get(), u);
    map->spriteIsDead(u);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(map->userSelectedUnit.get(), nullptr);
    EXPECT_NE(out.find("Map:spriteIsDead():U map.userSelectedUnit cleaning"), String::npos) << out;
    EXPECT_EQ(u->deselected, 2);

    // An actor carrying the current camera gives it back; the selected item is dropped.
    UnitDouble* carrier = unit("Carrier", Vector2());
    auto* cam = new mx::Camera2D();
    cam->set_name("Camera2D");
    carrier->add_child(cam);
    gv->current_camera = cam;
    UnitDouble* item = unit("Item", Vector2());
    map->setUserSelectedObject(item);
    testing::internal::CaptureStdout();
    map->spriteIsDead(carrier);
    map->spriteIsDead(item);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Map:spriteIsDead():Carrier removing camera from node"), String::npos) << out;
    EXPECT_EQ(map->userSelectedObject.get(), nullptr);
    EXPECT_EQ(map->userSelectedUnit.get(), nullptr);
}

// Saved states are compared with their keys in order, so the sequence in which get_state writes
// them is part of what is kept.
TEST_F(MapTest, StateRoundTripKeepsKeyOrderAndRebuilds) {
    start();
    build();
    map->set_position(Vector2(12, 34));
    // The copy lets the test add a key below without writing into the map's own state.
    Dictionary st = map->get_state().duplicate();
    EXPECT_EQ(st.keys(), (Array{"filename", "name", "type", "parent", "pos_x", "pos_y"}));
    EXPECT_EQ(st["type"], Variant("Map"));
    EXPECT_EQ(st["name"], Variant("TileMap"));
    EXPECT_EQ(st["filename"], Variant("src/AppGames/Map"));
    EXPECT_EQ(st["parent"], Variant("/root/Scene/World/Map"));

    // The position is moved to zero first, so finding (12, 34) again can only come from set_state.
    map->set_position(Vector2());
    st["extra"] = 1;
    testing::internal::CaptureStdout();
    map->set_state(st);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(map->get_position(), Vector2(12, 34));
    // A key the map does not know is carried along and comes after the known ones.
    EXPECT_EQ(map->get_state().keys(), (Array{"filename", "name", "type", "parent", "pos_x", "pos_y", "extra"}));
    EXPECT_TRUE(map->inited);
    // The counts are those of the first build, and the camp is still the record of its cell, so
    // restoring the state neither loses nor doubles cells.
    EXPECT_EQ(map->getMapCellRecordCount(), 50);
    EXPECT_EQ(map->getMapCellRecord(3, 2), map->getMapCellFromName("Camp_Map"));
    EXPECT_EQ(map->toStringDebug(), "Map:build 9x16 obstacles=3");
}

// Values of the geographic layer travel in the map's own state under a "mapGeoNode." prefix, so
// the layer needs no separate entry.
TEST_F(MapTest, StateWithTheGeographicLayerKeepsItsSeed) {
    start(true, "tests/src/AppGames/fixtures/MapGeo");
    build();
    auto* geo = dynamic_cast<GeoDouble*>(map->geo_layer());
    ASSERT_NE(geo, nullptr);
    geo->procgen_seed = 7;
    Dictionary st = map->get_state().duplicate();
    EXPECT_EQ(st["mapGeoNode.procgen_seed"], Variant(7));
    EXPECT_EQ(st["mapGeoNode.procgen_octaves"], Variant(5));
    // Changed after the state was taken, so the 7 checked below has to come from the restored
    // state.
    geo->procgen_seed = 1;
    testing::internal::CaptureStdout();
    map->set_state(st);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(geo->procgen_seed, 7);
    // Restoring resets and redraws the layer exactly once. The totals are read over the whole
    // test, so the build at the start must not have added to them.
    EXPECT_EQ(geo->resets, 1);
    EXPECT_EQ(geo->redraws, 1);
    EXPECT_TRUE(map->inited);
}
