// The 3D map in a small 3D scene bound by global_var: its ready step, the cell rules on the
// grid (validity without z, every cell reachable, the adjacent cell in the start's layer),
// paths only through a navigation child, the ground-plane directions, the tile-free access
// answers, the selection, and the state round trip that keeps the origin's z and the cells.
#include "src/AppGames/3D/Map3D.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"
#include "tests/support/AddNode.h"

using namespace mx;

// The game session's players and dead-actor listeners.
class Map3DSessionDouble : public Node {
    MX_CLASS(Map3DSessionDouble, Node)
public:
    Array spriteDeadListeners;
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
    Array get_simple_path(const Variant& from, const Variant& to, bool) { return Array{from, to}; }
};
MX_REGISTER_CLASS(Map3DNavDouble)
void Map3DNavDouble::_bind(ClassBinder<Map3DNavDouble>& b) { b.method("get_simple_path", &Map3DNavDouble::get_simple_path); }

// An actor with terrain needs.
class Map3DNeedsDouble : public Node {
    MX_CLASS(Map3DNeedsDouble, Node)
public:
    int64_t placeNeeds = 0;
};
MX_REGISTER_CLASS(Map3DNeedsDouble)
void Map3DNeedsDouble::_bind(ClassBinder<Map3DNeedsDouble>& b) { b.property("placeNeeds", &Map3DNeedsDouble::placeNeeds); }

namespace {

class Map3DTest : public testing::Test {
protected:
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
        testing::internal::CaptureStdout();
        map_ = make_map();
        holder_->add_child(map_);
        ready_line_ = testing::internal::GetCapturedStdout();
    }
    void TearDown() override { tree_.reset(); }
    template <class T>
    static T* add(Node* parent, const char* name) { return test::add_node<T>(parent, name); }
    static Map3D* make_map() {
        auto packed = ResourceLoader::load_as<PackedScene>("src/AppGames/3D/Map3D");
        EXPECT_TRUE(packed);
        auto* m = dynamic_cast<Map3D*>(packed ? packed->instance() : nullptr);
        EXPECT_TRUE(m);
        return m;
    }

    std::unique_ptr<SceneTree> tree_;
    global_var* gv_ = nullptr;
    Node *scene_ = nullptr, *players_ = nullptr;
    Node3D* holder_ = nullptr;
    Map3DSessionDouble* session_ = nullptr;
    Map3D* map_ = nullptr;
    String ready_line_;
};

TEST_F(Map3DTest, ReadyBindsItAsTheCurrentMap) {
    EXPECT_EQ(ready_line_.substr(0, ready_line_.find('\n')),
              "Map\\TileMap:Map:_ready() cell_quadrant_size=16 map_size=(16, 16) cell_size=(2, 1, 2)");
    EXPECT_EQ(gv_->map.get(), map_);
    EXPECT_EQ(map_->cell_quadrant_size, 16);
    EXPECT_EQ(map_->_half_cell_size, Vector3(1, 0.5, 1));
    EXPECT_EQ(map_->min_distQ_poi, 8);
    EXPECT_EQ(map_->min_dist_poi_px, 5);
    EXPECT_EQ(map_->data_dict["type"], Variant("Map"));
    EXPECT_EQ(map_->data_dict["filename"], Variant("src/AppGames/3D/Map3D"));
    EXPECT_TRUE(session_->spriteDeadListeners.has(Variant(map_)));
    EXPECT_TRUE(map_->AI_Astar.is_nil());
    EXPECT_TRUE(map_->editor_cell_type_array.empty());
    // Its build only lists the players.
    testing::internal::CaptureStdout();
    map_->build();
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
        EXPECT_EQ(map_->isValidMapPos(c.pos), c.valid) << str(Variant(c.pos));
        EXPECT_TRUE(map_->is_reachableMapPos(c.pos)) << str(Variant(c.pos));
    }
    EXPECT_TRUE(map_->is_reachable(-5, 999));
    map_->map_size_useAlsoNegative = true;
    EXPECT_TRUE(map_->isValidMapPos(Vector3(-32, -16, 0)));
    EXPECT_FALSE(map_->isValidMapPos(Vector3(-32.1, 0, 0)));
    // Adjacent: a squared cell distance of at most 2 on (row, column), z aside.
    EXPECT_TRUE(map_->isAdiacentMapPos(Vector3(1, 0, 0), Vector3(3, 1, 40)));
    EXPECT_FALSE(map_->isAdiacentMapPos(Vector3(1, 0, 0), Vector3(5, 0, 0)));
    EXPECT_EQ(map_->pixel2tileRelativeCoord(5, 3.5), Vector2(2, 3));
    EXPECT_EQ(map_->getDistanceWorld(Vector3(0, 0, 0), Vector3(2, 3, 6)), 7);
}

TEST_F(Map3DTest, AdjacentCellStaysInTheStartLayer) {
    const Vector3 near(7, 2.5, 7);  // cell (3, 2, 3)
    Variant p = map_->findAdjacentMapPos(near, Variant(), nullptr, 1);
    ASSERT_EQ(p.get_type(), Variant::VECTOR3);
    Vector3 cell = map_->world_to_map(p.to_vector3());
    EXPECT_EQ(cell.z, 3);
    // The first cell of the search within the radius (column 2, row 2), at its middle.
    EXPECT_EQ(p.to_vector3(), Vector3(2 * 2 + 1, 2 + 0.5, 3 * 2 + 1));
    // Toward a direction: the candidate nearest its cell, in the same layer.
    Variant toward = map_->findAdjacentMapPos(near, Vector3(30, 2.5, 100), nullptr, 1);
    ASSERT_EQ(toward.get_type(), Variant::VECTOR3);
    EXPECT_EQ(map_->world_to_map(toward.to_vector3()), Vector3(4, 2, 3));
    // Nothing valid around a one-cell map.
    map_->map_size = Vector2(1, 1);
    EXPECT_TRUE(map_->findAdjacentMapPos(Vector3(1, 0.5, 1), Variant(), nullptr, 1).is_nil());
    EXPECT_TRUE(map_->findAdjacentMapPos(Variant(), Variant(), nullptr, 1).is_nil());
}

TEST_F(Map3DTest, PathsOnlyThroughANavigationChild) {
    for (bool units : {false, true}) EXPECT_TRUE(map_->findPath(Vector3(1, 0, 1), Vector3(9, 0, 9), units).is_nil());
    Map3D* other = make_map();
    add<Map3DNavDouble>(other, "Navigation2D");
    holder_->add_child(other);
    Variant path = other->findPath(Vector3(1, 0, 1), Vector3(9, 0, 9), true);
    ASSERT_TRUE(path.is_array());
    EXPECT_EQ(path.to_array()[1], Variant(Vector3(9, 0, 9)));
}

TEST_F(Map3DTest, DirectionsOnTheGroundPlane) {
    struct Name { Vector3 v; const char* name; };
    for (Name c : {Name{Vector3(0, 0, -1), "N"}, Name{Vector3(0.5, 0, -0.5), "NE"}, Name{Vector3(-0.5, 0, -0.5), "NO"},
                   Name{Vector3(0, 0, 1), "S"}, Name{Vector3(0.5, 0, 0.5), "SE"}, Name{Vector3(-0.5, 0, 0.5), "SO"},
                   Name{Vector3(1, 0, 0), "E"}, Name{Vector3(-1, 0, 0), "O"}, Name{Vector3(0, -1, 0), ""},
                   Name{Vector3(1, 0, -1), ""}})
        EXPECT_EQ(map_->getDirectionStr(c.v), c.name) << str(Variant(c.v));
    struct Match { Vector3 v, dir; };
    for (Match c : {Match{Vector3(1, 0, -1), Map3D::DIR_NE}, Match{Vector3(0, 0, 0), Map3D::DIR_O},
                    Match{Vector3(0.1, 0, 5), Map3D::DIR_S}, Match{Vector3(-3, 0, 2.9), Map3D::DIR_SO},
                    Match{Vector3(0, -1, 0), Map3D::DIR_O}})
        EXPECT_EQ(map_->getDirection9DirMatched(c.v), c.dir) << str(Variant(c.v));
    EXPECT_EQ(map_->getAngleBetweenDirections(Vector3(), Vector3(1, 0, 0)), 0);
    EXPECT_EQ(map_->getAngleBetweenDirections(Vector3(1, 0, 0), Vector3()), 0);
    EXPECT_EQ(map_->getAngleBetweenDirections(Vector3(2, 0, 0), Vector3(1, 0, 0)), 0);
    EXPECT_NEAR(map_->getAngleBetweenDirections(Vector3(1, 0, 0), Vector3(0, 0, 3)), 90, 1e-9);
    EXPECT_NEAR(map_->getAngleBetweenDirections(Vector3(1, 0, 0), Vector3(-1, 0, 0)), 180, 1e-9);
    EXPECT_TRUE(map_->getDirectionFacingOpposite(Map3D::DIR_N, Map3D::DIR_SE));
    EXPECT_FALSE(map_->getDirectionFacingOpposite(Map3D::DIR_N, Map3D::DIR_E));
}

TEST_F(Map3DTest, AccessAndNeedsWithoutATileSet) {
    auto* needy = add<Map3DNeedsDouble>(scene_, "Needy");
    needy->placeNeeds = 4;
    Node* plain = add<Node>(scene_, "Plain");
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
    EXPECT_TRUE(map_->isNeededBySprite_CellType(3, needy));
}

TEST_F(Map3DTest, SelectionPrefersTheActorAndForgetsTheDead) {
    auto* unit = add<Node3D>(scene_, "Unit");
    unit->set_translation(Vector3(4, 1, 6));
    auto* item = add<Node3D>(scene_, "Item");
    item->set_translation(Vector3(8, 0, 8));
    map_->setUserSelectedPos(Vector3(1, 1, 1));
    EXPECT_EQ(map_->getSelectionPos(), Variant(Vector3(1, 1, 1)));
    map_->setUserSelectedObject(item);
    EXPECT_EQ(map_->getSelectionPos(), Variant(Vector3(8, 0, 8)));
    map_->setUserSelectedUnit(unit);
    EXPECT_EQ(map_->getSelectionPos(), Variant(Vector3(4, 1, 6)));
    testing::internal::CaptureStdout();
    map_->spriteIsDead(unit);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Map:spriteIsDead():Unit map.userSelectedUnit cleaning\n");
    EXPECT_EQ(map_->getSelectionPos(), Variant(Vector3(8, 0, 8)));
    testing::internal::CaptureStdout();
    map_->deselectAllUserSelected();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(map_->getSelectionPos(), Variant(Vector3(8, 0, 8)));  // the item stays selected
    map_->spriteIsDead(item);
    EXPECT_TRUE(map_->getSelectionPos().is_nil());
}

TEST_F(Map3DTest, StateRoundTripKeepsZAndTheCells) {
    map_->set_translation(Vector3(3, 4, 5));
    map_->set_cell_item(1, 0, 2, 0);
    map_->set_cell_item(1, 1, 2, 1);
    Dictionary s = map_->get_state().duplicate(false);
    EXPECT_EQ(s["pos_x"].to_real(), 3);
    EXPECT_EQ(s["pos_y"].to_real(), 4);
    EXPECT_FALSE(s.has("pos_z"));
    map_->set_translation(Vector3(0, 0, -7));
    map_->cells_pointOfInterest_Grass.push_back(Vector2(1, 1));
    testing::internal::CaptureStdout();
    map_->set_state(s);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(map_->getPosition(), Vector3(3, 4, -7));
    EXPECT_EQ(map_->get_cell_item(1, 0, 2), 0);
    EXPECT_EQ(map_->get_cell_item(1, 1, 2), 1);
    EXPECT_EQ(map_->get_cell_count(), 2);
    EXPECT_TRUE(map_->cells_pointOfInterest_Grass.empty());
    EXPECT_TRUE(map_->inited);
    // reset itself empties the grid.
    map_->reset();
    EXPECT_EQ(map_->get_cell_count(), 0);
    EXPECT_FALSE(map_->inited);
}

}  // namespace
