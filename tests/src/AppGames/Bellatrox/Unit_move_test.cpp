// The unit's facing (compass snap, the APP-6A symbol's rotation, the ray one cell ahead, the
// locked facing, compass names), its walk step (arrival, move points, the failure count by
// mode) and its follow step (arrived beside or on the offset cell, a leader that dies, a
// leader on the move).
#include <gtest/gtest.h>

#include "engine/canvas/Node2D.h"
#include "engine/physics2d/RayCast2D.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Player.h"
#include "tests/src/AppGames/Bellatrox/WarMapFixture.h"

using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

using war_test::count_of;
using war_test::printed;

class UnitMoveTest : public war_test::WarMapQueriesTest {
protected:
    Unit* unit_at(const char* name, int r, int c, bool cpu = true) {
        Node* made = nullptr;
        Node* owner = player("ROMAN");
        if (auto* p = dynamic_cast<Player*>(owner)) p->cpu = cpu;
        printed([&] { made = war->buildMapSingleUnit(name, "Soldier_ROMAN", owner, r, c, Variant()); });
        auto* u = dynamic_cast<Unit*>(made);
        EXPECT_NE(u, nullptr) << name;
        if (u) {
            u->attackPoints = 3;
            printed([&] { u->initGameScenario(Variant()); });
        }
        return u;
    }
    static Node* target(Unit* u) { return dynamic_cast<Node*>(u->fkTargetLoc.to_object()); }
};

TEST_F(UnitMoveTest, FacingSnapsToTheCompassTurnsTheSymbolAndCastsOneCellAhead) {
    start_war();
    Unit* u = unit_at("Legio", 2, 3);
    auto* symbol = new mx::Node2D();
    symbol->set_name("Sprite_APP6A");
    u->add_child(symbol);
    u->node_app6a = symbol;
    auto* ray = dynamic_cast<mx::RayCast2D*>(u->node_rayCast.get());
    ASSERT_NE(ray, nullptr);
    u->setDirectionVector(Vector2(3, -2));
    EXPECT_EQ(u->direction_vec, Vector2(0.5, -0.5));
    EXPECT_NEAR(symbol->get_rotation_degrees(), 45, 1e-9);
    EXPECT_EQ(ray->get_cast_to(), Vector2(32, -32));  // half a cell right and up
    struct Case {
        const char* name;
        double degrees;
        Vector2 ray_end;
    } cases[] = {{"E", 90, {64, 0}}, {"S", 180, {0, 64}}, {"O", -90, {-64, 0}}, {"N", 0, {0, -64}}};
    for (const auto& k : cases) {
        u->setDirectionStr(k.name);
        EXPECT_NEAR(symbol->get_rotation_degrees(), k.degrees, 1e-9) << k.name;
        EXPECT_EQ(ray->get_cast_to(), k.ray_end) << k.name;
    }
    // An unknown compass name: one line, the facing kept; a zero vector keeps it too.
    const mx::String out = printed([&] { u->setDirectionStr("NNE"); });
    EXPECT_EQ(count_of(out, "unknown direction"), 1) << out;
    u->setDirectionVector(Vector2());
    EXPECT_EQ(u->direction_vec, Vector2(0, -1));
    // Locked: neither a vector, a name nor a target turns it.
    u->disableChangeDir = true;
    u->setDirectionVector(Vector2(1, 0));
    u->setDirectionStr("S");
    u->setTargetLoc(Variant(at(2, 6)));
    EXPECT_EQ(u->direction_vec, Vector2(0, -1));
    EXPECT_NEAR(symbol->get_rotation_degrees(), 0, 1e-9);
}

TEST_F(UnitMoveTest, WalkStepArrivesStaysWithoutPointsAndWalksToTheTarget) {
    start_war();
    Unit* u = unit_at("Legio", 2, 3);
    Unit* enemy = unit_at("Hostis", 5, 7);
    // Ordered to its own cell while at its centre: its orders, the enemy too, are dropped.
    u->setTargetLoc(Variant(at(2, 3)));
    u->fkUnitToAttack = Variant(enemy);
    u->actionMoveToTargetLoc(1.0 / 60);
    EXPECT_EQ(target(u), nullptr);
    EXPECT_TRUE(u->fkUnitToAttack.is_nil());
    EXPECT_EQ(u->actionInProgress.to_string(), "");
    // No move points: no step, the target stays.
    u->setTargetLoc(Variant(at(2, 6)));
    u->moveDistancePoints = 0;
    const Vector2 was = u->get_position();
    for (int i = 0; i < 30; ++i) u->actionMoveToTargetLoc(1.0 / 60);
    EXPECT_EQ(u->get_position(), was);
    EXPECT_EQ(target(u), at(2, 6));
    // In real time a unit left without points stands instead of drifting on.
    gv->realtimeMode = true;
    u->velocity_vec = Vector2(400, 0);
    u->actionMoveToTargetLoc(1.0 / 60);
    EXPECT_EQ(u->velocity_vec, Vector2());
    gv->realtimeMode = false;
    // With points for the three cells: the unit plans, walks and arrives, its orders ended.
    u->moveDistancePoints = 3;
    for (int i = 0; i < 200 && target(u); ++i) u->actionMoveToTargetLoc(1.0 / 60);
    EXPECT_EQ(u->getLoc(), at(2, 6));
    EXPECT_EQ(target(u), nullptr);
    EXPECT_EQ(u->moveDistancePoints, 0);
}

TEST_F(UnitMoveTest, FailedStepsDropThePlanAtTheFirstInTurnsAndTheSixthInRealTime) {
    start_war();
    struct Case {
        bool realtime;
        int kept;  // failed steps that keep the plan
    } cases[] = {{false, 0}, {true, 5}};
    for (const auto& k : cases) {
        gv->realtimeMode = k.realtime;
        Unit* u = unit_at(k.realtime ? "Celer" : "Lentus", 2, k.realtime ? 1 : 3);
        u->setTargetLoc(Variant(at(5, 7)));
        u->fkTargetPos = Variant();
        u->fkTargetListLoc = Variant(mx::Array());  // a plan with no cell: every step fails
        for (int i = 1; i <= k.kept; ++i) {
            u->actionMoveToTargetLoc(1.0 / 60);
            EXPECT_EQ(u->problemsWhileFollowingPathToTargetLoc, i) << k.realtime;
            EXPECT_TRUE(u->fkTargetListLoc.is_array()) << k.realtime << " step " << i;
        }
        u->actionMoveToTargetLoc(1.0 / 60);
        EXPECT_TRUE(u->fkTargetListLoc.is_nil()) << k.realtime;
        EXPECT_EQ(u->problemsWhileFollowingPathToTargetLoc, 0);
        EXPECT_EQ(target(u), at(5, 7)) << "the target cell stays";
    }
    // A follower that fails drops its orders and keeps its leader.
    Unit* leader = unit_at("Dux", 0, 0);
    Unit* f = unit_at("Comes", 4, 1);
    f->setUnitToFollow(Variant(leader));
    f->setTargetLoc(Variant(at(5, 7)));
    f->fkTargetPos = Variant();
    f->fkTargetListLoc = Variant(mx::Array());
    for (int i = 0; i < 6; ++i) f->actionMoveToTargetLoc(1.0 / 60);
    EXPECT_EQ(target(f), nullptr);
    EXPECT_EQ(f->fkUnitToFollow.to_object(), leader);
}

TEST_F(UnitMoveTest, FollowerArrivesBesideOrOnItsOffsetCellAndTracksItsLeader) {
    start_war();
    Unit* leader = unit_at("Dux", 2, 3);
    Unit* f = unit_at("Comes", 3, 4);
    f->setUnitToFollow(Variant(leader));
    // Diagonal neighbour, no offset: arrived.
    f->actionFollowUnit(1.0 / 60);
    EXPECT_EQ(target(f), nullptr);
    // An offset two columns left of the leader: beside that cell is not enough.
    f->fkUnitToFollowColOffset = -2;
    f->actionFollowUnit(1.0 / 60);
    EXPECT_EQ(target(f), at(2, 1));
    f->setTargetLoc(Variant());
    printed([&] { f->setPosition(at(2, 1)->getPositionCenter()); });
    f->actionFollowUnit(1.0 / 60);
    EXPECT_EQ(target(f), nullptr);
    EXPECT_EQ(f->fkUnitToFollowColOffset, 0);
    // The leader on the move: the free neighbour of its target nearest the follower.
    printed([&] { f->setPosition(at(5, 0)->getPositionCenter()); });
    leader->setTargetLoc(Variant(at(4, 3)));
    f->actionFollowUnit(1.0 / 60);
    EXPECT_EQ(target(f), at(4, 2));
    // A dead leader is let go.
    f->setTargetLoc(Variant());
    leader->lifePoints = 0;
    f->actionFollowUnit(1.0 / 60);
    EXPECT_TRUE(f->fkUnitToFollow.is_nil());
    EXPECT_EQ(target(f), nullptr);
}

}  // namespace
