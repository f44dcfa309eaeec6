// Map cells on the demo scenario: the record and its state dictionary, classification,
// access and need questions, population, the four text forms, selection, the progress
// bar and the delayed release.
#include <gtest/gtest.h>

#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/KinematicBody2D.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "tests/src/AppGames/MapFixture.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using map_test::MapTest;

namespace {

// Records what a cell raises.
class CellEvents : public mx::Node {
    MX_CLASS(CellEvents, mx::Node)
public:
    // One list for all three events and all watched cells, so a test can check the order between
    // cells as well as the events themselves.
    std::vector<String> seen;
    void on_select(Node* c) { seen.push_back("select " + c->get_name()); }
    void on_deselect(Node* c) { seen.push_back("deselect " + c->get_name()); }
    void on_finished(Node* c) { seen.push_back("finished " + c->get_name()); }
};

// An actor's body: what a cell's contact hands it.
class ToucherDouble : public mx::KinematicBody2D {
    MX_CLASS(ToucherDouble, mx::KinematicBody2D)
public:
    std::vector<std::pair<String, Vector2>> touched;
    // A null cell is written down as "null", so a wrong argument shows up as a failed comparison
    // instead of a crash.
    void handleCollision(Node* cell, Vector2 where) { touched.emplace_back(cell ? cell->get_name() : "null", where); }
};

}  // namespace

MX_REGISTER_CLASS(ToucherDouble)
void ToucherDouble::_bind(mx::ClassBinder<ToucherDouble>& b) { b.method("handleCollision", &ToucherDouble::handleCollision); }

// The names bound here have to match the strings that watch() passes to connect, since the events
// reach these methods by name.
MX_REGISTER_CLASS(CellEvents)
void CellEvents::_bind(mx::ClassBinder<CellEvents>& b) {
    b.method("on_select", &CellEvents::on_select);
    b.method("on_deselect", &CellEvents::on_deselect);
    b.method("on_finished", &CellEvents::on_finished);
}

namespace {

// Tests work with two kinds of cell: bare records, reached by row and column, and cell scenes
// among the map's buildings, reached by name, which have a label, a selection mark and a progress
// bar.
class MapCellTest : public MapTest {
protected:
    // The player goes in between start() and build(): start() brings up the scene and reads the
    // scenario, and the owner that cells refer to by name is then already in the players container
    // when they are built.
    void SetUp() override {
        MapTest::SetUp();
        start();
        // The side the fixture's cells name; the war-game file makes no players.
        auto* roman = new Player();
        roman->set_name("ROMAN");
        gv->playersNodeContainer.get()->add_child(roman);
        build();
        events = new CellEvents();
        events->set_name("Events");
        tree()->get_root()->add_child(events);
    }
    // Takes the row first, the reverse of centre(col, row) and of the look-ups by map coordinate,
    // where x is the column: record(7, 4) is the cell at Vector2(4, 7). The result is null when no
    // cell is there, so tests assert it before use.
    MapCell* record(int row, int col) const { return dynamic_cast<MapCell*>(map->getMapCellRecord(row, col)); }
    MapCell* building(const String& name) const { return dynamic_cast<MapCell*>(map->getMapCellFromName(name)); }
    // Connects one cell at a time; events of a cell that was not passed here are not recorded.
    void watch(MapCell* c) {
        c->connect("_on_SelectMapCell", events, "on_select");
        c->connect("_on_DeselectMapCell", events, "on_deselect");
        c->connect("_on_ProgressBarFinished", events, "on_finished");
    }
    CellEvents* events = nullptr;
};

}  // namespace

// ---- record and state ---------------------------------------------------------------------------

TEST_F(MapCellTest, BareRecordAndCellSceneState) {
    MapCell* roma = record(7, 4);
    ASSERT_NE(roma, nullptr);
    // A bare record: no file, no parent, no children.
    Dictionary st = roma->get_state();
    EXPECT_EQ(st["filename"], Variant(""));
    EXPECT_TRUE(st["parent"].is_nil());
    // Comparing the key lists as arrays checks their order too, so a key added or moved in the
    // state has to be changed here as well.
    EXPECT_EQ(st.keys(), (Array{"filename", "name", "type", "parent", "ownerPlayerName", "pos_x", "pos_y", "rowCell",
                                "colCell", "category", "categoryDesc", "isAccessible", "attackAddedPoints",
                                "defendAddedPoints", "attackRangeQAddedPoints", "moveVelocityAddedPoints",
                                "provinceOf", "nearestStrategicCell", "population", "gamePoints"}));
    EXPECT_EQ(st["rowCell"], Variant(7));
    EXPECT_EQ(st["colCell"], Variant(4));
    EXPECT_EQ(st["ownerPlayerName"], Variant("ROMAN"));
    EXPECT_EQ(roma->node_label.get(), nullptr);
    EXPECT_EQ(roma->getAnimFrame(), 0);

    // A template that never became ready answers with only what get_state writes.
    MapCell tmpl;
    // This field holds the square of the range. get_state() also derives the plain range from it,
    // so 9 becomes 3 in attackRange_AddedPoints.
    tmpl.attackRangeQAddedPoints = 9;
    Dictionary ts = tmpl.get_state();
    EXPECT_FALSE(ts.has("filename"));
    EXPECT_FALSE(ts.has("type"));
    EXPECT_FALSE(ts.has("parent"));
    EXPECT_EQ(ts.keys()[0], Variant("name"));
    EXPECT_EQ(tmpl.attackRange_AddedPoints, 3);

    // A cell scene: its file, its parent and its label.
    MapCell* camp = building("Camp_Map");
    ASSERT_NE(camp, nullptr);
    Dictionary cs = camp->get_state();
    EXPECT_EQ(cs["filename"], Variant("src/AppGames/MapCell"));
    EXPECT_EQ(cs["type"], Variant("MapCell"));
    EXPECT_EQ(cs["parent"], Variant("/root/Scene/World/Map/TileMap/MapBuildings"));
    ASSERT_NE(camp->node_label.get(), nullptr);
    EXPECT_EQ(camp->node_label.get()->get("text"), Variant("Camp_Map"));

    // Round trip through a copy: every key back, the order kept, extra keys carried along.
    camp->population = 30;
    // 8 is no perfect square: its root, about 2.83, is cut down to 2.
    camp->attackRangeQAddedPoints = 8;
    // The copy keeps the saved values apart from what the cell writes into its own state later on.
    Dictionary saved = camp->get_state().duplicate();
    EXPECT_EQ(camp->attackRange_AddedPoints, 2);
    saved["extra"] = "kept";
    // The fields are overwritten first, so that the position and the population can come back only
    // through set_state(). The expected (128, 192) is column 2, row 3 times 64.
    camp->set_position(Vector2());
    camp->population = 0;
    camp->attackRangeQAddedPoints = 0;
    camp->set_state(saved);
    EXPECT_EQ(camp->get_position(), Vector2(128, 192));
    EXPECT_EQ(camp->population, 30);
    EXPECT_EQ(camp->attackRange_AddedPoints, 2);
    Array keys = camp->get_state().keys();
    EXPECT_EQ(keys[keys.size() - 1], Variant("extra"));
    EXPECT_EQ(camp->get_state().duplicate(), saved);

    // A null owner name clears the owner; complete_state adds only what is missing.
    ASSERT_NE(camp->getPlayerOwnerOfTheCell(), nullptr);
    Dictionary no_owner = saved.duplicate();
    // The key stays in the dictionary with a nil value, which is a different case from a state
    // that lacks the key.
    no_owner["ownerPlayerName"] = Variant();
    camp->set_state(no_owner);
    EXPECT_EQ(camp->getPlayerOwnerOfTheCell(), nullptr);
    // The population is already in the state as 30, so the 99 is ignored; fkScenario is new and is
    // taken over.
    camp->complete_state(Dictionary{{"population", 99}, {"fkScenario", 1}});
    EXPECT_EQ(camp->data_dict["population"], Variant(30));
    EXPECT_EQ(camp->data_dict["fkScenario"], Variant(1));
}

TEST_F(MapCellTest, ReadyAgainRecapturesDefaultsAndNamesFollowTheLabel) {
    MapCell* camp = building("Camp_Map");
    ASSERT_NE(camp, nullptr);
    camp->data_dict["scenarioKey"] = 1;
    // Set before the second _ready(), which takes the current amounts as the new defaults. Calling
    // it again in mid-game would therefore move the defaults to whatever is left at that moment.
    camp->money = 40;
    camp->resource_Food = 3;
    camp->_ready();
    EXPECT_FALSE(camp->data_dict.has("scenarioKey"));  // the dictionary starts afresh
    EXPECT_EQ(camp->resource_money_default, 40);
    EXPECT_EQ(camp->resource_Food_default, 3);
    EXPECT_NE(camp->getPlayerOwnerOfTheCell(), nullptr);

    // An empty name blanks the label but leaves the node's name as it was, so look-ups by node
    // name still have something to find.
    camp->setName("");
    EXPECT_EQ(camp->get_name(), "Camp_Map");
    EXPECT_EQ(camp->node_label.get()->get("text"), Variant(""));
    camp->setName("Castra");
    EXPECT_EQ(camp->node_label.get()->get("text"), Variant("Castra"));
    EXPECT_EQ(camp->data_dict["name"], Variant("Castra"));

    // The values sit on both sides of each step of the rounded-down root: 1 and 3 give 1, 4 and 8
    // give 2, and 9 gives 3.
    for (int q : {0, 1, 3, 4, 8, 9}) {
        camp->attackRangeQAddedPoints = q;
        camp->get_state();
        EXPECT_EQ(camp->attackRange_AddedPoints, q == 0 ? 0 : q < 4 ? 1 : q < 9 ? 2 : 3) << q;
    }
    // A frame outside the picture's frames changes nothing.
    camp->setAnimFrame(5);
    camp->setAnimFrame(-1);
    EXPECT_EQ(camp->getAnimFrame(), 0);
}

// ---- queries ---------------------------------------------------------------------------------

TEST_F(MapCellTest, ClassificationAccessNeedsAndPopulation) {
    MapCell* roma = record(7, 4);
    MapCell* veii = record(2, 13);
    MapCell* wall = record(4, 9);
    MapCell* road = record(4, 2);
    ASSERT_TRUE(roma && veii && wall && road);
    EXPECT_TRUE(roma->isNamedCell());
    EXPECT_TRUE(roma->isStrategicCell());
    EXPECT_TRUE(roma->isStrategicCityCell());
    EXPECT_EQ(veii->getCategory(), MapCell::CATEGORY_STRATEGICKINGHOMELOC);
    EXPECT_TRUE(veii->isStrategicCityCell());
    road->category = 1;  // strategic, but its kind is no "Strategic..."
    EXPECT_TRUE(road->isStrategicCell());
    EXPECT_FALSE(road->isStrategicCityCell());
    road->category = 0;
    roma->category = 0;  // "Strategic" of category 0 is neither
    EXPECT_FALSE(roma->isStrategicCell());
    EXPECT_FALSE(roma->isStrategicCityCell());
    // Put back because the category test further down needs it: an actor limited to category 1 may
    // enter this cell, but not the road, whose category is 0 again.
    roma->category = 1;

    // A bonus to movement alone does not make a cell an added-point cell, whereas a range bonus
    // does.
    road->moveVelocityAddedPoints = 2;
    EXPECT_FALSE(road->isAddedPointCell());
    road->attackRangeQAddedPoints = 1;
    EXPECT_TRUE(road->isAddedPointCell());
    EXPECT_TRUE(road->isAddedPointCell_AttackRangeBonus());
    EXPECT_FALSE(road->isAddedPointCell_AttackdefendBonus());

    UnitDouble* u = unit("U", centre(0, 0));
    u->moveAccessDenied = 128;  // Road
    EXPECT_FALSE(road->isAccessibleForUnitType(u));
    EXPECT_TRUE(roma->isAccessibleForUnitType(u));  // a cell without a terrain kind
    u->moveAccessDenied = 0;
    EXPECT_TRUE(road->isAccessibleForUnitType(u));
    // The actor is denied no terrain at this point; the wall is closed by its own accessibility
    // flag, whatever the actor.
    EXPECT_FALSE(wall->isAccessibleForUnitType(u));
    u->accessOnlySpecificCellCategory = 1;
    EXPECT_FALSE(road->isAccessibleForUnitType(u));
    EXPECT_TRUE(roma->isAccessibleForUnitType(u));

    u->placeNeeds = 128;  // needs Road
    // The question prints a line describing the cell and the actor's need. It is captured to check
    // its text and to keep it out of the test's output.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(road->isNeededByUnitType(u));
    EXPECT_FALSE(record(0, 6)->isNeededByUnitType(u));  // water
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("isNeededByUnitType MapCell categoryDescr=Road unit.placeNeeds=Road,"), String::npos) << out;
    // The need reads the editor layer each time; the access keeps the kind it was built with.
    auto* editor = dynamic_cast<mx::TileMap*>(map->editor_layer());
    // set_cell takes the column first, so (2, 4) is the road at row 4, column 2.
    editor->set_cell(2, 4, map->cell_type_editor_terrain_Grass);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(road->isNeededByUnitType(u));
    testing::internal::GetCapturedStdout();
    u->moveAccessDenied = 128;
    // -1 lifts the limit to one category, so the refusal that follows comes from the denied Road
    // kind alone, although the editor layer now says Grass.
    u->accessOnlySpecificCellCategory = -1;
    EXPECT_FALSE(road->isAccessibleForUnitType(u));

    EXPECT_TRUE(road->isFree());
    EXPECT_FALSE(wall->isFree());
    // The distance is squared: 3 rows and 2 columns apart give 9 + 4 = 13. A null cell answers
    // 64000, far more than a map of this size can give.
    EXPECT_EQ(road->distanceLocQ(roma), 9 + 4);
    EXPECT_EQ(road->distanceLocQ(nullptr), 64000);
    EXPECT_EQ(road->getLocMapPos(), Vector2(4, 2));  // x = row, y = column
    EXPECT_EQ(road->getPositionCenter(), centre(2, 4));

    UnitDouble* standing = unit("Standing", centre(2, 4));
    EXPECT_EQ(road->getSpriteInTheLoc(), standing);
    // The actor stays in place and in the tree; being dead is enough for the cell to count as
    // empty.
    standing->alive = false;
    EXPECT_EQ(road->getSpriteInTheLoc(), nullptr);

    // The population never goes below zero: after 30, a loss of 50 would leave -20 and is stored
    // as 0.
    road->setPopulation(-20);
    EXPECT_EQ(road->getPopulation(), 0);
    road->setPopulation(30);
    road->setPopulation(road->getPopulation() - 50);
    EXPECT_EQ(road->getPopulation(), 0);
    road->setPopulation(12);
    EXPECT_EQ(road->get_state()["population"], Variant(12));

    // The pointer picks a cell scene by its reference rectangle; a bare record has none.
    MapCell* camp = building("Camp_Map");
    // The camp's cell begins at (128, 192) and is 64 wide, so the first point lies just inside its
    // corner and the second is past its right edge at 192.
    EXPECT_TRUE(camp->is_inside_bounds(Vector2(130, 200)));
    EXPECT_FALSE(camp->is_inside_bounds(Vector2(200, 200)));
    EXPECT_FALSE(road->is_inside_bounds(road->getPositionCenter()));
}

TEST_F(MapCellTest, TheFourTexts) {
    MapCell* road = record(4, 2);
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->toString(), "Road_10(4,2)");
    EXPECT_EQ(road->toStringMinimal(), "Road_10(4,2):Road[0]");
    // "Unknown" counts as no name in the minimal text, which then starts with the coordinates; the
    // debug text still prints it. Coordinates are row first in these texts.
    road->set_name("Unknown");
    EXPECT_EQ(road->toStringMinimal(), "(4,2):Road[0]");
    EXPECT_EQ(road->toStringDebug(), "Unknown(4,2):Road[0] accessible=True isFree()=True attackRange: 0_0");
    MapCell* roma = record(7, 4);
    EXPECT_EQ(roma->toStringDebug(),
              "Roma(7,4):Strategic[1] accessible=True isFree()=True attackRange: 0_0 ownerPlayer=ROMAN");
    EXPECT_EQ(record(4, 9)->toStringDebug(),
              "GenericNotAccessible_32(4,9):GenericNotAccessible[0] accessible=False isFree()=False attackRange: 0_0");

    // The manifest has a line for each value worth showing, under the cell's name. A used-up
    // resource still appears with its default, as in "Food= 0 (5)", while 3 of 3 gives "Food= +3"
    // and a resource with neither amount nor default gives no line.
    struct Case {
        int attack, rangeQ, defend, move, food, food_default, mineral, mineral_default, money;
        bool accessible;
        String manifest;
    } cases[] = {
        {-2, 0, 0, 0, 0, 0, 0, 0, 0, true, "C\nattackPoints= -2\n"},
        {0, 8, 1, -1, 0, 0, 0, 0, 0, true, "C\nattackRange= +2\ndefendPoints= +1\nmovePoints= -1\n"},
        {0, 0, 0, 0, 0, 5, 0, 4, 0, true, "C\nFood= 0 (5)\nMineral= 0 (4)\n"},
        {0, 0, 0, 0, 3, 3, 0, 0, 7, false, "C\nisAccessible=False\nMoney= +7\nFood= +3\n"},
    };
    for (const Case& c : cases) {
        MapCell cell;
        cell.set_name("C");
        cell.attackAddedPoints = c.attack;
        cell.attackRangeQAddedPoints = c.rangeQ;
        cell.defendAddedPoints = c.defend;
        cell.moveVelocityAddedPoints = c.move;
        cell.resource_Food = c.food;
        cell.resource_Food_default = c.food_default;
        cell.resource_Mineral = c.mineral;
        cell.resource_Mineral_default = c.mineral_default;
        cell.money = c.money;
        cell.isAccessible_ = c.accessible;
        // Needed before the manifest, because it derives the shown range from the squared one: 8
        // gives the "+2" of the second case.
        cell.get_state();
        EXPECT_EQ(cell.toStringManifest(), c.manifest);
    }
}

// ---- selection, progress and release ------------------------------------------------------------

TEST_F(MapCellTest, SelectingAnotherCellDeselectsTheFirst) {
    MapCell* camp = building("Camp_Map");
    MapCell* granary = building("Granary_Map");
    ASSERT_TRUE(camp && granary);
    watch(camp);
    watch(granary);
    session()->map = Variant(map);
    gv->VIDEO_AUTOZOOM = false;
    camp->_selectMapCell(Variant(1.0));
    EXPECT_EQ(map->userSelectedMapCell.get(), camp);
    ASSERT_NE(camp->node_selection.get(), nullptr);
    EXPECT_TRUE(camp->node_selection.get()->get("visible").to_bool());
    // Selecting the same cell twice raises the select event twice. On a change of cell, the old
    // one's deselect comes before the new one's select, as the recorded order shows.
    camp->_selectMapCell(Variant(1.0));  // again: no deselection
    granary->_selectMapCell(Variant(1.0));
    EXPECT_EQ(events->seen, (std::vector<String>{"select Camp_Map", "select Camp_Map", "deselect Camp_Map",
                                                 "select Granary_Map"}));
    EXPECT_EQ(map->userSelectedMapCell.get(), granary);
    EXPECT_FALSE(camp->node_selection.get()->get("visible").to_bool());
    testing::internal::CaptureStdout();
    map->deselectAllUserSelected();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(map->userSelectedMapCell.get(), nullptr);
    EXPECT_EQ(events->seen.back(), "deselect Granary_Map");
}

TEST_F(MapCellTest, ProgressBarRunsAndACellWithoutOneStillReleasesItsWaiter) {
    MapCell* camp = building("Camp_Map");
    ASSERT_NE(camp, nullptr);
    watch(camp);
    // The cell scene's bar counts game-time steps (10 s each without a session setting) up
    // to the cell's production.
    Node* bar = camp->node_bar.get();
    ASSERT_NE(bar, nullptr);
    gv->GAME_PAUSE = false;
    // Two steps of 10 seconds make 20 seconds. At 60 frames a second, 19 seconds are too few for
    // the end to be raised and 2 more carry the bar past it.
    camp->resource_Production = 2;
    camp->activateProgressBar();
    EXPECT_TRUE(camp->disabled);
    EXPECT_TRUE(bar->call("isRunningMonitor").to_bool());
    EXPECT_EQ(bar->get("attributeMaxValue"), Variant(2.0));
    // Disabled while it produces: look-ups by cell pass it over.
    EXPECT_EQ(map->get_mapCellBuilding_fromMapCoord(Vector2(2, 3)), nullptr);
    testing::internal::CaptureStdout();
    tree()->step_frames(60 * 19);
    EXPECT_TRUE(events->seen.empty());
    tree()->step_frames(60 * 2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(events->seen, (std::vector<String>{"finished Camp_Map"}));
    EXPECT_FALSE(camp->disabled);
    EXPECT_FALSE(bar->call("isRunningMonitor").to_bool());
    EXPECT_EQ(map->get_mapCellBuilding_fromMapCoord(Vector2(2, 3)), camp);
    tree()->step_frames(60);
    EXPECT_EQ(events->seen.size(), 1u);  // the full bar, stopped, raises nothing more

    // Without a bar the end is reported on the next idle frame, after the caller began to wait.
    bar->free();
    camp->_ready();
    ASSERT_EQ(camp->node_bar.get(), nullptr);
    events->seen.clear();
    // Nothing is raised during the call itself. An immediate event would be over before a caller
    // could start waiting for it, and that caller would then wait for ever.
    camp->activateProgressBar();
    EXPECT_TRUE(events->seen.empty());
    EXPECT_FALSE(camp->disabled);
    tree()->step_frames(1);
    EXPECT_EQ(events->seen, (std::vector<String>{"finished Camp_Map"}));
}

TEST_F(MapCellTest, ABodyEnteringTheCellGetsItsTouch) {
    MapCell* camp = building("Camp_Map");
    ASSERT_NE(camp, nullptr);
    auto* body = new ToucherDouble();
    auto* shape = new mx::CollisionShape2D();
    // Extents are half sizes, so the body is 12 by 12 pixels.
    shape->set("shape", Dictionary{{"type", "RectangleShape2D"}, {"extents", Vector2(6, 6)}});
    body->add_child(shape);
    body->set_position(centre(10, 8));
    scene->add_child(body);
    // Contacts are found while frames are stepped, so each placing of the body is followed by a
    // few of them. This first place is far from the camp and must give no touch.
    tree()->step_frames(2);
    EXPECT_TRUE(body->touched.empty());
    // The centre becomes (160, 244) and the body covers y from 238 to 250, which is still within
    // the cell's lower edge at 256. The place reported is the cell's corner, not the body's
    // position.
    body->set_position(centre(2, 3) + Vector2(0, 20));  // below the camp's wall, inside its cell
    tree()->step_frames(2);
    ASSERT_EQ(body->touched.size(), 1u);
    EXPECT_EQ(body->touched[0].first, "Camp_Map");
    EXPECT_EQ(body->touched[0].second, camp->get_position());
}

TEST_F(MapCellTest, DeathInformsListenersAndReleaseWaitsTenSeconds) {
    MapCell* camp = building("Camp_Map");
    MapCell* roma = record(7, 4);
    ASSERT_TRUE(camp && roma);
    map->setUserSelectedMapCell(camp);
    testing::internal::CaptureStdout();
    // die() informs the session at once and takes the cell out of both look-ups, the one by row
    // and column and the one by x and y.
    roma->die();
    EXPECT_FALSE(roma->isAliveUnit());
    EXPECT_EQ(session()->informed, (std::vector<String>{"Roma"}));
    // A dead cell leaves the cell array: no look-up returns it.
    EXPECT_EQ(map->getMapCellRecord(7, 4), nullptr);
    EXPECT_EQ(map->get_mapCell_fromMapCoord(Vector2(4, 7)), nullptr);

    // Tells whether the cell still exists without keeping it alive. Once the frames below have
    // run, camp points to a freed node and must not be used.
    mx::WeakRef<MapCell> ref(camp);
    // Takes the cell out of play at once, by disabling and hiding it and switching off its
    // collision shape, but leaves the node under its parent until the delay is over.
    camp->mem_free();
    EXPECT_TRUE(camp->disabled);
    EXPECT_FALSE(camp->is_visible());
    EXPECT_TRUE(camp->get_node("StaticBody2D/CollisionPolygon2D")->get("disabled").to_bool());
    EXPECT_EQ(camp->get_parent(), buildings());
    EXPECT_EQ(map->getMapCellFromName("Camp_Map"), camp);  // still alive, only disabled
    EXPECT_EQ(map->get_mapCellBuilding_fromMapCoord(Vector2(2, 3)), nullptr);
    // 540 frames are 9 seconds, so the cell must still exist. The next 63 bring the total to 603,
    // just past the 600 frames of the ten-second wait.
    tree()->step_frames(9 * 60);
    EXPECT_TRUE(ref.get());
    tree()->step_frames(61 + 2);
    String out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ref.get());
    EXPECT_EQ(map->getMapCellBuildings().size(), 1);
    EXPECT_NE(out.find("MapCell:mem_free() released Camp_Map"), String::npos) << out;
}
