// The physics item on the actor test map: a push and the friction that brakes it, the stop
// threshold, the body modes, damage that follows motion, and the contact with an actor.
#include "src/AppGames/ObjectPhysic.h"

#include "engine/physics2d/CollisionShape2D.h"
#include "tests/src/AppGames/SpriteFixture.h"

using mx::String;
using mx::Vector2;
using sprite_test::SpriteTest;

namespace {

constexpr const char* ITEM = "src/AppGames/ObjectPhysic";

class ObjectPhysicTest : public SpriteTest {
protected:
    ObjectPhysic* item(const String& name, Vector2 at) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(ITEM);
        EXPECT_TRUE(packed);
        auto* o = dynamic_cast<ObjectPhysic*>(packed->instance());
        o->set_name(name);
        o->set_position(at);
        o->set_collision_layer(0);  // alone on the map: nothing to touch
        o->set_collision_mask(0);
        gv->objectsNodeContainer->add_child(o);
        return o;
    }
};

TEST_F(ObjectPhysicTest, APushIsBrakedByFrictionBetweenZeroAndOneAndStopsDeadBelowTenPixelsASecond) {
    struct Case {
        double friction;
        bool brakes;
    };
    const Case cases[] = {{0.5, true}, {0.9, true}, {0, false}, {1, false}, {1.5, false}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.friction);
        ++i;
        ObjectPhysic* o = item("Box" + std::to_string(i), centre(2, 2 * i));
        o->velocity_friction = c.friction;
        String out = frames(1);
        EXPECT_EQ(o->get_gravity_scale(), 0);  // gravity_disabled
        testing::internal::CaptureStdout();
        o->apply_force(mx::Variant(), Vector2(3, 0), 100);
        out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(o->get_name() + " start - apply_force"), String::npos);
        EXPECT_NE(out.find(o->get_name() + " end - apply_force"), String::npos);
        EXPECT_EQ(o->direction_vec, Vector2(1, 0));
        EXPECT_EQ(o->velocity_vec, Vector2(100, 0));
        EXPECT_TRUE(o->isRigid());
        frames(1);
        EXPECT_TRUE(o->isMoving());
        EXPECT_NEAR(o->get_linear_velocity().x, 100, 1);  // the impulse on mass 1
        const Vector2 want = c.brakes ? Vector2(-c.friction * 1000, 0) : Vector2();
        EXPECT_NEAR(o->get_applied_force().x, want.x, 1e-9);
        const double start = o->get_position().x;
        int moving = 0;
        for (int f = 0; f < 60 && o->isMoving(); ++f, ++moving) {
            const double v = o->get_linear_velocity().length();
            frames(1);
            if (v < 10) {
                EXPECT_EQ(o->get_linear_velocity(), Vector2()) << "a slow body stops dead";
            }
        }
        if (c.brakes) {
            // 100 px/s against (friction x 1000) px/s2: at rest within a fifth of a second.
            EXPECT_LE(moving, 14);
            EXPECT_EQ(o->get_linear_velocity(), Vector2());
            frames(1);
            EXPECT_EQ(o->get_applied_force(), Vector2());
            EXPECT_LT(o->get_position().x - start, 12);
        } else {
            EXPECT_EQ(moving, 60);
            EXPECT_GT(o->get_position().x - start, 90);
        }
        o->free();
    }
}

TEST_F(ObjectPhysicTest, ModesStopAndRestBecomingStatic) {
    ObjectPhysic* o = item("Crate", centre(3, 3));
    frames(1);
    o->stop_physic();
    EXPECT_TRUE(o->isStatic());
    o->stop_collision();
    auto* shape = dynamic_cast<mx::CollisionShape2D*>(o->get_node("CollisionShape2D"));
    EXPECT_TRUE(shape->is_disabled());
    EXPECT_TRUE(o->disabled);
    o->activate_physic();  // rigid, and the collision comes back
    EXPECT_TRUE(o->isRigid());
    EXPECT_FALSE(shape->is_disabled());
    EXPECT_FALSE(o->disabled);

    o->apply_force(mx::Variant(), Vector2(0, 1), 200);
    frames(2);
    testing::internal::CaptureStdout();
    o->stop();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Crate stop()"), String::npos);
    EXPECT_TRUE(o->isStatic());
    EXPECT_EQ(o->get_linear_velocity(), Vector2());
    EXPECT_EQ(o->get_angular_velocity(), 0);
    EXPECT_EQ(o->get_linear_damp(), 60);
    EXPECT_EQ(o->get_angular_damp(), 60);

    // With on_stop_become_static the item turns static in the frame after it comes to rest.
    ObjectPhysic* r = item("Roller", centre(5, 3));
    r->on_stop_become_static = true;
    r->velocity_friction = 0.5;
    frames(1);
    EXPECT_TRUE(r->isStatic());
    r->apply_force(mx::Variant(), Vector2(1, 0), 100);
    frames(1);
    EXPECT_TRUE(r->isRigid());
    int f = 0;
    while (r->isMoving() && f++ < 60) {
        EXPECT_TRUE(r->isRigid());
        frames(1);
    }
    EXPECT_TRUE(r->isStatic());  // the frame that finds it at rest ends with it static
}

TEST_F(ObjectPhysicTest, DamageFollowsMotionUnlessTheSceneSaysOtherwise) {
    ObjectPhysic* o = item("Rock", centre(4, 4));
    o->onCollision_CauseDamage = true;
    frames(1);
    EXPECT_FALSE(o->onCollision_CauseDamage);  // at rest
    o->apply_force(mx::Variant(), Vector2(1, 1), 150);
    frames(1);
    EXPECT_TRUE(o->onCollision_CauseDamage);
    ObjectPhysic* still = item("Spike", centre(6, 4));
    still->onCollision_CauseDamageOnlyInMotion = false;
    still->onCollision_CauseDamage = true;
    frames(3);
    EXPECT_TRUE(still->onCollision_CauseDamage);
    // Paused, disabled or hidden: no step at all.
    gv->GAME_PAUSE = true;
    o->stop();
    frames(1);
    EXPECT_TRUE(o->onCollision_CauseDamage);
    gv->GAME_PAUSE = false;
    frames(1);
    EXPECT_FALSE(o->onCollision_CauseDamage);
}

TEST_F(ObjectPhysicTest, TheDebugStatusNamesModeMaskSpeedAndOwner) {
    ObjectPhysic* o = item("Barrel", centre(7, 5));
    o->set_collision_mask(5);
    o->collectable = true;
    frames(1);
    EXPECT_EQ(o->debugStatus(), ":Rigid:C:Cmask=5");
    o->stop_collision();
    o->stop_physic();
    o->sprite_owner = mx::Variant(o);
    EXPECT_EQ(o->debugStatus(), ":DISABLED:NOSHAPE:Static:C:Cmask=5:Owner=Barrel");
    gv->DEBUG = true;
    o->activate_physic();
    o->set_linear_velocity(Vector2(30, 40));
    frames(61);  // the status is written once a second
    auto* label = o->get_node("Label");
    EXPECT_TRUE(label->get("visible").to_bool());
    EXPECT_EQ(label->get("text").to_string().substr(0, 15), ":Rigid:C:Cmask=");
    EXPECT_NE(label->get("text").to_string().find(":V"), String::npos);
}

}  // namespace

namespace {

TEST_F(ObjectPhysicTest, PushedIntoAnActorItHurtsItDiesAndIsFreedTenSecondsLater) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    ObjectPhysic* o = item("Boulder", centre(13, 1));
    o->set_collision_mask(1023);
    o->damagePoints = 10;
    o->onCollision_Stop = true;
    o->set_bounce(0.5);  // a head-on hit leaves it rolling back: still in motion when reported
    frames(1);
    mx::WeakRef<mx::Node> gone = o;
    o->apply_force(mx::Variant(), Vector2(-1, 0), 300);
    String out;
    for (int f = 0; f < 90 && o->isAlive; ++f) out += frames(1);
    EXPECT_EQ(w->lifePoints, 90) << out;  // it moved, so it hurt
    EXPECT_FALSE(o->isAlive);
    EXPECT_FALSE(w->last_collider.to_object());  // told of the death, the actor forgets it
    EXPECT_EQ(session()->informed, (std::vector<String>{"Boulder"}));
    out += frames(1);
    EXPECT_NE(out.find("Boulder stop()"), String::npos) << out;  // the stop and the disposal both come
    EXPECT_TRUE(o->isStatic());
    EXPECT_FALSE(o->is_visible());
    EXPECT_TRUE(o->disabled);
    frames(60 * 10 + 2);
    EXPECT_FALSE(gone.get());
}

TEST_F(ObjectPhysicTest, ABagHoldsItStaticWithoutCollisionAndADropGivesItsBodyBack) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(8, 7), "P1");
    ObjectPhysic* o = item("Ball", centre(10, 7));
    o->onCollision_FreeMem = false;
    o->collectableInBag = true;
    frames(1);
    o->_on_ObjectPhysic_body_entered(w);  // at rest: into the bag
    EXPECT_TRUE(w->objectBag.has(mx::Variant(o)));
    EXPECT_EQ(o->get_parent(), nullptr);
    EXPECT_TRUE(o->isStatic());
    EXPECT_TRUE(o->disabled);
    EXPECT_TRUE(dynamic_cast<mx::CollisionShape2D*>(o->get_node("CollisionShape2D"))->is_disabled());
    w->actionDropObject(o);
    EXPECT_EQ(o->get_parent(), gv->objectsNodeContainer.get());
    EXPECT_TRUE(o->isRigid());
    EXPECT_FALSE(o->disabled);
    EXPECT_FALSE(dynamic_cast<mx::CollisionShape2D*>(o->get_node("CollisionShape2D"))->is_disabled());
    // The state carries the physics keys and restores them without an echo.
    mx::Dictionary d = o->get_state().duplicate();
    EXPECT_EQ(d["speed"].to_float(), 400);
    EXPECT_EQ(d["jump"].to_float(), -900);
    d["speed"] = 250;
    d["rotate_speed"] = 90;
    o->set_state(d);
    EXPECT_EQ(o->speed, 250);
    EXPECT_EQ(o->rotate_speed, 90);
    EXPECT_EQ(o->data_dict_lastHash, int64_t(o->get_state().hash()));
}

}  // namespace
