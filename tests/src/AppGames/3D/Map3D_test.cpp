// The 3D map in a small 3D scene bound by global_var: its ready step, the cell rules on the
// grid (validity without z, every cell reachable, the adjacent cell in the start's layer),
// paths only through a navigation child, the ground-plane directions, the tile-free access
// answers, the look-ups on 3D cells and distances, the background sizing, the selection,
// and the state round trip that keeps the origin's z and the cells.
#include "src/AppGames/3D/Map3D.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/TextureRect.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/AppGames/Map.h"
#include "src/global_var.h"
#include "tests/support/AddNode.h"
#include "tests/support/TestEnv.h"

using namespace mx;

// The game session's players and dead-actor listeners.
class Map3DSessionDouble : public Node {
    // The map cannot know this test-only type, so it reaches the two lists through the names bound
    // in _bind. Renaming a bound string would cut that link although the code still compiled.
    MX_CLASS(Map3DSessionDouble, Node)
public:
    // The map's ready step enters the map here, which is why a session must be in the tree before
    // the map is added.
    Array spriteDeadListeners;
    // Empty until the map's build() copies the children of the Players node into it; with Red and
    // Blue that gives two entries.
    Array players;
};
MX_REGISTER_CLASS(Map3DSessionDouble)
void Map3DSessionDouble::_bind(ClassBinder<Map3DSessionDouble>& b) {
    b.property("spriteDeadListeners", &Map3DSessionDouble::spriteDeadListeners);
    b.property("players", &Map3DSessionDouble::players);
}

// A navigation node answering with its two end points.
class Map3DNavDouble : public Node {
    MX_CLASS(Map3DNavDouble, Node)
public:
    // The unnamed bool keeps the three-argument shape of the call and is ignored. Returning the
    // end points untouched lets a test see that findPath handed them over and passed the answer
    // back unchanged.
    Array get_simple_path(const Variant& from, const Variant& to, bool) { return Array{from, to}; }
};
MX_REGISTER_CLASS(Map3DNavDouble)
void Map3DNavDouble::_bind(ClassBinder<Map3DNavDouble>& b) { b.method("get_simple_path", &Map3DNavDouble::get_simple_path); }

// An actor with terrain needs.
class Map3DNeedsDouble : public Node {
    MX_CLASS(Map3DNeedsDouble, Node)
public:
    // Zero counts as having no needs, the same as an actor without this property at all.
    int64_t placeNeeds = 0;
};
MX_REGISTER_CLASS(Map3DNeedsDouble)
void Map3DNeedsDouble::_bind(ClassBinder<Map3DNeedsDouble>& b) { b.property("placeNeeds", &Map3DNeedsDouble::placeNeeds); }

// A 3D actor, item or building with what the look-ups ask: alive, enabled, its name and
// bounds (a unit sphere round its position).
class Map3DActorDouble : public Node3D {
    MX_CLASS(Map3DActorDouble, Node3D)
public:
    // Not bound as a property, unlike disabled: a look-up can learn it only by calling
    // isAliveUnit().
    bool alive = true;
    bool disabled = false;
    bool isAliveUnit() const { return alive; }
    // The node name doubles as the actor name, so the name given to add() is the one that the name
    // look-ups must find.
    String getName() const { return get_name(); }
    // Measured from the global position with the limit included, so a point exactly 1 away is
    // still inside.
    bool is_inside_bounds(Vector3 p) const { return p.distance_to(get_global_translation()) <= 1; }
};
MX_REGISTER_CLASS(Map3DActorDouble)
void Map3DActorDouble::_bind(ClassBinder<Map3DActorDouble>& b) {
    b.property("disabled", &Map3DActorDouble::disabled);
    b.method("isAliveUnit", &Map3DActorDouble::isAliveUnit);
    b.method("getName", &Map3DActorDouble::getName);
    b.method("is_inside_bounds", &Map3DActorDouble::is_inside_bounds);
}

namespace {

// Builds a fresh scene for every test: a global_var under the root, then Scene/World with
// GameSession, Players (Red, Blue) and a Map holder, and last the map loaded from its scene file.
// Tests reach the map directly through map_, or by name through call() and get().
class Map3DTest : public testing::Test {
protected:
    // The order matters: global_var, the session and the players have to be in the tree before the
    // map, because adding the map runs its ready step, which binds it to global_var and signs it
    // up with the session.
    void SetUp() override {
        tree_ = std::make_unique<SceneTree>();
        gv_ = new global_var();
        gv_->set_name("global_var");
        tree_->get_root()->add_child(gv_);
        scene_ = add<Node>(tree_->get_root(), "Scene");
        Node* world = add<Node3D>(scene_, "World");
        session_ = add<Map3DSessionDouble>(world, "GameSession");
        players_ = add<Node>(world, "Players");
        add<Node>(players_, "Red");
        add<Node>(players_, "Blue");
        holder_ = add<Node3D>(world, "Map");
        // Capture starts before the map is made and ends after it enters the tree, so ready_line_
        // holds what the ready step prints.
        testing::internal::CaptureStdout();
        map_ = make_map();
        holder_->add_child(map_);
        ready_line_ = testing::internal::GetCapturedStdout();
    }
    // Dropping the tree ends the life of the nodes in it; the raw pointers in the fixture must not
    // be used after this.
    void TearDown() override { tree_.reset(); }
    template <class T>
    static T* add(Node* parent, const char* name) { return test::add_node<T>(parent, name); }
    // Returns a map that is not in the tree yet, so its ready step has not run. A caller can set
    // fields or add children first and then add it to holder_. EXPECT is used because ASSERT works
    // only in functions returning void.
    static Map3D* make_map() {
        auto packed = ResourceLoader::load_as<PackedScene>("src/AppGames/3D/Map3D");
        EXPECT_TRUE(packed);
        auto* m = dynamic_cast<Map3D*>(packed ? packed->instance() : nullptr);
        EXPECT_TRUE(m);
        return m;
    }

    // Owns the scene; the raw pointers below merely point into it.
    std::unique_ptr<SceneTree> tree_;
    global_var* gv_ = nullptr;
    Node *scene_ = nullptr, *players_ = nullptr;
    Node3D* holder_ = nullptr;
    Map3DSessionDouble* session_ = nullptr;
    Map3D* map_ = nullptr;
    String ready_line_;
};

TEST_F(Map3DTest, ReadyBindsItAsTheCurrentMap) {
    // Compares the first printed line alone, so further output from the ready step does not
    // matter. Without a newline, find gives npos and the whole text is compared.
    EXPECT_EQ(ready_line_.substr(0, ready_line_.find('\n')),
              "Map\\TileMap:Map:_ready() cell_quadrant_size=16 map_size=(16, 16) cell_size=(2, 1, 2)");
    EXPECT_EQ(gv_->map.get(), map_);
    EXPECT_EQ(map_->cell_quadrant_size, 16);
    // Half of the cell size (2, 1, 2), the offset from a cell's corner to its middle.
    EXPECT_EQ(map_->_half_cell_size, Vector3(1, 0.5, 1));
    EXPECT_EQ(map_->min_distQ_poi, 8);
    EXPECT_EQ(map_->min_dist_poi_px, 5);
    EXPECT_EQ(map_->data_dict["type"], Variant("Map"));
    EXPECT_EQ(map_->data_dict["filename"], Variant("src/AppGames/3D/Map3D"));
    EXPECT_TRUE(session_->spriteDeadListeners.has(Variant(map_)));
    // A map with no navigation set up has a null AI_Astar, not an empty object.
    EXPECT_TRUE(map_->AI_Astar.is_nil());
    EXPECT_TRUE(map_->editor_cell_type_array.empty());
    // Its build only lists the players.
    testing::internal::CaptureStdout();
    map_->build();
    // rfind with position 0 can match only at the start, making this a prefix test; the build time
    // after the prefix varies from run to run.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Map\\TileMap:Map:time_build_ms:", 0), 0u);
    EXPECT_TRUE(map_->inited);
    ASSERT_EQ(session_->players.size(), 2);
    EXPECT_EQ(session_->players[1].to_object(), players_->get_node("Blue"));
}

TEST_F(Map3DTest, CellRulesIgnoreZAndEveryCellIsReachable) {
    struct Case { Vector3 pos; bool valid; };
    // Cells are 2 x 1 x 2: the column is x / 2, the row the vertical index.
    for (Case c : {Case{Vector3(5, 0.5, 0), true}, Case{Vector3(5, 0.5, 900), true}, Case{Vector3(5, 0.5, -900), true},
                   Case{Vector3(31.9, 15.5, 3), true}, Case{Vector3(32, 0, 0), false}, Case{Vector3(-0.1, 0, 0), false},
                   Case{Vector3(5, 16, 0), false}, Case{Vector3(5, -0.5, 0), false}}) {
        // Coordinates are floored, not truncated: 31.9 / 2 gives column 15, the last of 16, while
        // 32 gives 16 and is out. -0.1 gives -1 and is out too, where truncation would have let it
        // in as 0.
        EXPECT_EQ(map_->isValidMapPos(c.pos), c.valid) << str(Variant(c.pos));
        EXPECT_TRUE(map_->is_reachableMapPos(c.pos)) << str(Variant(c.pos));
    }
    // Reachability does not look at the bounds, so even a negative index or one far past the 16
    // cells passes.
    EXPECT_TRUE(map_->is_reachable(-5, 999));
    // With this flag the grid also extends to the negative side, down to index -16: x = -32 is
    // column -16 and valid, while -32.1 floors to -17 and is not.
    map_->map_size_useAlsoNegative = true;
    EXPECT_TRUE(map_->isValidMapPos(Vector3(-32, -16, 0)));
    EXPECT_FALSE(map_->isValidMapPos(Vector3(-32.1, 0, 0)));
    // Adjacent: a squared cell distance of at most 2 on (row, column), z aside.
    EXPECT_TRUE(map_->isAdiacentMapPos(Vector3(1, 0, 0), Vector3(3, 1, 40)));
    // Columns 0 and 2 are 4 apart when squared, over the limit. The pair before it differs by one
    // row and one column, 1 + 1 = 2, and just passes although z differs by 40.
    EXPECT_FALSE(map_->isAdiacentMapPos(Vector3(1, 0, 0), Vector3(5, 0, 0)));
    // Each axis uses its own cell size: 5 / 2 floors to 2 and 3.5 / 1 to 3.
    EXPECT_EQ(map_->pixel2tileRelativeCoord(5, 3.5), Vector2(2, 3));
    // Unlike adjacency, the world distance counts z: the root of 4 + 9 + 36 is 7.
    EXPECT_EQ(map_->getDistanceWorld(Vector3(0, 0, 0), Vector3(2, 3, 6)), 7);
}

TEST_F(Map3DTest, AdjacentCellStaysInTheStartLayer) {
    const Vector3 near(7, 2.5, 7);  // cell (3, 2, 3)
    // The null second argument means no preferred direction; the last one is the search radius in
    // cells.
    Variant p = map_->findAdjacentMapPos(near, Variant(), nullptr, 1);
    ASSERT_EQ(p.get_type(), Variant::VECTOR3);
    // The result is a world position, so it is turned back into a cell to check its layer.
    Vector3 cell = map_->world_to_map(p.to_vector3());
    EXPECT_EQ(cell.z, 3);
    // The first cell of the search within the radius (column 2, row 2), at its middle.
    EXPECT_EQ(p.to_vector3(), Vector3(2 * 2 + 1, 2 + 0.5, 3 * 2 + 1));
    // Toward a direction: the candidate nearest its cell, in the same layer.
    Variant toward = map_->findAdjacentMapPos(near, Vector3(30, 2.5, 100), nullptr, 1);
    ASSERT_EQ(toward.get_type(), Variant::VECTOR3);
    // The target lies in cell (15, 2, 50). One column to the right is the neighbour closest to it,
    // and the far z of 50 does not pull the answer out of layer 3.
    EXPECT_EQ(map_->world_to_map(toward.to_vector3()), Vector3(4, 2, 3));
    // Nothing valid around a one-cell map.
    map_->map_size = Vector2(1, 1);
    // The start is in cell (0, 0, 0), the one valid cell left. Null here means the start is not
    // offered as its own neighbour.
    EXPECT_TRUE(map_->findAdjacentMapPos(Vector3(1, 0.5, 1), Variant(), nullptr, 1).is_nil());
    // A null start is accepted and answered with null.
    EXPECT_TRUE(map_->findAdjacentMapPos(Variant(), Variant(), nullptr, 1).is_nil());
}

TEST_F(Map3DTest, PathsOnlyThroughANavigationChild) {
    // map_ has no navigation child, so the answer is null whichever value the units flag has.
    for (bool units : {false, true}) EXPECT_TRUE(map_->findPath(Vector3(1, 0, 1), Vector3(9, 0, 9), units).is_nil());
    Map3D* other = make_map();
    // Added before the map enters the tree, so the child is already present when the map's ready
    // step runs.
    add<Map3DNavDouble>(other, "Navigation2D");
    holder_->add_child(other);
    Variant path = other->findPath(Vector3(1, 0, 1), Vector3(9, 0, 9), true);
    ASSERT_TRUE(path.is_array());
    EXPECT_EQ(path.to_array()[1], Variant(Vector3(9, 0, 9)));
}

TEST_F(Map3DTest, DirectionsOnTheGroundPlane) {
    struct Name { Vector3 v; const char* name; };
    // Names are matched exactly against the direction constants, without normalizing: (0.5, 0,
    // -0.5) is NE, but (1, 0, -1), which points the same way, gives an empty string. Vertical
    // vectors have no name.
    for (Name c : {Name{Vector3(0, 0, -1), "N"}, Name{Vector3(0.5, 0, -0.5), "NE"}, Name{Vector3(-0.5, 0, -0.5), "NO"},
                   Name{Vector3(0, 0, 1), "S"}, Name{Vector3(0.5, 0, 0.5), "SE"}, Name{Vector3(-0.5, 0, 0.5), "SO"},
                   Name{Vector3(1, 0, 0), "E"}, Name{Vector3(-1, 0, 0), "O"}, Name{Vector3(0, -1, 0), ""},
                   Name{Vector3(1, 0, -1), ""}})
        EXPECT_EQ(map_->getDirectionStr(c.v), c.name) << str(Variant(c.v));
    struct Match { Vector3 v, dir; };
    // This look-up picks the closest direction instead of an exact one, so (1, 0, -1) does give NE
    // and (0.1, 0, 5) gives S. A vector with no ground part, zero or purely vertical, ends up as
    // DIR_O, so callers cannot tell it from a true west.
    for (Match c : {Match{Vector3(1, 0, -1), Map3D::DIR_NE}, Match{Vector3(0, 0, 0), Map3D::DIR_O},
                    Match{Vector3(0.1, 0, 5), Map3D::DIR_S}, Match{Vector3(-3, 0, 2.9), Map3D::DIR_SO},
                    Match{Vector3(0, -1, 0), Map3D::DIR_O}})
        EXPECT_EQ(map_->getDirection9DirMatched(c.v), c.dir) << str(Variant(c.v));
    // A zero vector has no direction; on either side the angle is 0 rather than NaN.
    EXPECT_EQ(map_->getAngleBetweenDirections(Vector3(), Vector3(1, 0, 0)), 0);
    EXPECT_EQ(map_->getAngleBetweenDirections(Vector3(1, 0, 0), Vector3()), 0);
    EXPECT_EQ(map_->getAngleBetweenDirections(Vector3(2, 0, 0), Vector3(1, 0, 0)), 0);
    EXPECT_NEAR(map_->getAngleBetweenDirections(Vector3(1, 0, 0), Vector3(0, 0, 3)), 90, 1e-9);
    EXPECT_NEAR(map_->getAngleBetweenDirections(Vector3(1, 0, 0), Vector3(-1, 0, 0)), 180, 1e-9);
    // Facing opposite does not need a full 180 degrees: N and SE are 135 apart and count, N and E
    // are 90 apart and do not.
    EXPECT_TRUE(map_->getDirectionFacingOpposite(Map3D::DIR_N, Map3D::DIR_SE));
    EXPECT_FALSE(map_->getDirectionFacingOpposite(Map3D::DIR_N, Map3D::DIR_E));
}

// The operations the 3D map shares with the 2D one answer by name as there.
TEST_F(Map3DTest, SharedCellAndCompassOperationsByName) {
    map_->min_distQ_poi = 8;
    map_->cells_resource_consumer_Food = Array{Vector2(1, 1), Vector2(9, 9), Vector2(3, 3)};
    map_->cells_pointOfInterest_City = Array{Vector2(2, 2)};
    map_->mapCellweights = Array{Array{1.5, 2.5}, Array{7}};
    struct Case {
        const char* method;
        Array args;
        Variant want;
    };
    // Worked values: distanceQ is squared, 3 * 3 + 4 * 4 = 25. getLinearPath takes row before
    // column but returns (column, row) points, and a row of 0.5 or 1.5 falls to the lower one.
    // Isometric is (x - y, (x + y) / 2), so (3, 1) gives (2, 2). Mask 5 is 4 + 1, hence two names,
    // each with a trailing comma. Degrees run clockwise from north, yet the signed angle for a
    // clockwise turn is negative.
    const Case cases[] = {
        {"distanceQ", {2, 3, 5, 7}, 25},
        {"getCellWeight", {1, 0}, 2.5},  // [column][row]
        {"getCellWeight", {0, 1}, 7},
        {"getCellWeight", {1, 1}, 4.0},  // no weight there: the default
        {"getCellWeight", {-1, 0}, 4.0},
        {"getLinearPath", {0, 0, 2, 4}, Array{Vector2(0, 0), Vector2(1, 0), Vector2(2, 1), Vector2(3, 1), Vector2(4, 2)}},
        {"getLinearPath", {3, 3, 3, 3}, Variant()},
        {"cartesian_to_isometric", {Vector2(3, 1)}, Vector2(2, 2)},
        {"isometric_to_cartesian", {Vector2(2, 2)}, Vector2(3, 1)},
        {"is_outside_map_bounds", {Vector2(16, 0)}, true},
        {"is_outside_map_bounds", {Vector2(15, 15)}, false},
        {"cellTypeMaskToString", {5}, "WaterDeep,Grass,"},
        {"getDirectionDegree", {Vector2(1, 0)}, 90},
        {"getDirectionDegree", {Vector2(-1, -1)}, 315},
        {"getAngleBetweenDirections_signed", {Vector2(0, -1), Vector2(1, 0)}, -90},
        {"getDirectionStr", {Vector3(0.5, 0, 0.5)}, "SE"},
    };
    // callv goes through the bound names, so an operation that exists in C++ but is not bound
    // fails here.
    for (const Case& c : cases) EXPECT_EQ(map_->callv(c.method, c.args), c.want) << c.method << str(Variant(c.args));
    EXPECT_NEAR(map_->call("getDirectionRad", Vector2(0, 1)).to_real(), 3.14159265, 1e-6);
    EXPECT_EQ(map_->get("DIRECTION_ARRAY").to_array()[8], Variant("NO"));
    EXPECT_EQ(map_->get("DIRECTION_DEGREE_ARRAY").to_array()[0], Variant(-1));
    // A new building clears the city and consumer cells within the point-of-interest distance.
    map_->call("removeNearResourceConsumers", Vector2(2, 2));
    // From (2, 2), the cells (1, 1) and (3, 3) are at squared distance 2, within min_distQ_poi =
    // 8, and go; (9, 9) is at 98 and stays. The limit is compared squared, so 8 means a radius of
    // about 2.8 cells.
    EXPECT_EQ(map_->cells_resource_consumer_Food, (Array{Vector2(9, 9)}));
    EXPECT_TRUE(map_->cells_pointOfInterest_City.empty());
    EXPECT_EQ(map_->toStringDebug(), "Map:build 16x16 obstacles=0");
}

// Settings, fields and constants carry the 2D map's names and defaults.
TEST_F(Map3DTest, SettingsFieldsAndConstantsByNameAsOnTheFlatMap) {
    testing::internal::CaptureStdout();
    // A live 2D map supplies the expected values, so a default changed in one class must be
    // changed in the other as well.
    Map* flat = add<Map>(scene_, "Flat");
    testing::internal::GetCapturedStdout();
    for (const char* name :
         {"DEBUG", "map_cell_size_km", "map_size", "force_map_size", "force_background_size", "map_size_useAlsoNegative",
          "draw_map_grid", "draw_map_coords", "draw_map_useCameraRef", "movement_diagonals", "buildingCity_autocreate",
          "building_City_Class", "building_Default_Class", "rangeDistMapCellResource", "buildingCity_Dataset_File",
          "draw_fogOfWar", "UNKNOWN", "obstacles", "obstaclesDynamic", "collisionsToDrawDebugMode", "mapCellweights",
          "mapCellweights_Default", "AI_Astar_local_engines", "userSelectedUnit", "userSelectedPos", "min_distQ_poi",
          "buildingCity_used_names", "cell_type_blank", "cell_type_editor_resource_Production",
          "cells_pointOfInterest_City", "tmp_update_pointOfInterest_Mountain", "DIRECTION_UNKNOWN", "DIRECTION_NO",
          "DISTANCEQ_ADJACENTMAPTILES", "DIRECTION_ARRAY", "DIRECTION_DEGREE_ARRAY"})
        EXPECT_EQ(map_->get(name), flat->get(name)) << name;
    struct Value { const char* name; Variant want; };
    // Fixed values catch what the comparison above cannot: a default that changed in both maps at
    // once. The DIR_ constants are listed here alone because on this map they are Vector3 on the
    // ground plane.
    for (Value c : {Value{"UNKNOWN", "Unknown"}, Value{"DIRECTION_SO", "SO"}, Value{"DISTANCEQ_ADJACENTMAPTILES", 2},
                    Value{"mapCellweights_Default", 4.0}, Value{"cell_type_terrain_Grass", -1},
                    Value{"DIR_NE", Vector3(0.5, 0, -0.5)}, Value{"DIR_O", Vector3(-1, 0, 0)},
                    Value{"cell_quadrant_size", 16}})
        EXPECT_EQ(map_->get(c.name), c.want) << c.name;
    EXPECT_FALSE(map_->has_property("DIR_N_ISO"));  // no isometric mode
}

TEST_F(Map3DTest, AccessAndNeedsWithoutATileSet) {
    auto* needy = add<Map3DNeedsDouble>(scene_, "Needy");
    needy->placeNeeds = 4;
    Node* plain = add<Node>(scene_, "Plain");
    // The cast gives the list a single element type, Node*, which the loop needs to deduce it.
    for (Node* actor : {static_cast<Node*>(needy), plain}) {
        EXPECT_TRUE(map_->isAccessibleForSprite(Vector3(1, 0, 1), actor));
        EXPECT_TRUE(map_->isNeededBySprite(Vector3(1, 0, 1), actor));
        EXPECT_TRUE(map_->isNeededBySprite_CellTypeName("Grass", actor));
        for (int type : {-1, 0, 7}) EXPECT_TRUE(map_->isAccessibleForSprite_CellType(type, actor));
    }
    // Only an actor with needs is told that a cell kind does not serve it.
    EXPECT_FALSE(map_->isNeededBySprite_CellType(3, needy));
    EXPECT_TRUE(map_->isNeededBySprite_CellType(3, plain));
    needy->placeNeeds = 0;
    // With its needs set to zero the same actor now gets the answer that the plain node got.
    EXPECT_TRUE(map_->isNeededBySprite_CellType(3, needy));
}

TEST_F(Map3DTest, SelectionPrefersTheActorAndForgetsTheDead) {
    auto* unit = add<Node3D>(scene_, "Unit");
    unit->set_translation(Vector3(4, 1, 6));
    auto* item = add<Node3D>(scene_, "Item");
    item->set_translation(Vector3(8, 0, 8));
    map_->setUserSelectedPos(Vector3(1, 1, 1));
    // With neither a unit nor an object selected, the clicked position is the answer.
    EXPECT_EQ(map_->getSelectionPos(), Variant(Vector3(1, 1, 1)));
    map_->setUserSelectedObject(item);
    // The selected object now outranks the position, and the unit set next outranks both.
    EXPECT_EQ(map_->getSelectionPos(), Variant(Vector3(8, 0, 8)));
    map_->setUserSelectedUnit(unit);
    EXPECT_EQ(map_->getSelectionPos(), Variant(Vector3(4, 1, 6)));
    testing::internal::CaptureStdout();
    map_->spriteIsDead(unit);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Map:spriteIsDead():Unit map.userSelectedUnit cleaning\n");
    // The death of the unit clears just the unit, so the answer falls back to the item still
    // selected.
    EXPECT_EQ(map_->getSelectionPos(), Variant(Vector3(8, 0, 8)));
    testing::internal::CaptureStdout();
    map_->deselectAllUserSelected();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(map_->getSelectionPos(), Variant(Vector3(8, 0, 8)));  // the item stays selected
    map_->spriteIsDead(item);
    // Null, not (1, 1, 1): by now the position chosen at the start is gone too.
    EXPECT_TRUE(map_->getSelectionPos().is_nil());
}

TEST_F(Map3DTest, StateRoundTripKeepsZAndTheCells) {
    map_->set_translation(Vector3(3, 4, 5));
    // Two layers with different items, so a restore that mixed up the vertical index or the item
    // would show.
    map_->set_cell_item(1, 0, 2, 0);
    map_->set_cell_item(1, 1, 2, 1);
    // A shallow copy, so that the saved entries stay apart from the dictionary the map hands out.
    Dictionary s = map_->get_state().duplicate(false);
    EXPECT_EQ(s["pos_x"].to_real(), 3);
    EXPECT_EQ(s["pos_y"].to_real(), 4);
    EXPECT_FALSE(s.has("pos_z"));
    // Moves the map away from the saved place on all three axes. As the state has no pos_z,
    // set_state must bring back x and y, 3 and 4, and leave z at -7.
    map_->set_translation(Vector3(0, 0, -7));
    // Put in after the state was taken, so set_state has to clear it again.
    map_->cells_pointOfInterest_Grass.push_back(Vector2(1, 1));
    testing::internal::CaptureStdout();
    map_->set_state(s);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(map_->getPosition(), Vector3(3, 4, -7));
    EXPECT_EQ(map_->get_cell_item(1, 0, 2), 0);
    EXPECT_EQ(map_->get_cell_item(1, 1, 2), 1);
    // Exactly two: the restored cells replace the ones still in the grid and are not added to
    // them.
    EXPECT_EQ(map_->get_cell_count(), 2);
    EXPECT_TRUE(map_->cells_pointOfInterest_Grass.empty());
    EXPECT_TRUE(map_->inited);
    // reset itself empties the grid.
    map_->reset();
    EXPECT_EQ(map_->get_cell_count(), 0);
    EXPECT_FALSE(map_->inited);
}

// ---- look-ups -------------------------------------------------------------------------------------

class Map3DLookupTest : public Map3DTest {
protected:
    // Adds the containers that the look-ups search. setTreeNodes() comes last so that global_var
    // can find them; the base fixture does not call it.
    void SetUp() override {
        Map3DTest::SetUp();
        Node* world = scene_->get_node("World");
        units_ = add<Node>(world, "Units");
        objects_ = add<Node>(world, "Objects");
        // Present but left empty, while no UnitsAnimals node is made: the container checks rely on
        // this difference.
        add<Node>(world, "UnitsCivils");
        buildings_ = add<Node>(map_, "MapBuildings");
        gv_->setTreeNodes();
    }
    // set_translation is local to the container. The positions in the tests are world positions
    // too, because the containers and the map stay at the origin.
    Map3DActorDouble* actor(Node* box, const char* name, Vector3 at) {
        auto* a = add<Map3DActorDouble>(box, name);
        a->set_translation(at);
        return a;
    }
    Node *units_ = nullptr, *objects_ = nullptr, *buildings_ = nullptr;
};

TEST_F(Map3DLookupTest, FindsByCellPointDistanceAndName) {
    // Cells are 2 x 1 x 2: (5, 0.5, 5) is cell (2, 0, 2).
    auto* a = actor(units_, "A", Vector3(3, 0.5, 3));
    // Dead and Off share B's cell and come before it, so a look-up that forgot either check would
    // return one of them instead of B.
    auto* dead = actor(units_, "Dead", Vector3(5, 0.5, 5));
    dead->alive = false;
    auto* off = actor(units_, "Off", Vector3(5, 0.5, 5));
    off->disabled = true;
    auto* b = actor(units_, "B", Vector3(5, 0.5, 5));
    // One layer above B, in cell (2, 1, 2); Deep is one cell further in z, at (2, 0, 3). Each
    // differs from B on one axis.
    auto* up = actor(units_, "Up", Vector3(5, 1.5, 5));
    auto* deep = actor(units_, "Deep", Vector3(5, 0.5, 7));
    auto* broken = actor(objects_, "Broken", Vector3(1, 0.5, 1));  // items are not asked whether alive
    broken->alive = false;
    actor(objects_, "Crate", Vector3(5, 0.5, 5))->disabled = true;
    auto* tower = actor(buildings_, "Tower", Vector3(9, 0.5, 9));
    Node3D* wall = add<Node3D>(buildings_, "Wall");  // a plain node: no bounds
    wall->set_translation(Vector3(11, 0.5, 11));

    struct Case {
        const char* what;
        // Wrapped in a function so that the look-up runs in the loop below, where a failure is
        // reported with its label.
        std::function<Node*()> call;
        Node* want;
    };
    // Distance look-ups return the first match in child order, not the nearest. Around (9, 0.5,
    // 12) with radius 3, Tower is 3 away and Wall about 2.2, yet Tower is the answer. B and Deep
    // are both 1 from (5, 0.5, 6), and B wins as the earlier child. Limits are included, so a
    // distance equal to the radius matches.
    const Case cases[] = {
        {"unit by cell skips the dead and the disabled", [&] { return map_->get_unit_fromMapCoord(Vector3(2, 0, 2)); }, b},
        {"unit by cell: the vertical index counts", [&] { return map_->get_unit_fromMapCoord(Vector3(2, 1, 2)); }, up},
        {"unit by cell: z counts", [&] { return map_->get_unit_fromMapCoord(Vector3(2, 0, 3)); }, deep},
        {"unit by cell: a part cell is none", [&] { return map_->get_unit_fromMapCoord(Vector3(2, 0, 2.5)); }, nullptr},
        {"unit by cell: outside the map", [&] { return map_->get_unit_fromMapCoord(Vector3(16, 0, 2)); }, nullptr},
        {"unit by distance", [&] { return map_->get_unit_fromMapDistancePoint(Vector3(5, 0.5, 6), 1); }, b},
        {"unit by distance: 3D", [&] { return map_->get_unit_fromMapDistancePoint(Vector3(5, 3.5, 5), 2); }, up},
        {"unit by bounds", [&] { return map_->get_unit_fromShapeBounds(Vector3(3, 0.5, 3.5)); }, a},
        {"unit by bounds: none", [&] { return map_->get_unit_fromShapeBounds(Vector3(30, 0, 30)); }, nullptr},
        {"item by cell: a dead one too", [&] { return map_->get_object_fromMapCoord(Vector3(0, 0, 0)); }, broken},
        {"item by cell: not a disabled one", [&] { return map_->get_object_fromMapCoord(Vector3(2, 0, 2)); }, nullptr},
        {"item by distance", [&] { return map_->get_object_fromMapDistancePoint(Vector3(1, 0.5, 2), 1); }, broken},
        {"item by bounds", [&] { return map_->get_object_fromShapeBounds(Vector3(1, 1, 1)); }, broken},
        {"building by cell", [&] { return map_->get_mapCellBuilding_fromMapCoord(Vector3(4, 0, 4)); }, tower},
        {"building by bounds", [&] { return map_->get_mapCellBuilding_fromShapeBounds(Vector3(9, 1, 9)); }, tower},
        {"building by bounds: a plain node is passed over",
         [&] { return map_->get_mapCellBuilding_fromShapeBounds(Vector3(11, 0.5, 11)); }, nullptr},
        {"building by distance: a plain node too",
         [&] { return map_->get_mapCellBuilding_fromMapDistancePoint(Vector3(11, 0.5, 11), 0); }, wall},
        {"unit by name", [&] { return map_->getSpriteFromName("A"); }, a},
        {"unit by name: not a dead one", [&] { return map_->getSpriteFromName("Dead"); }, nullptr},
        {"unit by name: null", [&] { return map_->getSpriteFromName(Variant()); }, nullptr},
        {"player by name", [&] { return map_->getPlayerFromName("Blue"); }, players_->get_node("Blue")},
        {"player by name: null", [&] { return map_->getPlayerFromName(Variant()); }, nullptr},
        {"item by name: not a dead one", [&] { return map_->getObjectFromName("Broken"); }, nullptr},
        {"building by name", [&] { return map_->getMapCellFromName("Tower"); }, tower},
        {"first unit near", [&] { return map_->checkIsThereUnitsNearPosition(Vector3(3, 0.5, 3), 0.5, 0); }, a},
        {"first unit near: none in the ring",
         [&] { return map_->checkIsThereUnitsNearPosition(Vector3(3, 0.5, 3), 0.5, 0.1); }, nullptr},
        {"first building near",
         [&] { return map_->checkIsThereMapCellBuildingsNearPosition(Vector3(9, 0.5, 12), 3, 0); }, tower},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.want) << c.what;

    // Near a position: inner <= d <= outer in 3D, disabled and dead ones too.
    EXPECT_EQ(map_->findUnitsNearPosition(Vector3(5, 0.5, 5), 0, 0), (Array{dead, off, b}));
    // Up is 1 away and Deep exactly 2, so both are in the ring. The three at the centre fall below
    // the inner 0.5, and A is about 2.8 away.
    EXPECT_EQ(map_->findUnitsNearPosition(Vector3(5, 0.5, 5), 2, 0.5), (Array{up, deep}));
    EXPECT_EQ(map_->findMapCellBuildingsNearPosition(Vector3(10, 0.5, 10), 2, 0), (Array{tower, wall}));
    EXPECT_TRUE(map_->findUnitsNearPosition(Vector3(50, 0, 50), 1, 0).empty());
    // The 3D cells of the units, in order.
    Array cells = map_->getUnitsMapPositionArray();
    // All six units are listed, the dead and the disabled among them; Up is the fifth, hence index
    // 4.
    ASSERT_EQ(cells.size(), 6);
    EXPECT_EQ(cells[0], Variant(Vector3(1, 0, 1)));
    EXPECT_EQ(cells[4], Variant(Vector3(2, 1, 2)));
    // The containers: an absent one is null, a present empty one an empty list.
    EXPECT_EQ(map_->getUnitsCivils(), Variant(Array()));
    EXPECT_TRUE(map_->getUnitsAnimals().is_nil());
    EXPECT_EQ(map_->getMapCellBuildings().size(), 2);
    EXPECT_EQ(map_->getPlayers().size(), 2);
}

TEST_F(Map3DLookupTest, ContainersTakeAndGiveBackWithoutFreeing) {
    // Starts under the scene node, so addUnit has to take it from its old parent first.
    auto* a = actor(scene_, "Walker", Vector3(1, 0, 1));
    map_->addUnit(a);
    EXPECT_EQ(a->get_parent(), units_);
    EXPECT_EQ(map_->get_unit_fromMapCoord(Vector3(0, 0, 0)), a);
    map_->removeUnit(a);
    // The node is detached but alive and now has no owner; it is reused below, and addObject puts
    // it back in the tree.
    EXPECT_EQ(a->get_parent(), nullptr);
    EXPECT_TRUE(map_->getUnits().empty());
    map_->removeObject(a);  // not there: nothing happens
    map_->addObject(a);
    EXPECT_EQ(map_->getObjects(), (Array{a}));
    // Made with plain new; addPlayer places it under Players, and from there the tree owns it.
    Node* green = new Node();
    green->set_name("Green");
    map_->addPlayer(green);
    EXPECT_EQ(map_->getPlayerFromName("Green"), green);

    const std::string dir = mx::test::make_temp_dir("map3d_cities");
    std::ofstream(dir + "/cities.txt") << "A\nB";
    map_->buildingCity_Dataset_File = dir + "/cities.txt";
    // The names come in random order, so a set compares them. Two different names from two calls
    // also show that a used name is not drawn again.
    std::set<String> got{map_->getMapCellCityRndName(), map_->getMapCellCityRndName()};
    EXPECT_EQ(got, (std::set<String>{"A", "B"}));
    testing::internal::CaptureStdout();
    // With both names used up the answer is an empty string, not a repeat.
    EXPECT_EQ(map_->getMapCellCityRndName(), "");
    testing::internal::GetCapturedStdout();
    map_->reset();
    // After a reset no name counts as used, so the whole list is available again.
    EXPECT_TRUE(map_->buildingCity_used_names.empty());
}

// ---- background -------------------------------------------------------------------------------------

TEST_F(Map3DTest, BackgroundSizesTheMapInWholeCells) {
    auto* bg = add<TextureRect>(holder_, "Background");
    bg->set("rect_scale", Vector2(2, 1));
    auto* rect = add<ColorRect>(holder_, "BackColorRect");
    // Called after both nodes are added, so that global_var can find the background the map is
    // about to size from.
    gv_->setTreeNodes();
    testing::internal::CaptureStdout();
    // 33 x 20 pixels scaled to 66 x 20: 33 cells 2 wide by 20 cells 1 high.
    map_->setBackground(Variant(std::static_pointer_cast<Object>(ui_kit::solid_texture(33, 20, Color(1, 0, 0)))));
    String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(map_->map_size, Vector2(33, 20));
    EXPECT_EQ(map_->cell_quadrant_size, 33);
    EXPECT_EQ(bg->get("rect_size"), Variant(Vector2(66, 20)));
    EXPECT_EQ(rect->get("rect_size"), Variant(Vector2(66, 20)));
    // The plain colour rectangle is resized along with the background but hidden once a texture is
    // in use.
    EXPECT_FALSE(rect->get("visible").to_bool());
    EXPECT_NE(out.find("Map\\TileMap:Map:setBackground: set map_size=(33, 20) cell_quadrant_size=33"), String::npos) << out;
    // 65 / 2 floors to column 32 and 19.5 to row 19, the last cell of the new 33 x 20 grid; in the
    // old 16 x 16 one it was outside.
    EXPECT_TRUE(map_->isValidMapPos(Vector3(65, 19.5, 0)));

    // Above the largest side the size stays; without a texture nothing changes.
    testing::internal::CaptureStdout();
    // One pixel over the limit of 4096 on one side is enough to be refused.
    map_->setBackground(Variant(std::static_pointer_cast<Object>(ui_kit::solid_texture(4097, 1, Color(1, 0, 0)))));
    map_->setBackground(Variant());
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(map_->map_size, Vector2(33, 20));
    EXPECT_NE(out.find("refused, above 4096x4096"), String::npos) << out;
    EXPECT_NE(out.find("setBackground: no background node or texture"), String::npos) << out;

    // The ready step sizes from a visible background unless the map size is forced.
    bg->set("texture", Variant(std::static_pointer_cast<Object>(ui_kit::solid_texture(40, 6, Color(1, 0, 0)))));
    // Scaled by (2, 1), the 40 x 6 texture covers 80 x 6, which is 40 columns by 6 rows; the
    // forced map keeps its 16 x 16.
    for (bool forced : {false, true}) {
        Map3D* other = make_map();
        // Has to be set before add_child, since the ready step that reads it runs there.
        other->force_map_size = forced;
        testing::internal::CaptureStdout();
        holder_->add_child(other);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(other->map_size, forced ? Vector2(16, 16) : Vector2(40, 6)) << forced;
    }
}

}  // namespace
