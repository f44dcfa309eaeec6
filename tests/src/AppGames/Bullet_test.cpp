// The projectile with real actors on the actor test map: the masks chosen at launch, the
// muzzle, rotation and impulse, the damage taken from the shooter, the time-out, the strike
// from above, and the contact handler's guards and effects.
#include "src/AppGames/Bullet.h"

#include "engine/canvas/CPUParticles2D.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "tests/src/AppGames/SpriteFixture.h"

using mx::String;
using mx::Variant;
using mx::Vector2;
using sprite_test::SpriteTest;

namespace {

constexpr const char* BULLET = "src/AppGames/Bullet";
constexpr uint32_t BIT19 = 1u << Bullet::COLLISION_LEVEL_BULLET_UNIT;

class BulletTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // The session's players, in their order (P1 bit 1, P2 bit 2).
        session()->players = mx::Array{Variant(player("P1")), Variant(player("P2"))};
    }
    // A projectile from the scene template, not yet in the tree.
    Bullet* bullet(const String& name = "Shot") {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(BULLET);
        EXPECT_TRUE(packed);
        auto* b = dynamic_cast<Bullet*>(packed->instance());
        b->set_name(name);
        return b;
    }
    mx::Node* bullets() const { return gv->bulletsNodeContainer.get(); }
};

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
    mx::Node* the_session = session();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target->set_collision_layer_bit(Bullet::COLLISION_LEVEL_BULLET_UNIT, false);
        gv->gameSession = c.with_session ? the_session : nullptr;
        Bullet* b = bullet();
        b->collide_single_unit_only = c.single;
        b->collide_enemy_only = c.enemy_only;
        b->collide_background = c.background;
        b->set_collision_layer(1);
        bullets()->add_child(b);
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
    const Case cases[] = {{{0, -1}, 0}, {{1, 0}, 90}, {{0, 1}, 180}, {{-1, -1}, 315}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        shooter->setDirectionVector(c.dir);
        Bullet* b = bullet();
        b->fireDirection(shooter, c.dir);
        EXPECT_EQ(b->get_parent(), bullets());  // taken into the bullets container
        const Vector2 dir = c.dir.normalized();
        EXPECT_EQ(b->get_position(), shooter->getMovementFwdProjection());  // no muzzle marker: one cell ahead
        EXPECT_NEAR(b->get_rotation_degrees(), c.degrees, 1e-9);
        EXPECT_TRUE(b->isRigid());
        EXPECT_TRUE(b->onCollision_CauseDamage);
        EXPECT_NE(b->clock_lastAction_ms, -1);
        EXPECT_EQ(b->velocity_vec, dir * 400);
        // The impulse adds to the velocity set: it leaves at twice its speed.
        EXPECT_NEAR((b->get_linear_velocity() - dir * 800).length(), 0, 1e-3);
        b->free();
    }
    // A muzzle marker for the facing: the shooter's position plus the reference and marker offsets.
    auto* ref = new mx::Node2D();
    ref->set_name("PosReference");
    ref->set_position(Vector2(0, -8));
    shooter->add_child(ref);
    auto* mark = new mx::Node2D();
    mark->set_name("ShootFire_E");
    mark->set_position(Vector2(20, 2));
    ref->add_child(mark);
    shooter->setDirectionVector(Vector2(1, 0));
    EXPECT_EQ(Bullet::muzzleOffset(shooter), Vector2(20, -6));
    Bullet* b = bullet();
    b->fireDirection(shooter, Vector2(1, 0));
    EXPECT_EQ(b->get_position(), shooter->get_position() + Vector2(20, -6));
    shooter->setDirectionVector(Vector2(0, 1));  // no marker for S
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
    const Vector2 muzzle = shooter->getMovementFwdProjection();
    EXPECT_EQ(own->fkTargetPos, Variant(target->get_position()));
    EXPECT_NEAR((own->direction_vec - (target->get_position() - muzzle).normalized()).length(), 0, 1e-9);
    Bullet* set = bullet("Set");
    set->damagePoints = 12;
    bullets()->add_child(set);
    set->fire(shooter, target, Variant(target->get_position()));
    EXPECT_EQ(set->damagePoints, 12);
    // A target at the muzzle itself leaves the facing as it was.
    Bullet* still = bullet("Still");
    still->direction_vec = Vector2(0, 1);
    bullets()->add_child(still);
    still->set_position(Vector2(5, 5));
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
    forever->timeTriggerMs_FreeMem = -1;
    bullets()->add_child(idle);
    flying->fireDirection(shooter, Vector2(0, 1));
    forever->fireDirection(shooter, Vector2(0, 1));
    flying->set_collision_mask(0);  // fly through everything
    forever->set_collision_mask(0);
    mx::WeakRef<mx::Node> f = flying;
    frames(299);
    EXPECT_TRUE(flying->is_visible());
    EXPECT_FALSE(flying->disabled);
    frames(2);
    EXPECT_FALSE(flying->is_visible());
    EXPECT_TRUE(flying->disabled);
    EXPECT_TRUE(flying->isAlive);  // disposed without dying
    frames(60 * 10 + 5);
    EXPECT_FALSE(f.get());
    EXPECT_TRUE(idle->is_visible());
    EXPECT_TRUE(forever->is_visible());
}

}  // namespace
