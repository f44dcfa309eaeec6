// The 3D actor on a floor of the 3D map: standing with the snap, the jump and its trace
// lines, walking in its own axes (turned or not), the facing on the map's directions (a
// rising velocity keeps it), the target approach of a turned actor, the ray pointed ahead,
// the map cell, the cell-change events with the terrain kind "none", the random move on the
// map, and the state round trip with its "_z" keys.
#include "src/AppGames/3D/Sprite3D.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "engine/scene/SceneTree.h"
#include "engine/spatial/RayCast3D.h"
#include "src/AppGames/3D/Map3D.h"
#include "src/global_var.h"
#include "tests/src/AppGames/3D/Sprite3DFixture.h"
#include "tests/support/AddNode.h"

using namespace mx;

// Records the names of the finished paths.
class Sprite3DPathListener : public Node {
    MX_CLASS(Sprite3DPathListener, Node)
public:
    std::vector<String> finished;
    void on_finished(const String& path) { finished.push_back(path); }
};
MX_REGISTER_CLASS(Sprite3DPathListener)
void Sprite3DPathListener::_bind(ClassBinder<Sprite3DPathListener>& b) {
    b.method("on_finished", &Sprite3DPathListener::on_finished);
}

// The game session's cell-change events, as lines.
class Sprite3DSessionDouble : public Node {
    MX_CLASS(Sprite3DSessionDouble, Node)
public:
    std::vector<String> events;
    void _on_ChangeLoc(Node* sprite, const Variant& last, const Variant& now) {
        events.push_back("ChangeLoc " + sprite->get_name() + " " + str(last) + " " + str(now));
    }
    void _on_ChangeLocType(Node* sprite, const Variant& last, const Variant& last_type, const Variant& now,
                           const Variant& now_type) {
        events.push_back("ChangeLocType " + sprite->get_name() + " " + str(last) + " " + str(last_type) + " " +
                         str(now) + " " + str(now_type));
    }
};
MX_REGISTER_CLASS(Sprite3DSessionDouble)
void Sprite3DSessionDouble::_bind(ClassBinder<Sprite3DSessionDouble>& b) {
    b.method("_on_ChangeLoc", &Sprite3DSessionDouble::_on_ChangeLoc);
    b.method("_on_ChangeLocType", &Sprite3DSessionDouble::_on_ChangeLocType);
}

namespace {

using sprite3d_test::Sprite3DTest;
using sprite3d_test::STAND_Y;
using sprite3d_test::GAP;

TEST_F(Sprite3DTest, StandsWithTheSnapAndKeepsItsFacing) {
    Sprite3D* s = actor(Vector3(9, STAND_Y, 9));
    s->setDirectionStr("E");
    String out = frames(30);
    EXPECT_NEAR(s->getPosition().y, STAND_Y, GAP);
    EXPECT_EQ(s->velocity_vec, Vector3());  // the vertical speed is cleared at each commit
    EXPECT_FALSE(s->jumping);
    EXPECT_EQ(s->getDirectionStr(), "E");
    EXPECT_TRUE(lines_with(out, {"Jumping start", "Jumping end"}).empty());
}

TEST_F(Sprite3DTest, JumpRisesOneMoveThenFallsBackWithItsTrace) {
    Sprite3D* s = actor(Vector3(9, STAND_Y, 9));
    s->setDirectionStr("N");
    EXPECT_TRUE(s->actionJump(1.0 / 60));
    EXPECT_FALSE(s->actionJump(1.0 / 60));  // already jumping
    double top = 0;
    String out = frames(1);
    top = s->getPosition().y;
    // (300 - 300/60) / 60 in one move, out of the snap's reach.
    EXPECT_NEAR(top - STAND_Y, (300 - 5) / 60.0, GAP);
    EXPECT_FALSE(s->jumping);  // the commit still saw the floor from before the move
    out += frames(120, [&] { top = std::max(top, double(s->getPosition().y)); });
    EXPECT_NEAR(top - STAND_Y, 4.9, 0.05);
    EXPECT_NEAR(s->getPosition().y, STAND_Y, GAP);
    EXPECT_TRUE(s->is_on_floor());
    EXPECT_FALSE(s->jumping);
    std::vector<String> trace = lines_with(out, {"Jumping start", "Jumping end"});
    EXPECT_EQ(trace, (std::vector<String>{"Jumping end", "Jumping start", "Jumping end"}));
    // Rising and falling straight up and down: the facing stayed.
    EXPECT_EQ(s->getDirectionStr(), "N");
}

TEST_F(Sprite3DTest, WalksInItsOwnAxesForOneCommit) {
    struct Case { double turn; bool (Sprite3D::*verb)(double); Vector3 way; const char* facing; const char* trace; };
    for (Case c : {Case{0, &Sprite3D::actionMoveUp, Vector3(0, 0, -1), "N", "actionMoveUp"},
                   Case{0, &Sprite3D::actionMoveRight, Vector3(1, 0, 0), "E", "actionMoveRight"},
                   Case{90, &Sprite3D::actionMoveUp, Vector3(-1, 0, 0), "O", "actionMoveUp"},
                   Case{90, &Sprite3D::actionMoveDown, Vector3(1, 0, 0), "E", "actionMoveDown"},
                   Case{180, &Sprite3D::actionMoveLeft, Vector3(1, 0, 0), "E", "actionMoveLeft"}}) {
        Sprite3D* s = actor(Vector3(15, STAND_Y, 15), c.turn);
        Vector3 from = s->getPosition();
        String out = frames(6, [&] { (s->*c.verb)(1.0 / 60); });
        Vector3 moved = s->getPosition() - from;
        EXPECT_NEAR(moved.x, c.way.x * 10 * 6 / 60.0, 1e-6) << c.trace << " turned " << c.turn;
        EXPECT_NEAR(moved.z, c.way.z * 10 * 6 / 60.0, 1e-6) << c.trace << " turned " << c.turn;
        EXPECT_EQ(s->getDirectionStr(), c.facing) << c.trace << " turned " << c.turn;
        EXPECT_EQ(lines_with(out, {c.trace}).size(), 6u);
        // Without a verb the next commit moves only vertically.
        Vector3 stop = s->getPosition();
        frames(2);
        EXPECT_NEAR((s->getPosition() - stop).length(), 0, GAP);
        s->free();
    }
}

TEST_F(Sprite3DTest, SteeringInTheAirIsATenth) {
    Sprite3D* s = actor(Vector3(9, STAND_Y, 9));
    s->jumping = true;
    testing::internal::CaptureStdout();
    s->actionMoveUp(1.0 / 60);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "actionMoveUp\n");
    EXPECT_EQ(s->velocity_vec.z, -1);
    s->actionMoveRight(1.0 / 60);
    EXPECT_EQ(s->velocity_vec.x, 1);
}

TEST_F(Sprite3DTest, TurnedActorReachesItsTarget) {
    // Turned a quarter left, heading for a point 10 units south of it: the approach's world
    // direction is turned into the actor's axes, so it goes south, not west.
    Sprite3D* s = actor(Vector3(9, STAND_Y, 5), 90);
    s->setTargetPos(Vector3(9, STAND_Y, 15));
    double furthest_x = 0;
    frames(70, [&] { furthest_x = std::max(furthest_x, std::abs(double(s->getPosition().x) - 9)); });
    EXPECT_LT(furthest_x, 1e-6);
    EXPECT_TRUE(s->fkTargetPos.is_nil());
    EXPECT_NEAR(s->getPosition().z, 15, 10 / 60.0);
    EXPECT_EQ(s->actionInProgress, Variant(Sprite3D::STATE_ACTION_IDLE));
    EXPECT_EQ(s->getDirectionStr(), "S");
}

TEST_F(Sprite3DTest, WaypointsAlongZAndXAtTheSameSpeed) {
    for (double turn : {0.0, 90.0}) {
        Sprite3D* s = actor(Vector3(3, STAND_Y, 3), turn);
        s->speed = 6;
        s->setTargetListPos(Array{Vector3(3, STAND_Y, 9), Vector3(9, STAND_Y, 9)}, "loop");
        s->setTargetPos(Vector3(20, STAND_Y, 20));  // ignored while the list is followed
        auto* listener = test::add_node<Sprite3DPathListener>(units_, "Listener");
        s->connect("_on_PathFinished", listener, "on_finished");
        // 6 units along z at 6 units a second: one second, give or take a frame.
        frames(59);
        EXPECT_NEAR(s->getPosition().z, 8.9, 0.11) << turn;
        EXPECT_NEAR(s->getPosition().x, 3, 1e-6) << turn;
        frames(62);
        EXPECT_NEAR(s->getPosition().x, 9, 0.11) << turn;
        EXPECT_NEAR(s->getPosition().z, 9, 0.11) << turn;
        EXPECT_TRUE(s->fkTargetPos.is_nil());
        frames(2);
        EXPECT_EQ(listener->finished, std::vector<String>{"loop"});
        EXPECT_TRUE(s->fkTargetListPos.is_nil());
        EXPECT_EQ(s->actionInProgress, Variant(Sprite3D::STATE_ACTION_IDLE));
        s->free();
        listener->free();
    }
}

// A named line of the map's "NavigationPaths", its points the markers under it: walked in
// order, finished, then started over; a name the map lacks leaves the list as it is.
TEST_F(Sprite3DTest, NavigationLinesOfMarkersAreWalkedLapAfterLap) {
    Node* paths = test::add_node<Node3D>(map_, "NavigationPaths");
    Node* line = test::add_node<Node3D>(paths, "patrol");
    test::add_node<Node3D>(line, "A")->set_translation(Vector3(3, STAND_Y, 6));
    test::add_node<Node3D>(line, "B")->set_translation(Vector3(6, STAND_Y, 6));
    get_global_var()->setTreeNodes();
    Sprite3D* s = actor(Vector3(3, STAND_Y, 3));
    s->speed = 6;
    auto* listener = test::add_node<Sprite3DPathListener>(units_, "Listener");
    s->connect("_on_PathFinished", listener, "on_finished");
    EXPECT_EQ(s->actionMoveToMapNavigationPath("nowhere"), Variant(false));
    EXPECT_TRUE(s->fkTargetListPos.is_nil());
    EXPECT_EQ(s->call("actionMoveToMapNavigationPath", "patrol"), Variant(true));
    EXPECT_EQ(s->fkTargetListPos, Variant(Array{Vector3(3, STAND_Y, 6), Vector3(6, STAND_Y, 6)}));
    // 3 units along z, then 3 along x, at 6 units a second.
    frames(62);
    EXPECT_NEAR(s->getPosition().x, 6, 0.11);
    EXPECT_NEAR(s->getPosition().z, 6, 0.11);
    EXPECT_EQ(listener->finished, std::vector<String>{"patrol"});
    // The next lap heads back to the first marker.
    frames(20);
    EXPECT_LT(s->getPosition().x, 5);
    EXPECT_EQ(s->fkTargetListPathName, "patrol");
    EXPECT_EQ(s->actionMoveToMapNavigationPath(""), Variant());
    EXPECT_TRUE(s->fkTargetListPos.is_nil());
    EXPECT_EQ(s->fkTargetListPathName, "");
}

TEST_F(Sprite3DTest, FacingTextsAndTheRayAhead) {
    Sprite3D* s = actor(Vector3(9, STAND_Y, 9), 90);
    for (const char* d : {"N", "NE", "NO", "S", "SE", "SO", "E", "O"}) {
        s->setDirectionStr(d);
        EXPECT_EQ(s->getDirectionStr(), d);
    }
    s->setDirectionStr("X");
    EXPECT_EQ(s->getDirectionStr(), "S");
    EXPECT_EQ(s->direction_vec, Vector3(0, 0, 1));
    // A vector is matched to the nearest direction; one straight down or up keeps the facing.
    s->setDirectionVector(Vector3(3, 0, -2.9));
    EXPECT_EQ(s->getDirectionStr(), "NE");
    s->setDirectionVector(Vector3(0, -7, 0));
    s->setDirectionVector(Vector3(0, 5, 0));
    EXPECT_EQ(s->getDirectionStr(), "NE");
    // The ray points along the facing in the actor's own axes, 3 units long as in the template.
    s->setDirectionStr("E");
    auto* ray = dynamic_cast<RayCast3D*>(s->get_child(1));
    ASSERT_TRUE(ray);
    Vector3 world_ray = s->get_global_transform().basis.xform(ray->get_cast_to());
    EXPECT_NEAR((world_ray - Vector3(3, 0, 0)).length(), 0, 1e-9);
}

TEST_F(Sprite3DTest, MapCellIsRowColumnLayer) {
    Sprite3D* s = actor(Vector3(7, STAND_Y, 15));  // cell (3, 1, 7)
    EXPECT_EQ(s->getLocMapPos(), Vector3(1, 3, 7));
    s->setPosition(Vector3(7, 0.5, 15));
    EXPECT_EQ(s->getLocMapPos(), Vector3(0, 3, 7));
    EXPECT_EQ(s->pos_last, Variant(Vector3(7, 0.5, 15)));
}

TEST_F(Sprite3DTest, StateRoundTripCarriesTheZKeys) {
    Sprite3D* a = actor(Vector3(9, STAND_Y, 9), 30);
    a->setPosition(Vector3(1, 2, 3));
    a->velocity_vec = Vector3(0, -4, 0);
    a->setDirectionStr("SO");
    Dictionary s = a->get_state().duplicate(false);
    EXPECT_EQ(s["type"], Variant("Sprite"));
    EXPECT_EQ(s["pos_x"].to_real(), 1);
    EXPECT_EQ(s["pos_y"].to_real(), 2);
    EXPECT_EQ(s["pos_z"].to_real(), 3);
    EXPECT_EQ(s["vel_y"].to_real(), -4);
    EXPECT_EQ(s["dir_z"].to_real(), 0.5);
    EXPECT_TRUE(s["fkTargetPos_x"].is_nil() && s["fkTargetPos_z"].is_nil());
    EXPECT_EQ(s["pos_last_z"].to_real(), 3);
    EXPECT_NEAR((s["rotation"].to_vector3() - Vector3(0, 30, 0)).length(), 0, 1e-9);
    a->setTargetPos(Vector3(4, 5, 6));  // turns it toward the target, south-east
    a->setDirectionStr("SO");
    s = a->get_state().duplicate(false);

    Sprite3D* b = actor(Vector3(20, STAND_Y, 20));
    b->set_state(s);
    EXPECT_EQ(b->getPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(b->getDirectionStr(), "SO");
    EXPECT_NEAR((b->get_rotation_degrees() - Vector3(0, 30, 0)).length(), 0, 1e-9);
    EXPECT_EQ(b->fkTargetPos, Variant(Vector3(4, 5, 6)));
    EXPECT_EQ(b->pos_last, Variant(Vector3(1, 2, 3)));
    EXPECT_EQ(b->get_state()["pos_z"].to_real(), 3);
}

TEST_F(Sprite3DTest, CellChangeTellsTheSessionWithTheKindNone) {
    Node* world = map_->get_parent()->get_parent();
    auto* session = test::add_node<Sprite3DSessionDouble>(world, "GameSession");
    get_global_var()->setTreeNodes();
    Sprite3D* s = actor(Vector3(7, STAND_Y, 15));
    s->setPosition(Vector3(7, STAND_Y, 15));
    // Without a terrain layer: only the moves, no kind.
    session->events.clear();
    s->setPosition(Vector3(3, STAND_Y, 3));
    EXPECT_EQ(session->events, (std::vector<String>{"ChangeLoc Hero0 (7, 1.5, 15) (3, 1.5, 3)"}));
    EXPECT_TRUE(s->pos_last_type.is_nil());
    // With one the kind is "none" (-1): told once, when it first differs.
    test::add_node<Node3D>(map_, "TileMap_Editor");
    get_global_var()->setTreeNodes();
    session->events.clear();
    s->setPosition(Vector3(5, STAND_Y, 3));
    s->setPosition(Vector3(9, STAND_Y, 3));
    EXPECT_EQ(session->events, (std::vector<String>{"ChangeLocType Hero0 (3, 1.5, 3) Null (5, 1.5, 3) -1",
                                                    "ChangeLoc Hero0 (3, 1.5, 3) (5, 1.5, 3)",
                                                    "ChangeLoc Hero0 (5, 1.5, 3) (9, 1.5, 3)"}));
    EXPECT_EQ(s->pos_last_type, Variant(-1));
}

TEST_F(Sprite3DTest, RandomMoveStaysWithinHalfTheRangeOnTheMap) {
    Sprite3D* s = actor(Vector3(0.5, STAND_Y, 0.5));  // the corner column: half the moves leave the map
    int taken = 0, refused = 0;
    for (int i = 0; i < 40; ++i) {
        s->setTargetPos(Variant());
        EXPECT_TRUE(s->actionMoveToRandomWorldPos(4));
        if (s->fkTargetPos.is_nil()) {
            ++refused;
            continue;
        }
        ++taken;
        const Vector3 to = s->fkTargetPos.to_vector3(), d = to - s->getPosition();
        EXPECT_TRUE(map_->isValidMapPos(to)) << str(Variant(to));
        EXPECT_LT(std::abs(d.x), 2.0 + 1e-9);
        EXPECT_LE(std::abs(d.z), 2.0);
        EXPECT_EQ(d.y, 0);
    }
    EXPECT_GT(taken, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
