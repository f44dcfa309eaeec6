// The actor's animation selection on the sample actors: names over action x facing x layout,
// the "Default" fallbacks, one-shot animations and what waits for them (death and release),
// the damage display, and the facing.
#include <gtest/gtest.h>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Tween.h"
#include "engine/canvas/Node2D.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "tests/src/AppGames/SpriteFixture.h"

using mx::AnimationPlayer;
using mx::String;
using mx::Variant;
using mx::Vector2;
using sprite_test::SpriteTest;

namespace {

AnimationPlayer* player_of(Sprite* s) { return dynamic_cast<AnimationPlayer*>(s->node_animationPlayer.get()); }
String current(Sprite* s) { return player_of(s)->get_assigned_animation(); }
double scale_x(Sprite* s) { return dynamic_cast<mx::Node2D*>(s->node_animatedSprite.get())->get_scale().x; }

void select(Sprite* s, const Variant& action, Vector2 facing) {
    s->actionInProgress = action;
    s->direction_vec = facing;
    s->_updateAnimatedSprite();
}

TEST_F(SpriteTest, AnimationNamesOverActionFacingAndLayout) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(1, 1));
    Sprite* f = actor(sprite_test::FIGHTER, "F", Vector2(2, 1));
    Sprite* a = actor(sprite_test::ARCHER, "A", Vector2(3, 1));
    // A fresh actor shows the first frame of its default animation, still.
    EXPECT_EQ(current(w), "Default_Down");
    EXPECT_FALSE(player_of(w)->is_playing());
    EXPECT_EQ(current(f), "Default_Left");
    EXPECT_EQ(current(a), "Default");

    struct Case {
        Sprite* who;
        Variant action;
        Vector2 facing;
        const char* name;  // the animation then assigned
        double scale;      // the picture's horizontal scale then (0: not checked)
    };
    const Case cases[] = {
        // eight directions
        {w, "walk", Vector2(0, 0), "Move_Down", 0},
        {w, "walk", Vector2(0, -1), "Move_Up", 0},
        {w, "walk", Vector2(-1, 0), "Move_Left", 0},
        {w, "walk", Vector2(0.5, 0.5), "Move_Down_Right", 0},
        {w, "walk", Vector2(-0.5, -0.5), "Move_Up_Left", 0},
        {w, "", Vector2(1, 0), "Idle_Right", 0},
        {w, "die_unknown", Vector2(0, 1), "Idle_Right", 0},  // an unknown action selects nothing
        // two directions: idle at x = 0 faces left, other actions right, walking plays nothing
        {f, "", Vector2(0, 1), "Default_Left", 0},
        {f, "fight", Vector2(0, -1), "Attack_Right", 0},
        {f, "walk", Vector2(-1, 0), "Move_Left", 0},
        {f, "walk", Vector2(0, 1), "Move_Left", 0},
        {f, "fight2", Vector2(1, 0), "Attack2_Right", 0},
        // one direction, mirrored to the left
        {a, "walk", Vector2(-1, 0), "Move", -1},
        {a, "walk", Vector2(0, 1), "Move", -1},  // straight down: neither name nor mirroring change
        {a, "", Vector2(0, -1), "Default", -1},   // idle at x = 0 keeps the mirroring
        {a, "fight", Vector2(0, 1), "Attack", 1}, // other actions at x = 0 play unmirrored
        {a, "walk", Vector2(0.5, 0.5), "Move", 1},
    };
    for (const Case& c : cases) {
        select(c.who, c.action, c.facing);
        EXPECT_EQ(current(c.who), c.name) << c.who->get_name() << " " << mx::str(c.action) << " " << mx::str(Variant(c.facing));
        if (c.scale != 0) {
            EXPECT_EQ(scale_x(c.who), c.scale) << c.name;
        }
    }

    // Without "Idle_Up" the idle branch plays the "Default" names.
    player_of(w)->remove_animation("Idle_Up");
    select(w, "", Vector2(0, 1));
    EXPECT_EQ(current(w), "Default_Down");
    // With only the default set, every action plays it.
    f->anim_hasOnlyDefault = true;
    select(f, "fight", Vector2(1, 0));
    EXPECT_EQ(current(f), "Default_Right");
}

TEST_F(SpriteTest, OneShotAnimationsBlockTheVerbsUntilTheyEndAndPlayAgainWhenAskedAgain) {
    Sprite* f = actor(sprite_test::FIGHTER, "F", Vector2(2, 1), "P1");
    EXPECT_TRUE(f->actionAttack(0));
    EXPECT_EQ(current(f), "Attack_Right");
    EXPECT_FALSE(f->anim_is_looping);
    EXPECT_TRUE(f->isBusyForOneTimeAnimation());
    EXPECT_FALSE(f->actionIdle(0));
    EXPECT_FALSE(f->actionJump(0));
    EXPECT_FALSE(f->actionAttack2(0));
    EXPECT_FALSE(f->actionMoveAndModulateVelocity(Vector2(1, 0), 1, 0));
    frames(60);  // 0.6 s of attack
    EXPECT_FALSE(f->isBusyForOneTimeAnimation());
    // The same action again after the end plays it again.
    f->_updateAnimatedSprite();
    EXPECT_TRUE(player_of(f)->is_playing());
    EXPECT_EQ(player_of(f)->get_current_animation_position(), 0);
    EXPECT_TRUE(f->getLoopingCurrentAnim() == false);
}

TEST_F(SpriteTest, DeathPlaysTheDieAnimationThenReleasesTheActor) {
    Sprite* f = actor(sprite_test::FIGHTER, "F", Vector2(2, 1), "P1");
    Sprite* g = actor(sprite_test::FIGHTER, "G", Vector2(4, 1), "P2");
    g->setSpriteToAttack(Variant(f));
    g->setSpriteToFollow(Variant(f));
    f->lastDamage = 100;
    f->lifePoints = 0;
    testing::internal::CaptureStdout();
    f->_updateAnimatedSpriteDamage();
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("F:_updateAnimatedSprite(STATE_ACTION_DIE)"), String::npos);
    EXPECT_EQ(current(f), "Die_Right");
    EXPECT_TRUE(f->disabled);
    out = frames(70);
    // Released: out of the container at once, listeners told, freed 10 seconds later.
    EXPECT_NE(out.find("Sprite F called mem_free()!!!"), String::npos) << out;
    EXPECT_EQ(f->get_parent(), nullptr);
    EXPECT_EQ(session()->informed, (std::vector<String>{"F"}));
    EXPECT_TRUE(g->fkSpriteToAttack.is_nil());
    EXPECT_TRUE(g->fkSpriteToFollow.is_nil());
    mx::ObjectID id = f->get_instance_id();
    frames(60 * 10 + 2);
    EXPECT_EQ(mx::ObjectDB::get_instance(id), nullptr);
}

TEST_F(SpriteTest, ALoopingDieAnimationStillReleasesAndABodyCanStay) {
    Sprite* f = actor(sprite_test::FIGHTER, "F", Vector2(2, 1), "P1");
    Sprite* k = actor(sprite_test::FIGHTER, "K", Vector2(3, 1), "P1");
    player_of(f)->get_animation("Die_Right")->set_loop(true);
    f->lifePoints = 0;
    f->_updateAnimatedSpriteDamage();
    frames(70);
    EXPECT_EQ(f->get_parent(), nullptr);  // released after one pass of the loop

    // With freeMemAfterDeath off, the body stays, still, without collisions.
    k->freeMemAfterDeath = false;
    k->lifePoints = 0;
    k->_updateAnimatedSpriteDamage();
    frames(70);
    EXPECT_EQ(k->get_parent(), units());
    EXPECT_TRUE(dynamic_cast<mx::CollisionShape2D*>(k->node_collisionShape.get())->is_disabled());
    EXPECT_TRUE(k->disabled);

    // Only the default set: nothing waits, the actor is not removed by the selector.
    Sprite* d = actor(sprite_test::FIGHTER, "D", Vector2(5, 1), "P1");
    d->anim_hasOnlyDefault = true;
    d->lifePoints = 0;
    d->_updateAnimatedSpriteDamage();
    frames(70);
    EXPECT_EQ(d->get_parent(), units());
}

TEST_F(SpriteTest, DamageShowsTheLabelAndATurnJumpsTheDamageAnimationToItsEnd) {
    Sprite* f = actor(sprite_test::FIGHTER, "F", Vector2(2, 1), "P1");
    f->onDamage_ShowDamageLabel = true;
    f->velocity_vec = Vector2(30, 0);
    f->setDamage(7);
    f->_updateAnimatedSpriteDamage();
    EXPECT_EQ(f->velocity_vec, Vector2());
    EXPECT_EQ(current(f), "Damage_Right");
    EXPECT_EQ(f->node_labelDamage->get("text"), Variant("-7"));
    EXPECT_TRUE(f->node_labelDamage->get("visible").to_bool());
    // A turn while damaged: the new damage animation is moved past its end.
    f->direction_vec = Vector2(-1, 0);
    f->_updateAnimatedSprite();
    EXPECT_EQ(current(f), "Damage_Left");
    frames(1);
    EXPECT_FALSE(player_of(f)->is_playing());
    // The label's rise ends after 2 seconds: hidden, and the damage count starts again.
    frames(125);
    EXPECT_FALSE(f->node_labelDamage->get("visible").to_bool());
    EXPECT_EQ(f->lastDamage, 0);
}

TEST_F(SpriteTest, FacingFromVectorsAndCompassNames) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(1, 1));
    struct Case {
        Vector2 in;
        Vector2 facing;
        const char* name;
    };
    const Case cases[] = {
        {Vector2(3, 0), Vector2(1, 0), "E"},        {Vector2(0, -5), Vector2(0, -1), "N"},
        {Vector2(2, 2), Vector2(0.5, 0.5), "SE"},   {Vector2(-1, 2.5), Vector2(0, 1), "S"},
        {Vector2(-3, -2.9), Vector2(-0.5, -0.5), "NO"},
    };
    for (const Case& c : cases) {
        w->setDirectionVector(c.in);
        EXPECT_EQ(w->direction_vec, c.facing) << mx::str(Variant(c.in));
        EXPECT_EQ(w->getDirectionStr(), c.name);
    }
    w->setDirectionVector(Vector2());  // ignored
    EXPECT_EQ(w->getDirectionStr(), "NO");
    // The ray follows the facing at its own length.
    auto* ray = w->node_rayCast.get();
    EXPECT_NEAR(ray->get("cast_to").to_vector2().x, -28, 1e-4);
    EXPECT_NEAR(ray->get("cast_to").to_vector2().y, -28, 1e-4);
    for (const char* n : {"N", "NE", "E", "SE", "S", "SO", "O", "NO"}) {
        w->setDirectionStr(n);
        EXPECT_EQ(w->getDirectionStr(), n);
    }
    w->setDirectionStr("Sideways");
    EXPECT_EQ(w->direction_vec, Vector2(0, 1));
    w->direction_vec = Vector2(0.3, 0.7);  // set directly, as a restored state may
    EXPECT_EQ(w->getDirectionStr(), "");
}

}  // namespace
