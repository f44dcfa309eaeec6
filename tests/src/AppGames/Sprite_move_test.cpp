// The actor's movement on the demo scenario's map: the move verbs and the speed clamp,
// target pursuit, the A* planner round the wall, navigation lines with their lap event,
// following, the cell change with its terrain denial, gravity and jumps, and the one-step
// move.
#include <gtest/gtest.h>

#include "engine/canvas/Line2D.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/CollisionObject2D.h"
#include "tests/src/AppGames/SpriteFixture.h"

using mx::Array;
using mx::String;
using mx::Variant;
using mx::Vector2;
using sprite_test::SpriteTest;

namespace {

constexpr int64_t WATER_BIT = 1 << 1;

// The texts of a signal's arguments, one line a call.
std::shared_ptr<std::vector<String>> record(Sprite* s, const char* signal) {
    auto out = std::make_shared<std::vector<String>>();
    s->connect_fn(signal, nullptr, [out](const Array& args) {
        String line;
        for (const Variant& a : args) line += (line.empty() ? "" : " ") + mx::str(a);
        out->push_back(line);
    });
    return out;
}

TEST_F(SpriteTest, MoveVerbsAndTheCommitClampTheSpeed) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10));
    EXPECT_TRUE(w->actionMoveRight(0));
    EXPECT_TRUE(w->actionMoveUp(0));
    EXPECT_EQ(w->actionInProgress, Variant("walk"));
    EXPECT_EQ(w->velocity_vec, Vector2(120, -120));
    const Vector2 p0 = w->getPosition();
    frames(1);
    EXPECT_NEAR(w->velocity_vec.length(), 120, 1e-3);  // a diagonal is committed at the top speed
    EXPECT_NEAR((w->getPosition() - p0).length(), 2, 0.01);
    EXPECT_EQ(w->direction_vec, Vector2(0.5, -0.5));
    EXPECT_TRUE(w->actionIdle(0));
    EXPECT_FALSE(w->actionIdle(0));  // already idle
    EXPECT_EQ(w->velocity_vec, Vector2());
    EXPECT_TRUE(w->actionMoveAndModulateVelocity(Vector2(0, 3), 0.5, 0));
    EXPECT_EQ(w->velocity_vec, Vector2(0, 60));
    EXPECT_TRUE(w->actionRotateLeft(0));
    EXPECT_EQ(w->rotation_dir, -1);
    EXPECT_EQ(w->getMovementFwdProjection(), w->getPosition() + Vector2(32, -32));  // the facing of the last commit
}

TEST_F(SpriteTest, ATargetIsPursuedAndReachedWithinOneStep) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1));
    w->setTargetPos(w->getPosition() + Vector2(64, 0));
    frames(32);  // 64 px at 2 px a frame
    EXPECT_TRUE(w->fkTargetPos.is_nil());
    EXPECT_EQ(w->actionInProgress, Variant(""));
    EXPECT_NEAR(w->getPosition().x, centre(11, 1).x, 2.01);
    const Vector2 stop = w->getPosition();
    frames(5);
    EXPECT_EQ(w->getPosition(), stop);  // it does not move on

    // The planner arms beyond its distance only: 400 px straight, 600 px planned at once.
    w->useAIPathPlanner = true;
    w->activateAIPathPlannerAtDist = 500;
    w->setTargetPos(centre(5, 1) + Vector2(-80, 0));
    frames(1);
    EXPECT_TRUE(w->fkTargetListPos.is_nil());
    w->setTargetPos(Variant());
    w->setTargetPos(centre(1, 1));
    frames(1);
    EXPECT_TRUE(w->fkTargetListPos.is_array());
}

TEST_F(SpriteTest, APlannedPathGoesRoundTheWallEndsWithItsEventAndThenReachesTheTarget) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(8, 4));
    auto finished = record(w, "_on_PathFinished");
    w->setTargetPos(centre(10, 4));
    ASSERT_TRUE(w->activateAIPathPlanner);
    bool entered_wall = false;
    for (int i = 0; i < 400 && !w->fkTargetPos.is_nil(); ++i) {
        frames(1);
        Vector2 c = map->world_to_map(w->getPosition());
        if (c.x == 9 && c.y >= 3 && c.y <= 5) entered_wall = true;
    }
    EXPECT_FALSE(entered_wall);
    EXPECT_TRUE(w->fkTargetPos.is_nil());
    EXPECT_EQ(map->world_to_map(w->getPosition()), Vector2(10, 4));
    EXPECT_EQ(*finished, (std::vector<String>{""}));
    EXPECT_FALSE(w->activateAIPathPlanner);

    // Requests with no path: an invalid cell, the own cell, a map without a path finder.
    EXPECT_TRUE(w->findPathWorld(Vector2(-500, -500)).is_nil());
    EXPECT_TRUE(w->findPathWorld(w->getPosition()).is_nil());
    auto engine = map->AI_Astar;
    map->AI_Astar.reset();
    EXPECT_TRUE(w->findPathWorld(centre(1, 1)).is_nil());
    const Vector2 here = w->getPosition();
    frames(2);
    EXPECT_EQ(w->getPosition(), here);
    map->AI_Astar = engine;
}

TEST_F(SpriteTest, ANavigationLineIsWalkedLapAfterLap) {
    auto* line = new mx::Line2D();
    line->set_name("Patrol");
    for (Vector2 p : {centre(10, 1), centre(11, 1), centre(11, 2)}) line->add_point(p);
    gv->mapNavigationPaths->add_child(line);
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1));
    auto finished = record(w, "_on_PathFinished");
    EXPECT_EQ(w->actionMoveToMapNavigationPath("Nowhere"), Variant(false));
    EXPECT_EQ(w->actionMoveToMapNavigationPath("Patrol"), Variant(true));
    w->setTargetPos(centre(3, 3));  // ignored while the list is followed
    EXPECT_TRUE(w->fkTargetPos.is_nil());
    w->moveBackSprite();  // before any cell change there is no last position to go back to
    EXPECT_TRUE(w->fkTargetPos.is_nil());
    EXPECT_TRUE(w->fkTargetListPos.is_array());
    frames(1);
    w->moveBackSprite();
    EXPECT_TRUE(w->fkTargetPos.is_nil());
    int frames_run = 0;
    while (finished->empty() && frames_run < 200) {
        frames(1);
        ++frames_run;
    }
    ASSERT_EQ(*finished, (std::vector<String>{"Patrol"}));
    EXPECT_EQ(w->actionInProgress, Variant(""));
    frames(2);  // the finished list is dropped, and the line loads again
    ASSERT_TRUE(w->fkTargetListPos.is_array());
    EXPECT_EQ(w->fkTargetListPos.to_array().size(), 3);
    EXPECT_TRUE(w->actionMoveToMapNavigationPath("").is_nil());
    EXPECT_EQ(w->fkTargetListPathName, "");
    EXPECT_TRUE(w->fkTargetListPos.is_nil());
}

TEST_F(SpriteTest, AFollowerWalksNextToTheFollowedActorAndStopsWhenItDies) {
    Sprite* lead = actor(sprite_test::WALKER, "Lead", Vector2(10, 1));
    Sprite* diag = actor(sprite_test::WALKER, "Diag", Vector2(11, 2));
    Sprite* far = actor(sprite_test::WALKER, "Far", Vector2(12, 1));
    diag->setSpriteToFollow(Variant(lead));
    far->setSpriteToFollow(Variant(lead));
    frames(1);
    EXPECT_TRUE(diag->fkTargetPos.is_nil());  // diagonally next to it: idle
    EXPECT_EQ(diag->actionInProgress, Variant(""));
    // Two cells away: the orthogonal neighbour of the followed actor nearest to it.
    EXPECT_EQ(far->fkTargetPos, Variant(centre(11, 1)));
    lead->lifePoints = 0;
    far->setTargetPos(Variant());
    frames(1);
    EXPECT_TRUE(far->fkSpriteToFollow.is_nil());
}

TEST_F(SpriteTest, ADeniedTerrainSendsTheActorBackAndRaisesOnlyTheMoveEvent) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(5, 2), "P2");
    auto loc = record(w, "_on_ChangeLoc");
    auto type = record(w, "_on_ChangeLocType");
    frames(1);
    // The first change reports a null last position and a null last kind.
    ASSERT_EQ(loc->size(), 1u);
    EXPECT_EQ((*loc)[0], "Null " + mx::str(Variant(centre(5, 2))));
    ASSERT_EQ(type->size(), 1u);
    const Variant last = w->pos_last;
    w->moveAccessDenied = WATER_BIT;
    session()->changeLoc.clear();
    type->clear();
    w->setPosition(centre(6, 2));  // into the river
    EXPECT_EQ(loc->size(), 2u);
    EXPECT_TRUE(type->empty());
    EXPECT_TRUE(session()->changeLoc.empty());
    EXPECT_EQ(w->pos_last, last);
    EXPECT_EQ(w->fkTargetPos, last);  // heading back

    // Onto a cell of the same terrain kind: the move event and no type event.
    w->moveAccessDenied = 0;
    w->setPosition(centre(4, 2));
    w->setPosition(centre(3, 2));
    EXPECT_TRUE(type->empty());
    EXPECT_EQ(session()->changeLoc, (std::vector<String>{"W", "W"}));
    w->setPosition(centre(6, 2));
    EXPECT_EQ(type->size(), 1u);
}

TEST_F(SpriteTest, SideViewJumpsRiseFallAndLand) {
    auto* floor = new mx::StaticBody2D();
    auto* shape = new mx::CollisionShape2D();
    shape->set("shape", mx::Dictionary{{"type", "RectangleShape2D"}, {"extents", Vector2(400, 10)}});
    floor->add_child(shape);
    floor->set_position(centre(10, 10) + Vector2(0, 40));
    scene->add_child(floor);
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10));
    w->gravity_disabled = false;
    frames(30);
    EXPECT_FALSE(w->jumping);
    const double ground = w->getPosition().y;
    EXPECT_TRUE(w->actionJump(0));
    EXPECT_FALSE(w->actionJump(0));
    w->actionMoveRight(0);
    frames(10);
    EXPECT_LT(w->getPosition().y, ground - 50);
    EXPECT_EQ(w->actionInProgress, Variant("jump"));
    frames(60);
    EXPECT_FALSE(w->jumping);
    EXPECT_NEAR(w->getPosition().y, ground, 1);
    EXPECT_EQ(w->velocity_vec.x, 0);  // landing stops it
}

TEST_F(SpriteTest, RandomMovesTimedMovesAndTheComputersBounce) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1));
    for (int i = 0; i < 20; ++i) {
        w->setTargetPos(Variant());
        EXPECT_TRUE(w->actionMoveToRandomWorldPos(4 * 64));
        if (w->fkTargetPos.is_nil()) continue;  // off the map or unreachable: ignored
        const Vector2 d = w->fkTargetPos.to_vector2() - w->getPosition();
        EXPECT_LE(std::abs(d.x), 128);
        EXPECT_LE(std::abs(d.y), 128);
        EXPECT_TRUE(map->isValidMapPos(w->fkTargetPos.to_vector2()));
    }
    w->setTargetPos(Variant());
    // A timed move: walks there in distance / speed seconds, then idles.
    w->_move_to_target(centre(11, 1), centre(10, 1));
    EXPECT_EQ(w->actionInProgress, Variant("walk"));
    frames(33);
    EXPECT_EQ(w->getPosition(), centre(11, 1));
    EXPECT_EQ(w->actionInProgress, Variant(""));
    EXPECT_EQ(w->velocity_vec, Vector2());

    // A computer-driven actor walking head-on into another stops there: the velocity the
    // slide leaves, reflected about the contact normal, is nothing.
    Sprite* c = actor(sprite_test::WALKER, "C", Vector2(13, 1), "P2");
    actor(sprite_test::WALKER, "Block", Vector2(14, 1), "P2");
    c->actionMoveRight(0);
    frames(30);
    EXPECT_LE(c->velocity_vec.x, 0);
    EXPECT_LT(c->getPosition().x, centre(14, 1).x - 23);
    EXPECT_EQ(session()->collisions, (std::vector<String>{"C:Sprite"}));  // one event per new collider
}

TEST_F(SpriteTest, OneStepMoveStopsAtTheFirstObstacle) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 10));
    EXPECT_EQ(w->_move_and_collide_to_target(Variant()), Variant(false));
    EXPECT_TRUE(w->_move_and_collide_to_target(centre(11, 10)).is_nil());
    EXPECT_EQ(w->getPosition(), centre(11, 10));
    actor(sprite_test::WALKER, "Block", Vector2(13, 10));
    Variant hit = w->_move_and_collide_to_target(centre(14, 10));
    ASSERT_FALSE(hit.is_nil());
    EXPECT_LT(w->getPosition().x, centre(13, 10).x - 20);
}

}  // namespace
