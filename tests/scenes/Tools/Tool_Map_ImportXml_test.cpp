// The XML map import and export: players, units and buildings added once, map cells and
// the cell list painted (LF and CRLF alike), the type rules of cells, bookmarks, the
// export back to an equal scenario, the tile dump and the refusals.
#include "scenes/Tools/Tool_Map_ImportXml.h"

#include <gtest/gtest.h>

#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/render/Image.h"
#include "engine/tilemap/TileMap.h"
#include "src/lib/Lib_io_xmlParser.h"
#include "tests/scenes/Tools/ToolFixture.h"

namespace {

using mx::String;
using mx::test::count_of;
using mx::test::printed_lines;

// Eight rows by twelve columns. Two entries are incomplete on purpose: Broken has no row and the
// last unit has no name. Messages number the entries of a section from zero, so these show up as
// MapCell3 and Unit4.
const char* SCENARIO = R"(<?xml version="1.0" encoding="UTF-8"?>
<Content name="ToolsTest" rows="8" cols="12" actualRow="0" actualCol="0">
<MapDescription>
A test crossing
</MapDescription>
<MapCells>
<MapCell name="Water_0" row="3" col="7" extends="WaterFix" />
<MapCell name="Rome" row="4" col="2" extends="StrategicROMAN" />
<MapCell name="Odd" row="1" col="1" extends="FixGrass" />
<MapCell name="Broken" col="1" extends="Hill" />
<Building name="Tower1_Map" row="5" col="9" player="CELTIC" extends="Tower" />
</MapCells>
<Units>
<Unit name="Legio_I" row="4" col="3" direction="E" player="ROMAN" extends="Soldier_ROMAN" />
<Unit name="Caesar" row="5" col="3" direction="E" player="ROMAN" extends="King_ROMAN" />
<Unit name="Elite_I" row="6" col="3" player="ROMAN" extends="Elite_ROMAN" />
<Unit name="Celts_I" row="4" col="9" direction="O" player="CELTIC" extends="Soldier_CELTIC" />
<Unit row="1" col="1" player="CELTIC" extends="Soldier_CELTIC" />
</Units>
<Objects>
</Objects>
</Content>
)";

const char* LIST = "x_3_5=Grass\nx_3_7=Sand\nx_2_2=GrassFix\n\nx_3_6_9=Mountain\nbad line\nx_2_3=Forest\n";

// Fixture for the tests below: a project folder with one scenario and one cell list, and the
// editor scene that holds the tool. A test changes files or tool fields, runs the tool by setting
// a property, then looks at the scene tree, the painted cells and the printed lines.
class XmlTool : public testing::Test {
protected:
    void SetUp() override {
        // The three folders are the ones the tests later write scenarios, cell lists and pictures
        // under.
        project = mx::test::make_tool_project("xml", {"assets/data/Tools", "assets/data/Motorix",
                                                      "assets/images/SPRITES/Bellatrox/Motorix"});
        mx::Paths::set_resource_root(project);
        mx::ResourceLoader::clear_cache();
        write("res://assets/data/Tools/test.xml", SCENARIO);
        // The list is found through the scenario's name: Content name "ToolsTest" leads to
        // ToolsTest.ini.
        write("res://assets/data/Motorix/ToolsTest.ini", LIST);
        open();
    }
    // The scene goes first, while the resources it uses are still cached; the cache is cleared
    // after it.
    void TearDown() override {
        host.reset();
        mx::ResourceLoader::clear_cache();
    }
    // Gives a test an untouched scene: no players, units or painted cells from an earlier import,
    // and the tool's switches back at the scene's values. Node pointers taken before the call are
    // no longer valid. It also resets xmlFileName, so a test that wants another file sets it after
    // this call.
    void open() {
        host.reset();
        host = std::make_unique<mx::test::EditorScene>("scenes/Tools/MapImportXml");
        ASSERT_TRUE(host->root);
        tool = host->at<Tool_Map_ImportXml>("Tools/Tool_Map_ImportXml");
        ASSERT_TRUE(tool);
        tool->xmlFileName = "assets/data/Tools/test.xml";
    }
    // Returns void because ASSERT_EQ leaves the function with a plain return; a failed write is
    // recorded, but the calling test goes on.
    static void write(const String& path, const String& text) { ASSERT_EQ(mx::FileAccess::write_file_atomic(path, text), mx::OK); }
    // Looked up at each call rather than kept, so it follows the scene that open() puts in place.
    mx::TileMap* editor() const { return host->at<mx::TileMap>("World/Map/TileMap/TileMap_Editor"); }
    // Takes the column first, while the scenario and the list name the row first. An unpainted
    // cell gives -1.
    int tile(int col, int row) const { return editor()->get_cell(col, row); }
    int id(const char* name) const { return editor()->get_tileset()->find_tile_by_name(name); }
    // Setting the property, not calling a method, is what starts the import. It has finished when
    // set() returns, so the result holds the lines of the whole run.
    std::vector<String> import() {
        return printed_lines([&] { tool->set("run", true); });
    }
    // Members are destroyed in reverse order, so this guard outlives the scene declared below it.
    mx::test::PathsGuard paths;
    std::string project;
    std::unique_ptr<mx::test::EditorScene> host;
    // Points into the scene owned by host; open() replaces it together with the scene.
    Tool_Map_ImportXml* tool = nullptr;
};

// Runs the full scenario once and checks each kind of entry, then runs it again on the same scene
// to show that nodes are matched and not added a second time.
TEST_F(XmlTool, ImportAddsPlayersUnitsAndBuildingsOnceAndPaintsTheCells) {
    auto lines = import();
    EXPECT_EQ(lines.back(), "Stop tool");
    mx::Node* players = host->root->get_node("World/Players");
    // Two, although five named entries carry a player: ROMAN and CELTIC are each made once, from
    // the names the entries use.
    ASSERT_EQ(players->get_child_count(), 2);
    mx::Node* roman = players->get_node("ROMAN");
    ASSERT_TRUE(roman);
    EXPECT_TRUE(roman->get("playThisGame").to_bool());
    EXPECT_FALSE(roman->get_node("TextureRect")->get("visible").to_bool());
    EXPECT_EQ(roman->get_owner(), host->root);
    mx::Node* units = host->root->get_node("World/Units");
    ASSERT_EQ(units->get_child_count(), 4);  // the entry without a name is left out
    EXPECT_EQ(count_of(lines, "Tool_Map_ImportXml: the unit entry Unit4 lacks name; skipped"), 1);
    mx::Node* legio = units->get_node("Legio_I");
    ASSERT_TRUE(legio);
    EXPECT_EQ(legio->get("ownerPlayerName").to_string(), "ROMAN");
    // Row 4, column 3 with 64-pixel cells: the unit stands in the middle of its cell, at (224,
    // 288).
    EXPECT_EQ(legio->get("position").to_vector2(), mx::Vector2(3.5 * 64, 4.5 * 64));
    // Direction "E" becomes (1, 0); the "O" of Celts_I below becomes (-1, 0).
    EXPECT_EQ(legio->get("direction_vec").to_vector2(), mx::Vector2(1, 0));
    EXPECT_EQ(legio->get_owner(), host->root);
    EXPECT_EQ(units->get_node("Celts_I")->get("direction_vec").to_vector2(), mx::Vector2(-1, 0));
    // The entry is called Tower1_Map, but the node and its label carry the name without "_Map".
    mx::Node* tower = host->root->get_node("World/Map/TileMap/MapBuildings/Tower1");
    ASSERT_TRUE(tower);
    EXPECT_EQ(tower->get("ownerPlayerName").to_string(), "CELTIC");
    EXPECT_EQ(tower->get_node("Label")->get("text").to_string(), "Tower1");
    // Cells: "WaterFix" paints Water, "StrategicROMAN" the tile Strategic, "FixGrass" nothing.
    EXPECT_EQ(tile(7, 3), id("Water"));  // the map cell wins over the list's Sand
    EXPECT_EQ(tile(2, 4), id("Strategic"));
    EXPECT_EQ(tile(1, 1), -1);
    // A building does both: it adds a node under MapBuildings and paints its tile.
    EXPECT_EQ(tile(9, 5), id("Tower"));
    EXPECT_EQ(count_of(lines, "Tool_Map_ImportXml: the map cell entry MapCell3 lacks row, col or extends; skipped"), 1);
    // The list: three-part keys only; GrassFix is Grass.
    EXPECT_EQ(tile(5, 3), id("Grass"));
    // The key x_3_6_9 has four parts, so Mountain is not painted at row 3, column 6.
    EXPECT_EQ(tile(6, 3), -1);
    EXPECT_EQ(tile(2, 2), id("Grass"));
    EXPECT_EQ(tile(3, 2), id("Forest"));
    EXPECT_EQ(count_of(lines, "Tool_Map_ImportXml: assets/data/Motorix/ToolsTest.ini:6: not key_row_col=type; skipped"), 1);
    // Twice: nothing added twice.
    lines = import();
    // The counts are those of the first run: two players, four units, one building.
    EXPECT_EQ(players->get_child_count(), 2);
    EXPECT_EQ(units->get_child_count(), 4);
    EXPECT_EQ(host->root->get_node("World/Map/TileMap/MapBuildings")->get_child_count(), 1);
    // Skipped entries and a bad list line are reported but do not make the job fail.
    EXPECT_FALSE(mx::EditorHost::take_job_failed());
}

// Each half turns off two of the four switches and checks that the other two parts still arrive in
// full.
TEST_F(XmlTool, ImportSwitchesLeaveTheirPartOut) {
    tool->import_players = false;
    tool->import_mapcells_ini = false;
    import();
    EXPECT_EQ(host->root->get_node("World/Players")->get_child_count(), 0);
    mx::Node* legio = host->root->get_node("World/Units/Legio_I");
    ASSERT_TRUE(legio);
    EXPECT_EQ(legio->get("ownerPlayerName").to_string(), "ROMAN");  // the scenario's name
    EXPECT_EQ(tile(5, 3), -1);                                      // no cell list
    EXPECT_EQ(tile(7, 3), id("Water"));
    // A new scene is needed here: the first half has already added units and painted cells, and
    // its switches are still off.
    open();
    tool->import_units = false;
    tool->import_mapcells_xml = false;
    import();
    EXPECT_EQ(host->root->get_node("World/Units")->get_child_count(), 0);
    // Building entries stand inside MapCells, so turning off the XML cells leaves the buildings
    // out too.
    EXPECT_EQ(host->root->get_node("World/Map/TileMap/MapBuildings")->get_child_count(), 0);
    // The same cell was Water in the first half; without the scenario's cells the list's x_3_7
    // shows.
    EXPECT_EQ(tile(7, 3), id("Sand"));  // the list alone
    EXPECT_EQ(host->root->get_node("World/Players")->get_child_count(), 2);
}

// Calls the cell builder directly, type by type, then checks through a full import how building
// names are shortened.
TEST_F(XmlTool, CellTypesAndNames) {
    // No import runs before the direct calls below, so the tool is set up by hand.
    printed_lines([&] { tool->init_tool(); });
    struct Case {
        const char* type;
        const char* tile;  // nullptr: nothing painted
        // Whether the call returns a node. In this table a node comes back exactly when a tile is
        // painted.
        bool object;
        const char* owner;
    } cases[] = {
        {"GrassFix", "Grass", true, ""}, {"Fix", nullptr, false, ""},        {"FixGrass", nullptr, false, ""},
        {"StrategicROMAN", "Strategic", true, "ROMAN"}, {"Hill", "Hill", true, ""}, {"NoSuchType", nullptr, false, ""},
    };
    // Each case paints its own column of row 0, so one case cannot hide the result of another.
    int col = 0;
    for (const Case& c : cases) {
        mx::Node* made = nullptr;
        auto lines = printed_lines([&] { made = tool->buildMapSingleCell("C", c.type, 0, 0, col, mx::Variant()); });
        EXPECT_EQ(tile(col, 0), c.tile ? id(c.tile) : -1) << c.type;
        EXPECT_EQ(made != nullptr, c.object) << c.type;
        if (made) {
            EXPECT_EQ(made->get("ownerPlayerName").to_string(), c.owner) << c.type;
            // The returned node is released here, once its owner name has been read.
            made->free();
        }
        ++col;
    }
    // "Fix" alone leaves no type name and is reported, whereas "WaterMix" below passes without a
    // line.
    auto lines = printed_lines([&] { tool->buildMapSingleCell("C", "Fix", 0, 0, 0, mx::Variant()); });
    EXPECT_EQ(count_of(lines, "WarMap:buildMapSingleCell class_mapping_dict not has cell_type=Fix"), 1);
    lines = printed_lines([&] { tool->buildMapSingleCell("C", "WaterMix", 0, 0, 0, mx::Variant()); });
    EXPECT_TRUE(lines.empty());

    // Building names: cut before the first "_Map".
    write("res://assets/data/Tools/test.xml",
          "<Content name=\"B\"><MapCells><Building name=\"Tower1_Map\" row=\"1\" col=\"1\" extends=\"Tower\" />"
          "<Building name=\"Tower2_Map_old\" row=\"2\" col=\"2\" extends=\"Tower\" /></MapCells></Content>");
    import();
    // The scene was not reopened, so this import also shows that the scenario file is read anew at
    // each run.
    mx::Node* buildings = host->root->get_node("World/Map/TileMap/MapBuildings");
    EXPECT_TRUE(buildings->get_node("Tower1"));
    EXPECT_TRUE(buildings->get_node("Tower2"));
}

// Paints the same list twice, once with each line ending, and compares the whole map cell by cell.
TEST_F(XmlTool, CellListLinesEndedWithCrlfPaintAsWithLf) {
    import();
    // All 96 cells, row by row; the second pass below must use the same order for the vectors to
    // be comparable.
    std::vector<int> lf;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 12; ++c) lf.push_back(tile(c, r));
    String crlf = LIST;
    // The search resumes two characters on, past the "\r\n" just put in. Resuming at at + 1 would
    // find the same "\n" again and never end.
    for (size_t at = crlf.find('\n'); at != String::npos; at = crlf.find('\n', at + 2)) crlf.replace(at, 1, "\r\n");
    write("res://assets/data/Motorix/ToolsTest.ini", crlf);
    // Without a fresh scene the tiles of the first import would still be there, and the comparison
    // would hold whatever the second one did.
    open();
    import();
    std::vector<int> cr;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 12; ++c) cr.push_back(tile(c, r));
    EXPECT_EQ(cr, lf);
    // A main-map cell already set keeps the list from painting there.
    open();
    // Row 3, column 5 is where the list's x_3_5 would paint Grass in the editor map.
    host->at<mx::TileMap>("World/Map/TileMap")->set_cell(5, 3, 0);
    import();
    EXPECT_EQ(tile(5, 3), -1);
}

TEST_F(XmlTool, BookmarksForElitesAndKingsOnly) {
    // Only the paths of the pictures are compared, so any small image will do.
    auto img = mx::Image::create_image(2, 2);
    const String folder = "res://assets/images/SPRITES/Bellatrox/Motorix/ROMAN/";
    ASSERT_EQ(mx::DirAccess::make_dir_recursive(folder), mx::OK);
    ASSERT_EQ(img->save_png(mx::Paths::globalize(folder + "Bookmark_ROMAN.png")), mx::OK);
    // One picture for the owner and one for Caesar by name; Elite_I has none of its own and falls
    // back to the owner's.
    ASSERT_EQ(img->save_png(mx::Paths::globalize(folder + "Bookmark_ROMAN_Caesar.png")), mx::OK);
    import();
    // Gives the path of the unit's bookmark picture, or an empty string if it has none.
    auto bookmark = [&](const char* unit) {
        auto* t = dynamic_cast<mx::Resource*>(host->root->get_node(String("World/Units/") + unit)->get("bookmarkTexture").to_object());
        return t ? t->get_path() : String();
    };
    EXPECT_EQ(bookmark("Caesar"), mx::Paths::normalize(folder + "Bookmark_ROMAN_Caesar.png"));
    EXPECT_EQ(bookmark("Elite_I"), mx::Paths::normalize(folder + "Bookmark_ROMAN.png"));
    EXPECT_EQ(bookmark("Legio_I"), "");
    // A unit name unfit for a file name never reaches the path: the owner's picture is taken.
    write("res://assets/data/Tools/test.xml",
          "<Content name=\"B\"><Units><Unit name=\"../Caesar\" row=\"1\" col=\"1\" player=\"ROMAN\" "
          "extends=\"King_ROMAN\" /></Units></Content>");
    // Reopened so that the odd unit is the only child of World/Units.
    open();
    import();
    // Fetched by position: a name with "../" in it would be read as a path by get_node.
    mx::Node* odd = host->root->get_node("World/Units")->get_child(0);
    ASSERT_TRUE(odd);
    auto* t = dynamic_cast<mx::Resource*>(odd->get("bookmarkTexture").to_object());
    EXPECT_EQ(t ? t->get_path() : String(), mx::Paths::normalize(folder + "Bookmark_ROMAN.png"));
}

// Exports, imports the result and exports again. The two files must hold the same data, which
// shows that nothing is lost or changed on the way through the scene.
TEST_F(XmlTool, ExportGivesBackTheScenarioAndTheDumpListsTheCells) {
    // A scenario in the form the export writes, read in and written out again.
    import();
    tool->runexportCommented = false;
    tool->scenarioTitle = "ToolsTest";
    // The export writes to xmlFileName, so changing it after the import leaves the source scenario
    // alone.
    tool->xmlFileName = "assets/data/Tools/canonical.xml";
    printed_lines([&] { tool->set("runexport", true); });
    // Exporting to a file that does not exist wrote nothing above (no scenario read from it
    // by this export); the battle dictionary of the import is what was written.
    ASSERT_TRUE(mx::FileAccess::file_exists("res://assets/data/Tools/canonical.xml"));
    Lib_io_xmlParser xml;
    mx::Variant canonical = xml.xml_2_dictionary("res://assets/data/Tools/canonical.xml");
    // The list is emptied so that it adds no cells to the second import; they have to come from
    // the exported file.
    write("res://assets/data/Motorix/ToolsTest.ini", "");
    open();
    tool->xmlFileName = "assets/data/Tools/canonical.xml";
    import();
    tool->runexportCommented = false;
    tool->scenarioTitle = "ToolsTest";
    tool->xmlFileName = "assets/data/Tools/again.xml";
    printed_lines([&] { tool->set("runexport", true); });
    mx::Variant again = xml.xml_2_dictionary("res://assets/data/Tools/again.xml");
    // The text form is compared first because a mismatch then prints both scenarios; the next line
    // compares the values themselves.
    EXPECT_EQ(mx::str(again), mx::str(canonical));
    EXPECT_TRUE(again == canonical);

    tool->convertFileName = "convToMotorix4.txt";
    // The path starts at the tool node, which lies two levels below the scene root.
    tool->convertNodeSource = "../../World/Map/TileMap/TileMap_Editor";
    printed_lines([&] { tool->set("runConvertMotorix4", true); });
    const String dump = mx::FileAccess::get_file_as_string("user://convToMotorix4.txt");
    String expected;
    // One line per used cell, as tile,column,row, in the order get_used_cells gives them; the dump
    // must keep that order.
    for (const mx::Variant& v : editor()->get_used_cells()) {
        const mx::Vector2 p = v.to_vector2();
        expected += std::to_string(tile(int(p.x), int(p.y))) + "," + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "\n";
    }
    EXPECT_EQ(dump, expected);
    // Guards the comparison above, which two empty texts would also pass.
    EXPECT_FALSE(dump.empty());
}

// Covers a missing source, an export with nothing imported, targets outside the project and user
// folders, and a scenario name that is no file name.
TEST_F(XmlTool, MissingFilesAndUnsafeTargets) {
    tool->xmlFileName = "assets/data/Tools/none.xml";
    auto lines = import();
    EXPECT_EQ(count_of(lines, "Input problem:File does not exist:assets/data/Tools/none.xml"), 1);
    EXPECT_TRUE(mx::EditorHost::take_job_failed());
    // Export right after opening, to a file that does not exist: nothing written.
    open();
    tool->xmlFileName = "assets/data/Tools/fresh.xml";
    printed_lines([&] { tool->set("runexport", true); });
    EXPECT_FALSE(mx::FileAccess::file_exists("res://assets/data/Tools/fresh.xml"));
    // Files outside the two roots are refused.
    tool->xmlFileName = "/tmp/outside.xml";
    lines = printed_lines([&] { tool->set("runexport", true); });
    EXPECT_TRUE(mx::EditorHost::take_job_failed());
    tool->convertFileName = "res://../../outside.txt";
    lines = printed_lines([&] { tool->set("runConvertMotorix4", true); });
    EXPECT_TRUE(mx::EditorHost::take_job_failed());
    // A scenario name unfit for a file name reads no cell list.
    write("res://assets/data/Tools/test.xml", "<Content name=\"../ToolsTest\"><MapCells></MapCells></Content>");
    open();
    lines = import();
    EXPECT_EQ(count_of(lines, "buildFromDictionary(): import_mapcells_ini - "), 1);
    // The scenario lists no cells itself, so a painted cell could only have come from a list.
    EXPECT_EQ(editor()->get_used_cell_count(), 0);
}

}  // namespace
