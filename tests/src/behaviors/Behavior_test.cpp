// The timed behaviours on the demo scenario's map: the first decision one period after
// creation, a one-time animation postponing it, the attack, path and wander interplay, the
// side-view jump at a target a cell up, the same seed giving the same walk, the pause, and
// the parents and periods they refuse.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Clock.h"
#include "src/behaviors/Behavior_SpritePhysic.h"
#include "src/behaviors/Behavior_grid4D_Move.h"
#include "src/behaviors/Behavior_sideView2D_jump.h"
#include "tests/src/AppGames/SpriteFixture.h"

using mx::String;
using mx::Variant;
using mx::Vector2;
using sprite_test::SpriteTest;

namespace {

class BehaviorTest : public SpriteTest {
protected:
    // The name and seed are set before add_child, so the behaviour already has them when it enters
    // the tree and its first random draw depends on the given seed.
    template <class T>
    T* attach(mx::Node* parent, int64_t seed = 7) {
        auto* b = new T();
        b->set_name("Behavior");
        b->randomSeed = seed;
        parent->add_child(b);
        return b;
    }
};

TEST_F(BehaviorTest, TheFirstDecisionComesOnePeriodAfterCreationAndTheSameSeedWalksTheSameWay) {
    auto walk = [&](const String& name, int64_t seed) {
        Sprite* w = actor(sprite_test::WALKER, name, Vector2(10, 2));
        w->speed = 0;  // targets stay to be read
        auto* b = attach<Behavior_grid4D_Move>(w, seed);
        b->action_moveToRandomPosCells = 3;
        std::vector<String> targets;
        // The period is 1000 ms and 55 frames last about 917, so this window closes just before
        // the first decision.
        frames(55);  // 917 ms
        EXPECT_TRUE(w->fkTargetPos.is_nil()) << "no decision before one period";
        EXPECT_EQ(w->actionInProgress, Variant("")) << "idle meanwhile";
        for (int i = 0; i < 5; ++i) {
            // Sixty frames are one second, so a pass holds one decision: the first runs from 917
            // to 1917 ms and takes in the mark at 1000 but not the one at 2000.
            frames(60);
            targets.push_back(mx::str(w->fkTargetPos));
            // Target and position are put back so that a sample depends on the random numbers and
            // not on where the previous one left the walker.
            w->setTargetPos(Variant());
            w->set_position(centre(10, 2));
        }
        // The walker is removed before the next one is made on the same cell, so the three runs
        // start alike.
        w->free();
        return targets;
    };
    const auto a = walk("A", 7), b = walk("B", 7), c = walk("C", 8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Without this check the equality of a and b could hold between two rows of "Null".
    EXPECT_GT(std::count_if(a.begin(), a.end(), [](const String& t) { return t != "Null"; }), 0)
        << "some targets are on the map and reachable; the others were dropped";
}

TEST_F(BehaviorTest, AOneTimeAnimationPostponesTheDecisionAFullPeriod) {
    Sprite* f = actor(sprite_test::FIGHTER, "F", Vector2(10, 2));
    f->speed = 0;
    auto* b = attach<Behavior_grid4D_Move>(f);
    // Half a period passes before the attack, so a decision that ignored the animation would come
    // half a second from here.
    frames(30);
    ASSERT_TRUE(f->actionAttack(0));
    ASSERT_TRUE(f->isBusyForOneTimeAnimation());
    int n = 0;
    // The cap of 600 frames (ten seconds) ends the loop if the animation never finishes.
    while (f->isBusyForOneTimeAnimation() && n < 600) {
        frames(1);
        ++n;
    }
    // The stamp is renewed while the animation plays, so at its end it is at most about one frame
    // (16.7 ms) old, which the 20 ms margin allows.
    const int64_t end = b->clock_lastAction_ms;
    EXPECT_GE(end, mx::Clock::system_time_msecs() - 20) << "stamped while it played";
    // 50 frames are 833 ms, still short of the period; the 15 after them make 1083 ms, just past
    // it.
    frames(50);
    EXPECT_TRUE(f->fkTargetPos.is_nil());
    frames(15);
    EXPECT_FALSE(f->fkTargetPos.is_nil()) << "decided a period after the end";
}

TEST_F(BehaviorTest, AnEnemyInSightWithAMissingPathIsTargetedAndTheActorStillWanders) {
    Sprite* f = actor(sprite_test::FIGHTER, "F", Vector2(10, 2), "P2");
    f->speed = 0;
    Sprite* e = actor(sprite_test::WALKER, "E", Vector2(14, 10), "P1");
    auto* b = attach<Behavior_grid4D_Move>(f);
    b->action_moveToMapPath = "NoSuchPath";
    frames(1);
    // The sighting is reported by hand, so the test does not depend on the fighter's view range
    // reaching the walker.
    f->actionLookAround_In(e);
    frames(60);
    EXPECT_EQ(f->fkSpriteToAttack.to_object(), e);
    EXPECT_EQ(b->lastAction_requested_label, "MoveToRandomPos ");
    EXPECT_FALSE(f->fkTargetPos.is_nil()) << "the missing path fell through to wandering";

    // Attack off, wander off: idle every frame.
    Sprite* g = actor(sprite_test::WALKER, "G", Vector2(5, 5));
    auto* still = attach<Behavior_SpritePhysic>(g);
    still->action_moveToRandomPos = false;
    // 70 frames are 1167 ms, so one decision has come due and chosen nothing.
    frames(70);
    EXPECT_TRUE(g->fkTargetPos.is_nil());
    EXPECT_EQ(g->actionInProgress, Variant(""));
}

TEST_F(BehaviorTest, TheSideViewActorJumpsAtATargetACellUpUnlessInTheAir) {
    Sprite* f = actor(sprite_test::FIGHTER, "F", Vector2(10, 2));
    f->speed = 0;
    auto* b = attach<Behavior_sideView2D_jump>(f);
    // With wandering and attacking off, a jump is the reaction left to observe.
    b->action_moveToRandomPos = false;
    b->action_attackEnemy = false;
    frames(1);
    EXPECT_TRUE(session()->spriteDeadListeners.has(Variant(static_cast<mx::Object*>(b))));
    EXPECT_TRUE(f->jumping) << "not on a floor at the start";
    f->jumping = false;
    // Without gravity and with speed 0 the fighter stays put, so the target remains one 64-pixel
    // cell above it; negative y is up.
    f->gravity_disabled = true;
    f->fkTargetPos = f->getPosition() + Vector2(0, -64);
    frames(60);
    EXPECT_TRUE(f->jumping);
    EXPECT_EQ(f->actionInProgress, Variant("jump"));

    // With walking on, it picks a side and a target one cell away on its level.
    b->action_moveToRandomPos = true;
    f->fkTargetPos = Variant();
    f->jumping = false;
    f->actionIdle(0);
    frames(60);
    ASSERT_FALSE(f->fkTargetPos.is_nil());
    // Either side may be drawn, hence the absolute distance.
    EXPECT_NEAR(std::abs(f->fkTargetPos.to_vector2().x - f->getPosition().x), 64, 4);
}

TEST_F(BehaviorTest, PausedItWaitsAndItRefusesParentsAndPeriodsItCannotUse) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 2));
    w->speed = 0;
    attach<Behavior_grid4D_Move>(w);
    gv->GAME_PAUSE = true;
    // Two whole periods go by, yet the pause lets no decision through.
    frames(120);
    EXPECT_TRUE(w->fkTargetPos.is_nil());
    gv->GAME_PAUSE = false;
    frames(1);
    EXPECT_FALSE(w->fkTargetPos.is_nil()) << "a due period fires on resuming";

    // The units container is no Sprite, so the behaviour finds nothing to control and says so on
    // the console.
    for (bool side : {false, true}) {
        testing::internal::CaptureStdout();
        mx::Node* b = side ? static_cast<mx::Node*>(attach<Behavior_sideView2D_jump>(units()))
                           : static_cast<mx::Node*>(attach<Behavior_grid4D_Move>(units()));
        const String out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(dynamic_cast<Behavior*>(b)->spriteToControl.get(), nullptr);
        EXPECT_NE(out.find("inactive"), String::npos);
        b->free();
    }
    auto* p = new Behavior_SpritePhysic();
    // The period is set before add_child because it is checked on entering the tree: 0 is replaced
    // by 1000 and reported in a single line.
    p->timeTriggerMs = 0;
    testing::internal::CaptureStdout();
    w->add_child(p);
    const String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(p->timeTriggerMs, 1000);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

}  // namespace
