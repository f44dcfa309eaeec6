// The projectile with real actors on the actor test map: the masks chosen at launch, the
// muzzle, rotation and impulse, the damage taken from the shooter, the time-out, the strike
// from above, and the contact handler's guards and effects.
#include "src/AppGames/Bullet.h"

#include "engine/canvas/CPUParticles2D.h"
#include "engine/physics2d/Area2D.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "tests/src/AppGames/SpriteFixture.h"

using mx::String;
using mx::Variant;
using mx::Vector2;
using sprite_test::SpriteTest;

namespace {

constexpr const char* BULLET = "src/AppGames/Bullet";
// The shifted value is for comparing whole masks. The set_collision_layer_bit and
// get_collision_layer_bit calls below take the bit's index instead, so the two forms must not be
// swapped.
constexpr uint32_t BIT19 = 1u << Bullet::COLLISION_LEVEL_BULLET_UNIT;

// Bullet masks depend on the order of the session's players, so this fixture fixes that order
// before any launch. With P1 first and P2 second, a shot by P1 finds its enemy at bit 2, which is
// the value 4 in the tables below.
class BulletTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // The session's players, in their order (P1 bit 1, P2 bit 2).
        session()->players = mx::Array{Variant(player("P1")), Variant(player("P2"))};
    }
    // A projectile from the scene template, not yet in the tree.
    Bullet* bullet(const String& name = "Shot") {
        // The caller holds the returned projectile until it enters the tree, either through
        // add_child on the bullets container or through fireDirection, which puts it there itself.
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(BULLET);
        EXPECT_TRUE(packed);
        auto* b = dynamic_cast<Bullet*>(packed->instance());
        b->set_name(name);
        return b;
    }
    mx::Node* bullets() const { return gv->bulletsNodeContainer.get(); }
};

// One shooter and one target serve all rows. Each row sets the bullet's switches, launches it and
// compares the whole mask, so an extra bit fails the test as surely as a missing one.
TEST_F(BulletTest, TheMasksChosenAtLaunch) {
    Sprite* shooter = actor(sprite_test::ARCHER, "Shooter", Vector2(2, 2), "P1");
    Sprite* target = actor(sprite_test::FIGHTER, "Target", Vector2(6, 2), "P2");
    frames(1);
    struct Case {
        const char* what;
        bool single, enemy_only, background, with_unit, with_session;
        uint32_t mask;  // the scene's mask is 1 (the world)
        bool target_bit19;
    };
    // The shooter is P1, so "enemies" means P2's bit, 4, and "every player" means 2 | 4, joined by
    // the world's 1 when the background counts: 1 | 2 | 4 = 7. Single-target and enemies-only
    // shots drop the world bit even with background on. Without a session there are no player
    // bits, which leaves 0 for enemies only and 1 for every player.
    const Case cases[] = {
        {"single target", true, false, true, true, true, BIT19, true},
        {"single target, enemies too", true, true, true, true, true, BIT19 | 4, true},
        {"single without a unit", true, false, true, false, true, 1, false},
        {"enemies only", false, true, true, true, true, 4, false},
        {"enemies only, no session", false, true, true, true, false, 0, false},
        {"every player", false, false, true, true, true, 1 | 2 | 4, false},
        {"every player, no world", false, false, false, true, true, 2 | 4, false},
        {"no session", false, false, true, true, false, 1, false},
    };
    // Kept before the loop because some rows set gv->gameSession to null and the following rows
    // need the same session back.
    mx::Node* the_session = session();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A single-target launch sets this bit on the shared target, so it is cleared here;
        // otherwise a later row that expects it off could fail because of an earlier one.
        target->set_collision_layer_bit(Bullet::COLLISION_LEVEL_BULLET_UNIT, false);
        gv->gameSession = c.with_session ? the_session : nullptr;
        Bullet* b = bullet();
        b->collide_single_unit_only = c.single;
        b->collide_enemy_only = c.enemy_only;
        b->collide_background = c.background;
        // Starting from layer 1 gives the check for 0 after the launch its meaning: the launch
        // itself has to clear the layer.
        b->set_collision_layer(1);
        bullets()->add_child(b);
        // fire names a unit that a single-target shot can mark; fireDirection has just a
        // direction, so such a shot falls back to the scene's own mask, 1.
        if (c.with_unit) b->fire(shooter, target, Variant(target->get_position()));
        else b->fireDirection(shooter, Vector2(1, 0));
        EXPECT_EQ(b->get_collision_layer(), 0u);
        EXPECT_EQ(b->get_collision_mask(), c.mask);
        EXPECT_EQ(target->get_collision_layer_bit(Bullet::COLLISION_LEVEL_BULLET_UNIT), c.target_bit19);
        EXPECT_EQ(b->sprite_owner.to_object(), shooter);
        EXPECT_EQ(b->ownerPlayer.to_object(), player("P1"));
        b->free();
    }
}

TEST_F(BulletTest, LaunchFromTheMuzzleTurnedToItsFlightAtTwiceItsSpeed) {
    Sprite* shooter = actor(sprite_test::ARCHER, "Shooter", Vector2(4, 4), "P1");
    frames(1);
    struct Case {
        Vector2 dir;
        double degrees;
    };
    // Degrees run clockwise from straight up, with y pointing down. The vector (-1, -1) points up
    // and left, which is 315, and it is not of unit length, so this row also shows that the launch
    // normalises its direction.
    const Case cases[] = {{{0, -1}, 0}, {{1, 0}, 90}, {{0, 1}, 180}, {{-1, -1}, 315}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // The facing has to be set before the launch, because the starting point one cell ahead is
        // worked out from it and not from the direction given to fireDirection.
        shooter->setDirectionVector(c.dir);
        Bullet* b = bullet();
        b->fireDirection(shooter, c.dir);
        EXPECT_EQ(b->get_parent(), bullets());  // taken into the bullets container
        const Vector2 dir = c.dir.normalized();
        EXPECT_EQ(b->get_position(), shooter->getMovementFwdProjection());  // no muzzle marker: one cell ahead
        EXPECT_NEAR(b->get_rotation_degrees(), c.degrees, 1e-9);
        EXPECT_TRUE(b->isRigid());
        EXPECT_TRUE(b->onCollision_CauseDamage);
        // A launch moves this clock off -1. The time-out test below shows that a projectile that
        // was not launched stays in place.
        EXPECT_NE(b->clock_lastAction_ms, -1);
        // velocity_vec holds the plain speed of 400, while the body's linear velocity ends at 400
        // set + 400 from the impulse = 800. Code that reads one for the other is wrong by a factor
        // of two.
        EXPECT_EQ(b->velocity_vec, dir * 400);
        // The impulse adds to the velocity set: it leaves at twice its speed.
        EXPECT_NEAR((b->get_linear_velocity() - dir * 800).length(), 0, 1e-3);
        b->free();
    }
    // A muzzle marker for the facing: the shooter's position plus the reference and marker offsets.
    auto* ref = new mx::Node2D();
    // The muzzle is found by node names: a PosReference child of the shooter, and under it a
    // ShootFire_ marker whose suffix is the facing, here E for (1, 0).
    ref->set_name("PosReference");
    ref->set_position(Vector2(0, -8));
    shooter->add_child(ref);
    auto* mark = new mx::Node2D();
    mark->set_name("ShootFire_E");
    mark->set_position(Vector2(20, 2));
    ref->add_child(mark);
    shooter->setDirectionVector(Vector2(1, 0));
    // Both offsets add up: (0, -8) + (20, 2) = (20, -6).
    EXPECT_EQ(Bullet::muzzleOffset(shooter), Vector2(20, -6));
    Bullet* b = bullet();
    b->fireDirection(shooter, Vector2(1, 0));
    EXPECT_EQ(b->get_position(), shooter->get_position() + Vector2(20, -6));
    shooter->setDirectionVector(Vector2(0, 1));  // no marker for S
    // Without a marker the method itself answers zero. The start one cell ahead, seen in the loop
    // above, is therefore not part of this offset, and a caller can't take the offset alone as the
    // launch point.
    EXPECT_EQ(Bullet::muzzleOffset(shooter), Vector2());
}

TEST_F(BulletTest, FireAimsFromTheMuzzleAndTakesTheShootersAttackWhenItHasNoDamageOfItsOwn) {
    Sprite* shooter = actor(sprite_test::ARCHER, "Shooter", Vector2(2, 6), "P1");
    Sprite* target = actor(sprite_test::FIGHTER, "Target", Vector2(2, 9), "P2");
    frames(1);
    shooter->attackPoints = 30;
    shooter->setDirectionVector(Vector2(1, 0));
    Bullet* own = bullet("Own");
    own->damagePoints = 0;
    bullets()->add_child(own);
    own->fire(shooter, target, Variant(target->get_position()));
    EXPECT_EQ(own->damagePoints, 30);
    // The aim runs from the muzzle, not from the shooter's centre. Facing right from cell (2, 6)
    // the muzzle lies in column 3, so the way to the target in cell (2, 9) leads down and slightly
    // left instead of straight down.
    const Vector2 muzzle = shooter->getMovementFwdProjection();
    EXPECT_EQ(own->fkTargetPos, Variant(target->get_position()));
    EXPECT_NEAR((own->direction_vec - (target->get_position() - muzzle).normalized()).length(), 0, 1e-9);
    Bullet* set = bullet("Set");
    // A damage value other than zero is kept: 12 stays 12 although the shooter's attack is 30.
    // Zero is what stands for "take the shooter's attack".
    set->damagePoints = 12;
    bullets()->add_child(set);
    set->fire(shooter, target, Variant(target->get_position()));
    EXPECT_EQ(set->damagePoints, 12);
    // A target at the muzzle itself leaves the facing as it was.
    Bullet* still = bullet("Still");
    still->direction_vec = Vector2(0, 1);
    bullets()->add_child(still);
    still->set_position(Vector2(5, 5));
    // Target minus position is (0, 0), which has no direction to normalise, so the earlier
    // direction has to survive.
    still->setTargetPos(Variant(Vector2(5, 5)));
    EXPECT_EQ(still->direction_vec, Vector2(0, 1));
}

TEST_F(BulletTest, ALaunchedProjectileTimesOutAfterFiveSecondsAndIsFreedTenSecondsLater) {
    Sprite* shooter = actor(sprite_test::ARCHER, "Shooter", Vector2(1, 1), "P1");
    frames(1);
    Bullet* flying = bullet("Flying");
    flying->set_collision_mask(0);
    Bullet* idle = bullet("Idle");  // never launched
    Bullet* forever = bullet("Forever");
    // A value of -1 switches the time-out off, even for a projectile that has been launched.
    forever->timeTriggerMs_FreeMem = -1;
    bullets()->add_child(idle);
    flying->fireDirection(shooter, Vector2(0, 1));
    forever->fireDirection(shooter, Vector2(0, 1));
    // The launch chooses the mask anew, so zero has to be set after fireDirection to last.
    flying->set_collision_mask(0);  // fly through everything
    forever->set_collision_mask(0);
    // The raw pointer dangles once the projectile is freed; the weak reference reads as null then
    // and can still be asked.
    mx::WeakRef<mx::Node> f = flying;
    // At 60 frames a second the 5000 ms limit falls on frame 300. The checks stand on both sides
    // of it, at frames 299 and 301.
    frames(299);
    EXPECT_TRUE(flying->is_visible());
    EXPECT_FALSE(flying->disabled);
    frames(2);
    EXPECT_FALSE(flying->is_visible());
    EXPECT_TRUE(flying->disabled);
    EXPECT_TRUE(flying->isAlive);  // disposed without dying
    // 605 frames are a little over ten seconds, counted from the disposal and not from the launch.
    frames(60 * 10 + 5);
    EXPECT_FALSE(f.get());
    EXPECT_TRUE(idle->is_visible());
    EXPECT_TRUE(forever->is_visible());
}

}  // namespace

namespace {

// A strike scene whose collision shape starts disabled and is opened by a key of its animation; it
// has no explosion, so the end follows the contact at once.
constexpr const char* TOPDOWN = "tests/src/AppGames/fixtures/BulletTopDown";

class BulletContactTest : public BulletTest {
protected:
    // Frames of 1/60 s until the condition holds, at most n; whether it came.
    template <class F>
    bool frames_until(int n, F done) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // the test after the loop still counts a change made by the last frame.
        for (int i = 0; i < n; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
};

// Everything stands in row 3: shooter at column 2, bystander at 4, wall at 6 and target at 8. The
// shot has to cross two bodies to arrive, which works because its mask holds nothing but the
// target's own bit.
TEST_F(BulletContactTest, ASingleTargetShotPassesOthersAndTheWorldHitsItsTargetAndCreditsTheShooter) {
    Sprite* shooter = actor(sprite_test::ARCHER, "Shooter", Vector2(2, 3), "P1");
    Sprite* bystander = actor(sprite_test::FIGHTER, "Bystander", Vector2(4, 3), "P2");
    Sprite* target = actor(sprite_test::FIGHTER, "Target", Vector2(8, 3), "P2");
    auto* wall = new mx::StaticBody2D();
    wall->set_name("Wall");
    wall->set_position(centre(6, 3));
    auto* shape = new mx::CollisionShape2D();
    shape->set_shape(std::make_shared<mx::RectangleShape2D>());
    wall->add_child(shape);
    scene->get_node("World")->add_child(wall);
    frames(1);
    shooter->attackPoints = 12;
    target->defendPoints = 50;  // a projectile's damage takes no defence off
    Bullet* b = bullet();
    b->collide_single_unit_only = true;
    b->gamePoints = 5;
    b->lifePoints = 3;
    bullets()->add_child(b);
    b->fire(shooter, target, Variant(target->get_position()));
    EXPECT_TRUE(target->get_collision_layer_bit(Bullet::COLLISION_LEVEL_BULLET_UNIT));
    // Read before the hit, since the hit adds the projectile's lifePoints to the shooter.
    const int64_t shooter_life = shooter->lifePoints;
    frames_until(60, [&] { return target->lifePoints < 100; });
    EXPECT_EQ(target->lifePoints, 100 - 12);
    EXPECT_EQ(bystander->lifePoints, 100);
    // The hit takes the mark off the target again; left on, it would let later single-target shots
    // meant for others strike this unit.
    EXPECT_FALSE(target->get_collision_layer_bit(Bullet::COLLISION_LEVEL_BULLET_UNIT));
    EXPECT_EQ(player("P1")->gamePoints, 5);
    EXPECT_EQ(shooter->lifePoints, shooter_life + 3);
    EXPECT_EQ(target->lastAttackedBySprite.to_object(), shooter);
    std::vector<String> hits;
    // Other contacts may be in the session's list too, so it is narrowed to those with a bullet. A
    // single entry left shows that neither the bystander nor the wall was reported.
    for (const String& c : session()->collisions)
        if (c.find(":Bullet") != String::npos) hits.push_back(c);
    EXPECT_EQ(hits, (std::vector<String>{"Target:Bullet"}));
    EXPECT_EQ(target->last_collider.to_object(), b);
    // The explosion runs its lifetime, then the projectile dies and is disposed.
    auto* boom = dynamic_cast<mx::CPUParticles2D*>(b->get_node("Emitters/ExplosionEmitter"));
    EXPECT_TRUE(boom->is_visible());
    EXPECT_TRUE(b->isAlive);
    frames(30);
    EXPECT_FALSE(b->isAlive);
    EXPECT_FALSE(b->is_visible());
    EXPECT_TRUE(b->disabled);
    // Freed ten seconds later: the target's memory of it reads as none.
    mx::WeakRef<mx::Node> gone = b;
    frames(60 * 10 + 5);
    EXPECT_FALSE(gone.get());
    EXPECT_TRUE(target->last_collider.is_nil() || !target->last_collider.to_object());
}

TEST_F(BulletContactTest, DamageComesFromTheShooterUnlessTheProjectileHasItsOwn) {
    Sprite* shooter = actor(sprite_test::ARCHER, "Shooter", Vector2(1, 1), "P1");
    frames(1);
    struct Case {
        int64_t bullet_damage, attack, dealt;
    };
    // The last row deals nothing, 100 - 0 = 100, and yet has to count as a contact.
    const Case cases[] = {{0, 30, 30}, {12, 30, 12}, {0, 0, 0}};
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bullet_damage);
        shooter->set_position(centre(1, row));
        Sprite* target = actor(sprite_test::FIGHTER, "Target" + std::to_string(row), Vector2(4, row), "P2");
        frames(1);
        shooter->attackPoints = c.attack;
        Bullet* b = bullet("Shot" + std::to_string(row));
        b->damagePoints = c.bullet_damage;
        b->collide_enemy_only = true;
        b->fireDirection(shooter, Vector2(1, 0));
        // The fireDirection call before this has already put the projectile into the container,
        // which other tests do by hand; this second launch then aims it at the target.
        b->fire(shooter, target, Variant(target->get_position()));
        // Waiting on last_collider rather than on life keeps the row with zero damage from running
        // out its frames, as its target's life does not change.
        frames_until(40, [&] { return target->last_collider.to_object() == b; });
        EXPECT_EQ(target->last_collider.to_object(), b);
        EXPECT_EQ(target->lifePoints, 100 - c.dealt);
        // Rows 1, 3 and 5 are used, which keeps each shot clear of the targets left from earlier
        // rows.
        row += 2;
    }
}

TEST_F(BulletContactTest, TheShooterAndItsDamageAreaAreNeverHitAWallStillEndsTheShot) {
    Sprite* shooter = actor(sprite_test::ARCHER, "Shooter", Vector2(3, 5), "P1");
    auto* area = new mx::Area2D();
    area->set_name("DamageArea");
    shooter->add_child(area);
    frames(1);
    Bullet* b = bullet();
    b->fireDirection(shooter, Vector2(0, 1));
    // With the mask at zero physics reports no contacts, so the handler runs just for the bodies
    // passed to it by hand.
    b->set_collision_mask(0);
    for (mx::Node* body : {static_cast<mx::Node*>(shooter), static_cast<mx::Node*>(area)}) {
        b->_on_Bullet_body_entered(body);
        // The wait is longer than the 30 frames in which a real hit ends the shot further down, so
        // a contact wrongly accepted here would already show.
        frames(40);
        EXPECT_TRUE(b->isAlive);
        EXPECT_TRUE(b->is_visible());
        EXPECT_FALSE(shooter->last_collider.to_object());
    }
    // A plain body (no contact handling of its own): the effects and the end still come.
    auto* wall = new mx::StaticBody2D();
    wall->set_name("Wall");
    scene->add_child(wall);
    b->onCollision_Stop = true;
    testing::internal::CaptureStdout();
    b->_on_Bullet_body_entered(wall);
    EXPECT_FALSE(b->get_node("AnimatedSpriteSheet")->get("visible").to_bool());
    // The tree is stepped directly so that the stop message lands in the capture opened above;
    // frames() hands back the output of its frames itself.
    tree()->step_frames(1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Shot stop()"), String::npos);
    EXPECT_TRUE(b->isStatic());
    frames(30);
    EXPECT_FALSE(b->isAlive);
    EXPECT_FALSE(b->is_visible());
}

// Both hits count, so each victim goes from 100 to 93, and two handlers then wait on the same
// projectile. Whichever finishes second must not free it again.
TEST_F(BulletContactTest, TwoHitsWithinTheExplosionFreeTheProjectileOnceAndAFreedOneIsNeverResumed) {
    Sprite* shooter = actor(sprite_test::ARCHER, "Shooter", Vector2(2, 7), "P1");
    Sprite* a = actor(sprite_test::FIGHTER, "A", Vector2(5, 7), "P2");
    Sprite* c = actor(sprite_test::FIGHTER, "C", Vector2(5, 9), "P2");
    frames(1);
    const int nodes = bullets()->get_child_count();
    Bullet* b = bullet();
    b->damagePoints = 7;
    b->fireDirection(shooter, Vector2(1, 0));
    b->set_collision_mask(0);
    b->_on_Bullet_body_entered(a);
    b->_on_Bullet_body_entered(c);  // within the first one's explosion wait
    EXPECT_EQ(a->lifePoints, 93);
    EXPECT_EQ(c->lifePoints, 93);
    mx::WeakRef<mx::Node> gone = b;
    // Eleven seconds cover the explosion and the ten seconds between disposal and freeing.
    frames(60 * 11);
    EXPECT_FALSE(gone.get());
    EXPECT_EQ(bullets()->get_child_count(), nodes);

    // A projectile freed while its handler waits for the animation: the handler never resumes.
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(TOPDOWN);
    auto* strike = dynamic_cast<Bullet*>(packed->instance());
    strike->damagePoints = 50;
    // Damage at rest is allowed so that a handler wrongly resumed would show: A's life would drop
    // from 93 to 43.
    strike->onCollision_CauseDamageOnlyInMotion = false;
    const int waiting = mx::Task::live_frames();
    strike->fireTopDown(player("P1"), a, Variant());
    strike->_on_Bullet_body_entered(a);
    // One more live coroutine frame means that the handler is suspended, waiting for the
    // animation. Freeing the projectile has to destroy that frame, which brings the count back.
    EXPECT_EQ(mx::Task::live_frames(), waiting + 1);
    strike->free();
    EXPECT_EQ(mx::Task::live_frames(), waiting);
    frames(60);
    EXPECT_EQ(a->lifePoints, 93);
    EXPECT_EQ(bullets()->get_child_count(), nodes);
}

TEST_F(BulletContactTest, AfterDamageTheProjectileStaysUntilItsTimeOut) {
    Sprite* shooter = actor(sprite_test::ARCHER, "Shooter", Vector2(2, 9), "P1");
    Sprite* t = actor(sprite_test::FIGHTER, "T", Vector2(5, 9), "P2");
    frames(1);
    Bullet* b = bullet();
    b->damagePoints = 4;
    // This setting postpones the end: the hit turns on onCollision_FreeMem but starts no disposal,
    // and the projectile stays in sight until its time-out.
    b->onCollision_FreeMemAfterDamage = true;
    b->fireDirection(shooter, Vector2(1, 0));
    b->set_collision_mask(0);
    b->_on_Bullet_body_entered(t);
    frames(60);
    EXPECT_EQ(t->lifePoints, 96);
    EXPECT_TRUE(b->onCollision_FreeMem);
    EXPECT_TRUE(b->isAlive);
    EXPECT_TRUE(b->is_visible());
    EXPECT_TRUE(b->get_node("AnimatedSpriteSheet")->get("visible").to_bool());
    // 60 + 240 frames make the five seconds since the launch. isAlive stays true because a
    // time-out disposes of the projectile without killing it.
    frames(60 * 4);
    EXPECT_FALSE(b->is_visible());  // the 5000 ms time-out
    EXPECT_TRUE(b->isAlive);
}

// The strike takes its position from the target, as no position is given. The frame counts follow
// its animation: after 8 frames (0.13 s) the shape is still closed, after 22 (0.37 s) it is open,
// and after 42 (0.7 s) the contact has been handled.
TEST_F(BulletContactTest, AStrikeFromAboveHitsWhenItsAnimationOpensTheShapeOnlyIfItDamagesAtRest) {
    Sprite* t = actor(sprite_test::FIGHTER, "T", Vector2(9, 5), "P2");
    frames(1);
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(TOPDOWN);
    for (bool only_in_motion : {true, false}) {
        SCOPED_TRACE(only_in_motion);
        // The target is shared by both passes, so its life and last collider are reset; an old
        // collider would blur the check that the contact is still to come.
        t->lifePoints = 100;
        t->last_collider = Variant();
        auto* b = dynamic_cast<Bullet*>(packed->instance());
        b->set_name("Strike");
        b->damagePoints = 25;
        b->onCollision_CauseDamageOnlyInMotion = only_in_motion;
        testing::internal::CaptureStdout();
        b->fireTopDown(player("P1"), t, Variant());
        String out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(b->get_parent(), bullets());
        EXPECT_EQ(b->get_position(), t->get_position());
        EXPECT_TRUE(b->onCollision_CauseDamage);
        EXPECT_NE(b->clock_lastAction_ms, -1);
        EXPECT_EQ(b->sprite_owner.to_object(), nullptr);
        EXPECT_EQ(b->ownerPlayer.to_object(), player("P1"));
        out += frames(2);
        // A strike does not move, so with damage limited to motion the flag set at launch is gone
        // within two frames.
        EXPECT_EQ(b->onCollision_CauseDamage, !only_in_motion);  // at rest
        out += frames(6);
        EXPECT_TRUE(dynamic_cast<mx::CollisionShape2D*>(b->get_node("CollisionShape2D"))->is_disabled());
        out += frames(14);  // the key frame at 0.2 s opens the shape
        EXPECT_NE(out.find("Strike_updateAnimatedBulletFired()"), String::npos) << out;
        EXPECT_NE(out.find("Strike_updateAnimatedBulletDamageEffect()"), String::npos);
        EXPECT_FALSE(dynamic_cast<mx::CollisionShape2D*>(b->get_node("CollisionShape2D"))->is_disabled());
        EXPECT_NE(t->last_collider.to_object(), b);  // the contact waits for the animation's end
        frames(20);
        EXPECT_EQ(t->last_collider.to_object(), b);
        // The contact is recorded in both passes; what the setting decides is the damage, 100 - 25
        // = 75 when damage at rest is allowed.
        EXPECT_EQ(t->lifePoints, only_in_motion ? 100 : 75);
        frames(2);
        EXPECT_FALSE(b->is_visible());  // no explosion in this scene: disposed at once
        b->free();
    }
}

}  // namespace

// The multiplayer node for the projectile tests: it records the states it is asked to send.
class BulletNetDouble : public mx::Node {
    MX_CLASS(BulletNetDouble, mx::Node)
public:
    std::vector<String> sent;
    bool isServer() const { return true; }
    // The state itself is dropped and the path kept, so the tests can count sends and tell whose
    // they were, in order.
    void update_network_node_info(const String& path, const mx::Dictionary&) { sent.push_back(path); }
};
MX_REGISTER_CLASS(BulletNetDouble)
void BulletNetDouble::_bind(mx::ClassBinder<BulletNetDouble>& b) {
    // Binding makes both methods reachable by name through the generic Node interface.
    b.method("isServer", &BulletNetDouble::isServer);
    b.method("update_network_node_info", &BulletNetDouble::update_network_node_info);
}

namespace {

TEST_F(BulletTest, InANetworkGameTheServerSendsItsComputerSidesProjectilesWhenTheyChange) {
    Sprite* cpu_shooter = actor(sprite_test::ARCHER, "Cpu", Vector2(2, 8), "P2");
    Sprite* human_shooter = actor(sprite_test::ARCHER, "Human", Vector2(2, 9), "P1");
    frames(1);
    auto* net = new BulletNetDouble();
    net->set_name("NetworkMultiplayer");
    scene->add_child(net);
    gv->networkMultiplayer = net;
    gv->netGameMode = true;
    Bullet* mine = bullet("Mine");
    mine->fireDirection(cpu_shooter, Vector2(1, 0));
    Bullet* theirs = bullet("Theirs");
    theirs->fireDirection(human_shooter, Vector2(1, 0));
    for (Bullet* b : {mine, theirs}) b->set_collision_mask(0);
    EXPECT_TRUE(mine->isNetworkHandledByMe());
    // Being the server is not enough: a projectile belongs to the peer that runs its owner's side,
    // so the one from P1's shooter is left out of the sends below.
    EXPECT_FALSE(theirs->isNetworkHandledByMe());  // another peer's player
    frames(3);
    const String path = String(mine->get_path());
    EXPECT_EQ(net->sent, (std::vector<String>{path, path, path}));  // in flight: changed every frame
    // A physics item on the server: sent when it changes, not at rest, not after a restore.
    net->sent.clear();
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/ObjectPhysic");
    auto* o = dynamic_cast<ObjectPhysic*>(packed->instance());
    o->set_name("Ball");
    o->set_position(centre(10, 8));
    gv->objectsNodeContainer->add_child(o);
    // The flying projectile would be sent every frame and hide the single send expected from the
    // ball.
    mine->free();
    frames(3);
    // Three frames give one send: the ball counts as changed when it is new and then lies still.
    EXPECT_EQ(net->sent, (std::vector<String>{String(o->get_path())}));
    mx::Dictionary d = o->get_state().duplicate();
    // The changed speed goes into a copy and comes back through set_state. A restored state must
    // not be sent again, or peers could pass the same state back and forth; the count therefore
    // stays at 1.
    d["speed"] = 123;
    o->set_state(d);
    frames(2);
    EXPECT_EQ(net->sent.size(), 1u);
    gv->netGameMode = false;
}

}  // namespace

namespace {

mx::CPUParticles2D* emitter(mx::Node* under, const char* name) {
    mx::Node* box = under->get_node("Emitters");
    // An existing Emitters node is reused, so that a lookup by path finds all emitters under one
    // parent.
    if (!box) {
        box = new mx::Node2D();
        box->set_name("Emitters");
        under->add_child(box);
    }
    auto* e = new mx::CPUParticles2D();
    e->set_name(name);
    // The emitter starts hidden and not emitting, so when a test finds it on, the projectile
    // switched it on.
    e->set_visible(false);
    e->set_emitting(false);
    box->add_child(e);
    return e;
}

TEST_F(BulletContactTest, TheShootersFireAndTheHitBodysSmogFollowTheirSettings) {
    Sprite* shooter = actor(sprite_test::ARCHER, "Shooter", Vector2(2, 4), "P1");
    Sprite* t = actor(sprite_test::FIGHTER, "T", Vector2(5, 4), "P2");
    mx::CPUParticles2D* fire = emitter(shooter, "FireEmitter");
    // An offset other than zero at the start proves that the launch moves the emitter to the
    // muzzle offset.
    fire->set_position(Vector2(5, 5));
    mx::CPUParticles2D* smog = emitter(t, "SmogEmitter");
    frames(1);
    shooter->setDirectionVector(Vector2(1, 0));
    Bullet* quiet = bullet("Quiet");
    quiet->fireDirection(shooter, Vector2(1, 0));
    EXPECT_FALSE(fire->is_visible());  // onCreation_FireEmitter off
    Bullet* b = bullet("Loud");
    b->onCreation_FireEmitter = true;
    b->onCollision_Smog = true;
    b->fireDirection(shooter, Vector2(1, 0));
    EXPECT_TRUE(fire->is_visible());
    EXPECT_TRUE(fire->is_emitting());
    EXPECT_EQ(fire->get_position(), Vector2());  // no muzzle marker: the zero offset
    EXPECT_NEAR(fire->get_rotation_degrees(), 90, 1e-9);
    for (Bullet* s : {quiet, b}) s->set_collision_mask(0);
    // The global effects switch outranks the projectile's own onCollision_Smog, which is on for
    // this hit.
    gv->GRFX_USE_EFFECTS = false;
    b->_on_Bullet_body_entered(t);
    EXPECT_FALSE(smog->is_visible());
    gv->GRFX_USE_EFFECTS = true;
    // The second hit uses the other projectile, whose smog setting was off until here, and with
    // effects allowed it lights the emitter of the body it hits.
    quiet->onCollision_Smog = true;
    quiet->_on_Bullet_body_entered(t);
    EXPECT_TRUE(smog->is_visible());
    EXPECT_TRUE(smog->is_emitting());
    EXPECT_TRUE(smog->get_one_shot());
}

}  // namespace
