// The rigid-body actor on the actor tests' map, on the virtual clock: the drive schedule and
// the turning boundaries, the commit's force and torque with friction, grip and the rest
// snap, target approach and navigation lines driven by the physics engine, the jump and the
// drive under gravity, body modes, and the state dictionary's differences.
#include "src/AppGames/SpritePhysic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Tween.h"
#include "engine/canvas/CPUParticles2D.h"
#include "engine/canvas/Line2D.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/Shape2D.h"
#include "engine/physics2d/Area2D.h"
#include "engine/physics2d/CollisionObject2D.h"
#include "engine/ui/Label.h"
#include "src/NodeVisibility.h"
#include "tests/src/AppGames/SpriteFixture.h"

using mx::Array;
using mx::String;
using mx::Variant;
using mx::Vector2;
using mx::real_t;

// Stands for the event-sound player: records the sounds asked for, "!" before one played at once.
class SoundRecorder : public mx::Node {
    MX_CLASS(SoundRecorder, mx::Node)
public:
    // Holds the requests in the order they came, so a test can compare both its size (was a new
    // sound asked for) and its last entry (which one).
    std::vector<String> played;
    // Keeps only the first argument, turned into text; the others are accepted so that the
    // signature fits the call, and are ignored.
    void execute(const Variant& sound, const Variant&, mx::Object*, const Variant&, const Variant&) {
        played.push_back(mx::str(sound));
    }
    void executeFast(const Variant& sound, const Variant&, mx::Object*, const Variant&, const Variant&) {
        played.push_back("!" + mx::str(sound));
    }
};
MX_REGISTER_CLASS(SoundRecorder)
void SoundRecorder::_bind(mx::ClassBinder<SoundRecorder>& b) {
    // Bound by name, because the recorder is later handed over as the game's audio player and its
    // methods must be found under these two names.
    b.method("execute", &SoundRecorder::execute);
    b.method("executeFast", &SoundRecorder::executeFast);
}

namespace {

constexpr const char* CAR = "src/AppGames/SpritePhysicCar";

// Adds to the actor tests' base what a rigid body needs: a car built from its scene, and static
// boxes for it to hit or stand on. The base supplies the map, the units node, the players and the
// frame stepping.
class SpritePhysicTest : public sprite_test::SpriteTest {
protected:
    // Builds a car from its scene and hands it to the units node, which owns it from then on; the
    // returned pointer is only borrowed. Name, position and gravity flag are set before add_child,
    // so the car enters the tree with them in place. Gravity is off unless asked for, which suits
    // the top-down tests.
    SpritePhysic* car(const String& name, Vector2 at, bool gravity = false) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(CAR);
        EXPECT_TRUE(packed);
        auto* c = dynamic_cast<SpritePhysic*>(packed->instance());
        EXPECT_NE(c, nullptr);
        c->set_name(name);
        c->set_position(at);
        c->gravity_disabled = !gravity;
        units()->add_child(c);
        return c;
    }
    // A static box under the world.
    void wall(Vector2 centre_at, Vector2 extents) {
        auto* body = new mx::StaticBody2D();
        body->set_position(centre_at);
        auto* shape = new mx::CollisionShape2D();
        auto rect = std::make_shared<mx::RectangleShape2D>();
        // Extents are half sizes: Vector2(40, 5) makes a box 80 wide and 10 high around its
        // centre.
        rect->set_extents(extents);
        shape->set_shape(rect);
        body->add_child(shape);
        scene->get_node("World")->add_child(body);
    }
    // A floor whose top lies at y.
    void floor_at(double y) { wall(Vector2(640, real_t(y + 20)), Vector2(640, 20)); }
};

// Collects the first argument of each emission as text, or an empty string when the signal carries
// none. The list is shared between the caller and the connected function, so it stays valid for
// whichever of them lives longer. Connect before the frames that should emit, as earlier emissions
// are not seen.
std::shared_ptr<std::vector<String>> record(mx::Object* o, const char* signal) {
    auto out = std::make_shared<std::vector<String>>();
    o->connect_fn(signal, nullptr, [out](const Array& args) { out->push_back(args.empty() ? "" : mx::str(args[0])); });
    return out;
}

// Calls the schedule directly, with no frame between the rows, so a row depends only on the
// velocity, distance and angle it sets. The rows sit in pairs on both sides of a boundary: 800
// against 801 for the speed, 10 against 11 degrees for the heading, 8 against 8.01 cells for the
// distance.
TEST_F(SpritePhysicTest, TheDriveScheduleAndTheTurnsKeepTheirBoundaries) {
    SpritePhysic* c = car("Car", centre(10, 10));
    frames(1);
    const double s = c->speed, cell = map->get_cell_size().x;
    // Up is negative y, so a negative drive_y pushes the car ahead and a positive one pushes it
    // back. Row {500, 2.5, 40} would be off the heading, but at more than 400 within 3 cells it
    // brakes, so the full s backwards is expected and not -s / 7.
    struct Drive {
        double v, cells;
        int angle;
        double drive_y;  // the request's y; x stays 0
    } drives[] = {
        {800, 4, 0, -s / 3},      // 800 is not above 800: no braking at 4 cells
        {801, 4, 0, s},           // braking
        {401, 3, 0, s},
        {201, 2, 0, s},
        {200, 2, 0, -s / 5},
        {500, 2.5, 40, s},        // braking wins over the heading
        {0, 20, 11, -s / 7},      // off the heading
        {0, 20, -11, -s / 7},
        {0, 20, 10, -s},          // 10 is not off the heading
        {0, 8.01, 0, -s},
        {0, 8, 0, -s / 2},
        {0, 4, 0, -s / 3},
        {0, 3, 0, -s / 5},
        {0, 0.01, 0, -s / 5},
        {0, 0, 0, 0},
    };
    for (const Drive& d : drives) {
        // v is the speed ahead, so it is negated to point up the screen; the distance is given in
        // cells and scaled to pixels for the call.
        c->set_linear_velocity(Vector2(0, real_t(-d.v)));
        const Vector2 got = c->driveSchedule(d.cells * cell, d.angle);
        EXPECT_EQ(got.x, 0) << d.v << " " << d.cells;
        EXPECT_NEAR(got.y, d.drive_y, 1e-3) << "v=" << d.v << " cells=" << d.cells << " angle=" << d.angle;
    }
    // The sign of the turn follows the sign of the angle. Up to 4 degrees there is no turn, from 5
    // to 30 a gentle 0.2, from 31 a full 1; both edges of each band are checked on both sides.
    struct Turn {
        int angle;
        double turn;
    } turns[] = {{0, 0}, {4, 0}, {-4, 0}, {5, 0.2}, {-5, -0.2}, {30, 0.2}, {-30, -0.2}, {31, 1}, {-31, -1}, {180, 1}};
    for (const Turn& t : turns) EXPECT_EQ(SpritePhysic::steerFor(t.angle), t.turn) << t.angle;
    // Headings: clockwise on the screen is positive.
    c->setDirectionVector(Vector2(0, -1));
    // The facing is set straight up first, since the headings are measured from it: a point 100 to
    // the right is then 90 degrees and one to the left -90. The angle is a whole number, so the
    // last case gives 11 and not 11.46, which still counts as off the heading in the schedule
    // above.
    const Vector2 at = c->getPosition();
    EXPECT_EQ(c->headingAngle(at + Vector2(100, 0)), 90);
    EXPECT_EQ(c->headingAngle(at + Vector2(-100, 0)), -90);
    EXPECT_EQ(c->headingAngle(at + Vector2(0, -100)), 0);
    EXPECT_EQ(c->headingAngle(at + Vector2(100 * std::tan(0.2), -100)), 11);  // 11.46 truncated
}

// Calls actionCommit by hand after setting a velocity, and reads the force before a physics step
// can change anything. The order matters: the rotation and the drive request set halfway stay in
// force for the checks below them.
TEST_F(SpritePhysicTest, TheCommitSetsForceAndTorqueWithFrictionGripAndTheRestSnap) {
    SpritePhysic* c = car("Car", centre(10, 10));
    c->enableSpeakBaloon = true;
    auto* balloon = new mx::Label();
    balloon->set_name("LabelSpeak");
    c->add_child(balloon);
    // The label is also assigned to the actor's field directly, so the commit writes its text into
    // this very node.
    c->node_labelSpeak = balloon;
    frames(1);
    ASSERT_EQ(c->velocity_friction, 0.5);
    // At rest: no force, and the actor speaks its speed.
    c->actionCommit(0);
    EXPECT_EQ(c->get_applied_force(), Vector2());
    EXPECT_EQ(balloon->get_text(), "v=0");
    // Along the facing: friction only, against the velocity.
    c->set_linear_velocity(Vector2(0, -300));
    c->actionCommit(0);
    // At speed 300 and friction 0.5 the friction force is 75, a quarter of the speed. The car
    // moves up, so the force points down, to positive y.
    EXPECT_EQ(c->get_applied_force(), Vector2(0, 75));
    // The speed is shown in km per hour: 300 / 64 = 4.6875 cells a second, times the km a cell
    // stands for, times 3600 seconds.
    EXPECT_EQ(balloon->get_text(), "v=" + mx::str(Variant(300.0 / 64 * map->map_cell_size_km * 3600)));
    // Square to the facing: the grip pushes against the slide, at full strength.
    c->set_linear_velocity(Vector2(300, 0));
    c->actionCommit(0);
    // Friction gives the same 75 as before and the grip adds 300 * 5 * 1.0 * 0.5 = 750, so a car
    // sliding right gets -825. The slide to the left below must give the mirrored +825.
    EXPECT_NEAR(c->get_applied_force().x, -75 - 300 * 5 * 1.0 * 0.5, 1e-3);
    EXPECT_NEAR(c->get_applied_force().y, 0, 1e-3);
    c->set_linear_velocity(Vector2(-300, 0));
    c->actionCommit(0);
    EXPECT_NEAR(c->get_applied_force().x, 75 + 750, 1e-3);
    // The drive turns with the body; a turn request lasts one commit.
    c->set_linear_velocity(Vector2());
    // The request (0, -speed) is in the body's own axes. Turned by 90 degrees it becomes a force
    // of (speed, 0), while velocity_vec itself stays as it was, as the check after the second
    // commit shows.
    c->set_rotation_degrees(90);
    EXPECT_TRUE(c->actionMoveUp(0));
    EXPECT_TRUE(c->actionRotateLeft(0));
    c->actionCommit(0);
    EXPECT_NEAR(c->get_applied_force().x, c->speed, 1e-3);
    EXPECT_NEAR(c->get_applied_force().y, 0, 1e-3);
    EXPECT_NEAR(c->direction_vec.x, 1, 1e-6);
    // Left is the negative direction. The commit uses up the request, so rotation_dir is back at 0
    // and the next commit sets no torque.
    EXPECT_EQ(c->get_applied_torque(), -c->rotate_speed * 10);
    EXPECT_EQ(c->rotation_dir, 0);
    c->actionCommit(0);
    EXPECT_EQ(c->get_applied_torque(), 0);
    EXPECT_EQ(c->velocity_vec, Vector2(0, -real_t(c->speed)));  // the commit keeps the drive
    // A slow body with no drive stops dead; with a drive it keeps its velocity.
    c->set_linear_velocity(Vector2(0, -9));
    c->actionCommit(0);
    EXPECT_NE(c->get_linear_velocity(), Vector2());
    // Clears the drive and leaves the velocity at 9; that alone makes the next commit snap it to
    // zero.
    c->actionIdle(0);
    c->actionCommit(0);
    EXPECT_EQ(c->get_linear_velocity(), Vector2());
    // Friction 0 and 1 switch friction, grip and the snap off.
    for (double f : {0.0, 1.0}) {
        c->velocity_friction = f;
        // 5 is slower than the 9 that was snapped to zero just above, so a velocity that stays at
        // 5 shows that the snap is off.
        c->set_linear_velocity(Vector2(5, 0));
        c->actionCommit(0);
        EXPECT_EQ(c->get_applied_force(), Vector2()) << f;
        EXPECT_NEAR(c->get_linear_velocity().x, 5, 1e-5) << f;
    }
}

// Two cars get the same push and differ only in friction. Free starts nine rows below Braked and
// covers about 300 pixels in the 90 frames, so it does not run into it.
TEST_F(SpritePhysicTest, FrictionBrakesACoastingCarToADeadStopWhileWithoutItTheCarCoasts) {
    SpritePhysic* braked = car("Braked", centre(10, 3));
    SpritePhysic* free = car("Free", centre(10, 12));
    free->velocity_friction = 0;
    // Light bodies: the friction force of the car's settings brakes them within a second.
    for (SpritePhysic* c : {braked, free}) {
        // The engine's own damping would slow both cars and hide the difference, so friction has
        // to be the only brake.
        c->set_linear_damp(0);
        c->set_mass(0.1);
    }
    frames(1);
    for (SpritePhysic* c : {braked, free}) c->set_linear_velocity(Vector2(0, -200));
    frames(90);
    // The test asks for exactly zero: friction only slows the car, and the commit's rest snap
    // takes away what remains.
    EXPECT_EQ(braked->get_linear_velocity(), Vector2());
    EXPECT_FALSE(braked->isMoving());
    EXPECT_NEAR(free->get_linear_velocity().y, -200, 1);
    EXPECT_TRUE(free->isMoving());
}

// Loads a four-point line by name and lets the physics drive the car along it. The target list
// shrinks as points are reached, and the test watches its length to learn when that happens.
TEST_F(SpritePhysicTest, ACarDrivesANavigationLineToItsEndEvent) {
    auto* line = new mx::Line2D();
    line->set_name("Lap");
    const Vector2 points[] = {centre(10, 2), centre(16, 2), centre(16, 10), centre(10, 10)};
    for (Vector2 p : points) line->add_point(p);
    // The line is looked up by its node name, so it has to be named and in the container before
    // the car is told to follow it.
    gv->mapNavigationPaths->add_child(line);
    SpritePhysic* c = car("Car", centre(10, 12));
    auto finished = record(c, "_on_PathFinished");
    frames(1);
    ASSERT_EQ(c->actionMoveToMapNavigationPath("Lap"), Variant(true));
    const double cell = map->get_cell_size().x;
    size_t left = 4;
    int steps = 0;
    // Stops at the end event or after 3600 frames, one minute of virtual time, so a car that is
    // stuck fails the assertion below and does not hang the test.
    for (; steps < 60 * 60 && finished->empty(); ++steps) {
        frames(1);
        // The target list may not hold an array at the moment it is looked at, so such a frame is
        // skipped before the size is read.
        if (!c->fkTargetListPos.is_array()) continue;
        const size_t now = size_t(c->fkTargetListPos.to_array().size());
        if (now < left) {
            // Reached 2 cells before the point, not on it.
            EXPECT_LE(c->getPosition().distance_to(points[4 - left]), 2 * cell + 20) << 4 - left;
            left = now;
        }
    }
    ASSERT_EQ(*finished, (std::vector<String>{"Lap"})) << "after " << steps << " frames";
    EXPECT_LE(c->getPosition().distance_to(points[3]), 2 * cell + 20);
    EXPECT_EQ(c->actionInProgress, Variant(""));
    frames(2);  // the line is loaded again for the next lap
    ASSERT_TRUE(c->fkTargetListPos.is_array());
    EXPECT_EQ(c->fkTargetListPos.to_array().size(), 4);
}

// The target lies ten cells to the right in the same row, far enough to pass through full drive,
// braking and arrival in one run.
TEST_F(SpritePhysicTest, ATargetIsApproachedBrakedForAndReached) {
    SpritePhysic* c = car("Car", centre(4, 12));
    c->set_linear_damp(0);  // friction alone: the car gets fast enough to brake
    frames(1);
    // Makes the actor print its choice of drive at each step; frames() returns that output, which
    // is how the test sees the phases.
    c->DEBUG_ACCELERATION = true;
    c->setTargetPos(centre(14, 12));
    // The first step finds the facing on the target: no turn, full drive.
    String out = frames(1);
    EXPECT_NE(out.find("ACCELERATING MAX "), String::npos) << out;
    int steps = 0;
    bool braked = false;
    // The or-assignment remembers a braking message from any frame, and the frame itself is run
    // inside it. The target field turning nil is the sign of arrival; the limit is 30 seconds of
    // virtual time.
    for (; steps < 60 * 30 && !c->fkTargetPos.is_nil(); ++steps) braked |= frames(1).find("BRAKING ") != String::npos;
    EXPECT_TRUE(c->fkTargetPos.is_nil()) << c->toString();
    EXPECT_TRUE(braked);
    EXPECT_LE(c->getPosition().distance_to(centre(14, 12)), 64);
    // A target at distance 0 gives no drive and counts as reached.
    c->set_linear_velocity(Vector2());
    // The car is stopped first, so that neither leftover speed nor distance can ask for a drive.
    c->setTargetPos(c->getPosition());
    frames(1);
    EXPECT_TRUE(c->fkTargetPos.is_nil());
    EXPECT_EQ(c->velocity_vec, Vector2());
}

// Drives along a floor lying on its side, then stands upright and jumps. Both parts wait for the
// car to settle, because isOnFloor is only asked after some frames of contact.
TEST_F(SpritePhysicTest, UnderGravityTheCarDrivesToItsTargetAndJumpsAgainAfterLanding) {
    floor_at(600);
    SpritePhysic* c = car("Car", Vector2(200, 600 - 12.5), true);
    c->set_linear_damp(0);
    c->set_rotation_degrees(90);  // nose to the right: a side view
    frames(30);
    ASSERT_TRUE(c->isOnFloor);
    // The drive toward a target lies along the body's own axis and is kept whole.
    c->setTargetPos(Vector2(900, c->getPosition().y));
    frames(1);
    EXPECT_NE(c->velocity_vec, Vector2());
    for (int i = 0; i < 60 * 20 && !c->fkTargetPos.is_nil(); ++i) frames(1);
    EXPECT_TRUE(c->fkTargetPos.is_nil());
    // The target is at x = 900, and arrival is accepted before the exact point, so passing 800 is
    // enough to show that the car travelled there from 200.
    EXPECT_GT(c->getPosition().x, 800);
    c->set_rotation_degrees(0);  // upright: the jump's drive points up
    // The car was turned by hand while still carrying speed. Both velocities are cleared so that
    // it settles upright on the floor and does not roll on.
    c->set_linear_velocity(Vector2());
    c->set_angular_velocity(0);
    frames(20);
    ASSERT_TRUE(c->isOnFloor);
    // The first jump is accepted and puts the jump value into the drive; the second is refused
    // because the first is still running.
    ASSERT_TRUE(c->actionJump(0));
    EXPECT_FALSE(c->actionJump(0));
    EXPECT_EQ(c->velocity_vec.y, real_t(c->jump));
    // Without this flag the test would also pass if jumping were cleared while the car had not yet
    // risen. It proves that the jump ended by landing.
    bool left_floor = false;
    int steps = 0;
    for (; steps < 60 * 10 && c->jumping; ++steps) {
        frames(1);
        left_floor |= !c->isOnFloor;
    }
    EXPECT_TRUE(left_floor);
    EXPECT_FALSE(c->jumping) << "still in the air after " << steps << " frames";
    EXPECT_EQ(c->velocity_vec, Vector2());  // the jump's drive is spent
    EXPECT_TRUE(c->actionJump(0));
}

// Takes the body out of the simulation and back again, then checks how a named direction and the
// body's rotation share the facing.
TEST_F(SpritePhysicTest, BodyModesAndFacing) {
    SpritePhysic* c = car("Car", centre(10, 10));
    frames(1);
    EXPECT_EQ(c->get_gravity_scale(), 0);
    // The two calls together leave the body static with both dampings at 60; activate_physic then
    // has to undo them, including the disabled flag and the disabled shape.
    c->stop_collision();
    c->stop();
    EXPECT_EQ(c->get_mode(), mx::RigidBody2D::MODE_STATIC);
    EXPECT_EQ(c->get_linear_damp(), 60);
    EXPECT_EQ(c->get_angular_damp(), 60);
    c->activate_physic();
    EXPECT_EQ(c->get_mode(), mx::RigidBody2D::MODE_RIGID);
    EXPECT_FALSE(c->disabled);
    EXPECT_FALSE(dynamic_cast<mx::CollisionShape2D*>(c->node_collisionShape.get())->is_disabled());
    // A direction name holds until the next commit; a diagonal one has no name afterwards.
    c->setDirectionStr("E");
    EXPECT_EQ(c->getDirectionStr(), "E");
    c->setDirectionStr("NE");
    EXPECT_EQ(c->getDirectionStr(), "");
    // The commit takes the facing from the body's rotation. This car was not turned, so it faces
    // up again and the name is N whatever direction was set before.
    c->actionCommit(0);
    EXPECT_EQ(c->getDirectionStr(), "N");
    EXPECT_EQ(c->getType(), "Sprite");
}

// Saves one car, loads the state into another that stands elsewhere, and checks that the second
// goes on with the same drive, rotation and position. The walker is there only to compare the set
// of keys.
TEST_F(SpritePhysicTest, TheStateKeepsTheDriveRequestAndTheBodysRotation) {
    SpritePhysic* a = car("A", centre(10, 10));
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(3, 3));
    frames(1);
    a->set_rotation_degrees(30);
    a->actionMoveUp(0);
    a->actionRotateRight(0);
    // A copy, because the dictionary is changed further down and A's own state must not change
    // with it.
    mx::Dictionary d = a->get_state().duplicate();
    EXPECT_EQ(d["vel_y"], Variant(-a->speed));
    EXPECT_NEAR(d["rotation"].to_real(), 30, 1e-4);
    // The same keys as the kinematic actor's.
    EXPECT_EQ(d.size(), w->get_state().size());
    // Equal size together with each of the walker's keys being present means that the two key sets
    // are the same.
    for (const Variant& k : w->get_state().keys()) EXPECT_TRUE(d.has(k)) << k.to_string();
    SpritePhysic* b = car("B", centre(3, 12));
    frames(1);
    // B takes over everything but the name, as A is still in the tree under its own.
    d.erase("name");
    b->set_state(d);
    EXPECT_EQ(b->velocity_vec, a->velocity_vec);
    EXPECT_NEAR(b->get_rotation_degrees(), 30, 1e-4);
    EXPECT_EQ(b->rotation_dir, 0);  // a turn request is not state
    EXPECT_EQ(b->getPosition(), a->getPosition());
    // The restored car resumes its drive.
    const Vector2 before = b->getPosition();
    frames(30);
    EXPECT_GT(b->getPosition().distance_to(before), 5);
    // A wrong value is refused and the own one kept.
    d["vel_x"] = "fast";
    // The comma operator runs its parts from left to right and yields the last, so the output
    // captured is exactly what set_state prints.
    String out = (testing::internal::CaptureStdout(), b->set_state(d), testing::internal::GetCapturedStdout());
    EXPECT_NE(out.find("key \"vel_x\" holds fast, not a number"), String::npos) << out;
}

}  // namespace

namespace {

// Follows a car from the first hit through death and release to the freeing of its memory. The
// order is fixed: damage, then the damage animation that starts the release, then the frames in
// which the release takes place.
TEST_F(SpritePhysicTest, ACarHitByAnEnemyDiesAndIsReleased) {
    SpritePhysic* c = car("Car", centre(10, 10));
    Sprite* f = actor(sprite_test::FIGHTER, "F", Vector2(10, 11), "P2");
    frames(1);
    // The fighter is turned toward the car before the hit; it stands one row below it.
    f->setDirectionVector(c->getPosition() - f->getPosition());
    f->actionAttack_DamageLogic(c, false);  // 15 attack against the car's 0 defence
    EXPECT_EQ(c->getLifePoints(), 85);
    EXPECT_EQ(c->lastAttackedBySprite, Variant(f));
    // Gives the car a force that is not zero first; otherwise the zero after its death would prove
    // nothing.
    c->actionMoveUp(0);
    frames(1);
    ASSERT_NE(c->get_applied_force(), Vector2());
    // 100 is more than the 85 points left, so this damage kills.
    c->setDamage(100);
    EXPECT_FALSE(c->isAliveUnit());
    EXPECT_EQ(c->get_applied_force(), Vector2());  // a dead car drives on no more
    c->_updateAnimatedSpriteDamage();
    String out = frames(30);
    EXPECT_NE(out.find("Sprite Car called mem_free()!!!"), String::npos) << out;
    EXPECT_EQ(units()->get_node("Car"), nullptr);
    EXPECT_EQ(f->lastAttackedSprite, Variant());  // the dead car is forgotten
    // The car has left the units node but its memory is still there, so a weak reference can still
    // be taken. After the 11 seconds below, c must not be used any more.
    mx::WeakRef<mx::Node> gone(c);
    frames(60 * 11);
    EXPECT_EQ(gone.get(), nullptr);
}

// The release frees the sight area, the rays' first and the labels at once, as the
// kinematic actor's does; the body itself goes after the collector's wait.
TEST_F(SpritePhysicTest, TheReleaseFreesTheSightAreaRayAndLabels) {
    // Built by hand and not with car(), because the sight area and the damage label have to be
    // children before the car enters the tree.
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(CAR);
    ASSERT_TRUE(packed);
    auto* c = dynamic_cast<SpritePhysic*>(packed->instance());
    ASSERT_NE(c, nullptr);
    c->set_name("Car");
    c->set_position(centre(10, 10));
    auto* area = new mx::Area2D();
    area->set_name("LookAroundArea");
    c->add_child(area);
    auto* damage = new mx::Label();
    damage->set_name("LabelDamage");
    c->add_child(damage);
    units()->add_child(c);
    frames(1);
    std::vector<mx::WeakRef<mx::Node>> parts;
    // The area and LabelDamage were added above; the other three have to come with the car, and
    // the assertion names the one that is absent.
    for (const char* n : {"LookAroundArea", "RayCast2D", "Label", "LabelSpeak", "LabelDamage"}) {
        mx::Node* part = c->get_node(n);
        ASSERT_NE(part, nullptr) << n;
        // Weak references, so that the check after the release does not touch freed nodes.
        parts.emplace_back(part);
    }
    c->mem_free();
    frames(2);
    for (auto& part : parts) EXPECT_EQ(part.get(), nullptr);
    // Taken two frames after mem_free, when the parts are gone but the body is still waiting; this
    // use of c depends on that wait.
    mx::WeakRef<mx::Node> body(c);
    EXPECT_NE(body.get(), nullptr);
    frames(60 * 11);
    EXPECT_EQ(body.get(), nullptr);
}

}  // namespace

namespace {

// The coin lies halfway on an eight-cell drive, so the car reaches it before its target and while
// still moving.
TEST_F(SpritePhysicTest, ACarDrivingOverACoinCollectsIt) {
    SpritePhysic* c = car("Car", centre(4, 12));
    c->set_linear_damp(0);
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/ObjectCoin");
    ASSERT_TRUE(packed);
    mx::Node* coin = packed->instance();
    coin->set_name("Coin");
    // Set by property name, since the coin is held here as a plain node.
    coin->set("position", centre(8, 12));
    gv->objectsNodeContainer->add_child(coin);
    auto contacts = record(c, "_on_Collision");
    frames(1);
    c->setTargetPos(centre(12, 12));
    // Ends with the frame in which the money changes, so the checks below see the car right after
    // the contact.
    for (int i = 0; i < 60 * 10 && c->money == 0; ++i) frames(1);
    EXPECT_EQ(c->money, 5);
    // Exactly one entry: the coin reports its contact once and names itself an Object, not a
    // Sprite.
    EXPECT_EQ(*contacts, (std::vector<String>{"Object"}));
    EXPECT_TRUE(c->isMoving());  // the contact does not stop the car
}

}  // namespace

namespace {

// The same verb works both ways: used by the walker on the car it boards, used by the car on its
// passenger it lets him out. The walker is moved between parents and not made anew, so w stays
// valid throughout.
TEST_F(SpritePhysicTest, AWalkerBoardsTheCarAndGetsOutAgain) {
    SpritePhysic* c = car("Car", centre(10, 10));
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(9, 10));
    frames(1);
    w->actionInteractSprite(c);
    EXPECT_EQ(w->get_parent(), c->get_node("VehiclePassengers"));
    EXPECT_FALSE(w->is_visible());
    c->actionInteractSprite(w);
    EXPECT_EQ(w->get_parent(), units());
    EXPECT_TRUE(w->is_visible());
    // The passenger is put 200 pixels to the right of the car, clear of its body.
    EXPECT_EQ(w->getPosition(), c->getPosition() + Vector2(200, 0));
}

TEST_F(SpritePhysicTest, TheWalkingSmokeShowsWhateverTheEffectsSetting) {
    SpritePhysic* c = car("Car", centre(10, 10));
    auto* emitters = new mx::Node2D();
    emitters->set_name("Emitters");
    auto* smoke = new mx::CPUParticles2D();
    smoke->set_name("SmokeWalking");
    // Starts switched off, so the emission seen later can only come from actionMoveUp.
    smoke->set_emitting(false);
    emitters->add_child(smoke);
    c->add_child(emitters);
    c->onWalking_ShowSmog = true;
    frames(1);
    c->node_smokeWalking = smoke;
    // The effects setting is off for the whole sequence, and the smoke still has to follow the
    // drive: on with a move, off when idle, on again.
    gv->GRFX_USE_EFFECTS = false;
    c->actionMoveUp(0);
    EXPECT_TRUE(smoke->is_emitting());
    c->actionIdle(0);
    EXPECT_FALSE(smoke->is_emitting());
    c->actionMoveUp(0);
    EXPECT_TRUE(smoke->is_emitting());  // switched on again
}

}  // namespace

namespace {

// Fires across five cells at an actor of another player. The bullet has to appear at once, but the
// damage comes only when it arrives, so the life is watched over up to 120 frames.
TEST_F(SpritePhysicTest, AnArmedCarShootsAnEnemy) {
    SpritePhysic* c = car("Car", centre(4, 12));
    c->setPlayerOwner(player("P1"));
    c->attackPoints = 20;
    c->setBulletTypeScene("src/AppGames/Bullet");
    Sprite* f = actor(sprite_test::FIGHTER, "F", Vector2(9, 12), "P2");
    frames(1);
    ASSERT_TRUE(c->isFiringSprite);
    // Read before the shot, as the loop and the final check compare against it.
    const int64_t life = f->getLifePoints();
    c->actionFireToSprite(f);
    EXPECT_EQ(gv->bulletsNodeContainer->get_child_count(), 1);
    EXPECT_EQ(c->actionInProgress, Variant("fight"));
    for (int i = 0; i < 120 && f->getLifePoints() == life; ++i) frames(1);
    EXPECT_LT(f->getLifePoints(), life);
    EXPECT_EQ(f->lastAttackedBySprite, Variant(c));
}

}  // namespace

namespace {

// Puts a sight area on the car, wires its signals by hand, and follows an enemy from the area's
// signal into the list of seen actors and then into the attack target.
TEST_F(SpritePhysicTest, TheCarSeesAnEnemyThroughItsSightAreaAndTakesItAsTarget) {
    SpritePhysic* c = car("Car", centre(4, 12));
    c->setPlayerOwner(player("P1"));
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/SpriteLookAroundArea");
    ASSERT_TRUE(packed);
    mx::Node* area = packed->instance();
    c->add_child(area);
    // The handler name is built from the signal name: body_entered goes to
    // _on_LookAroundArea_body_entered. All four have to be connected, as the area reports arrivals
    // and departures, of areas and of bodies, separately.
    for (const char* s : {"area_entered", "area_exited", "body_entered", "body_exited"})
        area->connect(s, c, String("_on_LookAroundArea_") + s);
    // Connected before the fighter is made, so that its arrival is recorded.
    auto seen = record(c, "_on_LookAround_In");
    Sprite* f = actor(sprite_test::FIGHTER, "F", Vector2(6, 12), "P2");
    // The physics has to run before the area can report what overlaps it.
    frames(3);
    EXPECT_TRUE(c->aroundSprites.has(Variant(f)));
    EXPECT_NE(std::find(seen->begin(), seen->end(), mx::str(Variant(f))), seen->end());
    EXPECT_EQ(c->actionLookAround_FindSpriteEnemy(), f);
    // The search returns the enemy and also stores it as the attack target.
    EXPECT_EQ(c->fkSpriteToAttack, Variant(f));
    EXPECT_EQ(c->actionLookAround_FindCategoryDescr("Army"), f);
}

}  // namespace

namespace {

// The bar watches the car's life and completes when it reaches the limit of 150. Until then the
// car is disabled, yet it keeps a drive request made in the meantime.
TEST_F(SpritePhysicTest, TheProgressBarHoldsTheCarStillUntilItCompletes) {
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(CAR);
    auto* c = dynamic_cast<SpritePhysic*>(packed->instance());
    c->set_name("Car");
    c->set_position(centre(10, 10));
    mx::Node* bar = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/ProgressBar/Bar")->instance();
    // The bar's settings are given before it enters the tree with the car, and by name, as it is
    // held as a plain node.
    bar->set("attributeMonitor", 1);  // the actor's life
    bar->set("CLOCK_UPDATE_TIMEDELAY", 0);
    bar->set("visible", false);
    c->add_child(bar);
    units()->add_child(c);
    auto finished = record(c, "_on_ProgressBarFinished");
    c->activateProgressBarTime(150);
    EXPECT_TRUE(c->disabled);
    EXPECT_TRUE(c->isRunningProgressBar());
    c->actionMoveUp(0);
    const Vector2 at = c->getPosition();
    frames(5);
    EXPECT_LT(c->getPosition().distance_to(at), 0.01);  // disabled: no commit, no drive
    // Brings the watched value up to the limit given to activateProgressBarTime, which completes
    // the bar within the next frames.
    c->lifePoints = 150;
    frames(2);
    EXPECT_EQ(finished->size(), 1u);
    EXPECT_FALSE(c->disabled);
    // No new move is asked for: the request made while the car was disabled is still there and
    // takes effect once commits run again.
    frames(10);
    EXPECT_GT(c->getPosition().distance_to(at), 1);
}

}  // namespace

namespace {

// Calls the path step by hand and compares the turn with and without a wall ahead, for the same
// waypoint.
TEST_F(SpritePhysicTest, AHitOfTheVelocityRayTurnsTheCarLeftWhateverTheWaypoint) {
    auto* line = new mx::Line2D();
    line->set_name("Right");
    // Seen from the car at cell (10, 10) this point is 4 cells right and 5 up, about 38 degrees
    // off the facing. That is beyond 30, so the turn asked for is the full 1.
    line->add_point(centre(14, 5));  // ahead and to the right
    gv->mapNavigationPaths->add_child(line);
    SpritePhysic* c = car("Car", centre(10, 10));
    frames(1);
    c->set_linear_velocity(Vector2(0, -100));  // moving ahead (up)
    ASSERT_EQ(c->actionMoveToMapNavigationPath("Right"), Variant(true));
    c->approachTargetLoc_followPathWorld(1.0 / 60);
    EXPECT_EQ(c->rotation_dir, 1);  // nothing ahead: steer right
    // The box is 10 high around a centre 50 pixels ahead, so its near side is 45 pixels from the
    // car.
    wall(c->getPosition() + Vector2(0, -50), Vector2(40, 5));
    // The new body needs a physics step before the ray can hit it. That step also changes the
    // velocity, which is why it is set again below.
    frames(1);
    c->set_linear_velocity(Vector2(0, -100));
    c->approachTargetLoc_followPathWorld(1.0 / 60);
    EXPECT_EQ(c->rotation_dir, -1);
}

}  // namespace

namespace {

// The follow, attack and random-move verbs name a target; the target approach then turns it
// into a drive request ahead (the car faces up, the other actor lies up the column).
TEST_F(SpritePhysicTest, TheFollowAttackAndRandomVerbsSetTargetsThatTheCarDrivesFor) {
    const Vector2 at = centre(10, 7);
    // One row per verb: verb gives the order, check looks at the fields right after it and before
    // a frame runs, and drives tells whether the next frame has to produce a drive.
    struct Case {
        const char* name;
        Vector2 other_cell;  // a fighter of the other side
        std::function<void(SpritePhysic*, Sprite*)> verb;
        std::function<void(SpritePhysic*, Sprite*)> check;
        bool drives;  // a frame later the drive request points ahead
    };
    auto target = [](SpritePhysic* c) { return c->fkTargetPos.to_vector2(); };
    const Case cases[] = {
        {"follow: a cell beside the followed actor", Vector2(10, 1),
         [](SpritePhysic* c, Sprite* f) { c->setSpriteToFollow(f), c->actionFollowSprite(0); },
         [&](SpritePhysic* c, Sprite* f) {
             ASSERT_EQ(c->fkTargetPos.get_type(), Variant::VECTOR2);
             // A cell beside the followed actor is at most one diagonal away, 64 * 1.414 = 90.5
             // pixels; the small extra absorbs rounding. The next check makes sure that it is not
             // the actor's own place.
             EXPECT_LE(target(c).distance_to(f->getPosition()), 64 * std::sqrt(2.0) + 1e-3);
             EXPECT_GT(target(c).distance_to(f->getPosition()), 0);
         },
         true},
        {"follow: beside it already, stand", Vector2(10, 6),
         [](SpritePhysic* c, Sprite* f) { c->setSpriteToFollow(f), c->actionFollowSprite(0); },
         [](SpritePhysic* c, Sprite* f) {
             EXPECT_EQ(c->fkTargetPos, Variant());
             EXPECT_EQ(c->fkSpriteToFollow, Variant(f));
             EXPECT_EQ(c->actionInProgress, Variant(""));
         },
         false},
        {"follow: a dead one is dropped", Vector2(10, 1),
         [](SpritePhysic* c, Sprite* f) { f->lifePoints = 0, c->setSpriteToFollow(f), c->actionFollowSprite(0); },
         [](SpritePhysic* c, Sprite*) {
             EXPECT_EQ(c->fkSpriteToFollow, Variant());
             EXPECT_EQ(c->fkTargetPos, Variant());
         },
         false},
        {"move to enemy: its place", Vector2(10, 1),
         [](SpritePhysic* c, Sprite* f) { c->setSpriteToAttack(f); EXPECT_TRUE(c->actionMoveToEnemy(0)); },
         [&](SpritePhysic* c, Sprite* f) { EXPECT_EQ(c->fkTargetPos, Variant(f->getPosition())); }, true},
        {"move to enemy: none set", Vector2(10, 1), [](SpritePhysic* c, Sprite*) { EXPECT_FALSE(c->actionMoveToEnemy(0)); },
         [](SpritePhysic* c, Sprite*) { EXPECT_EQ(c->fkTargetPos, Variant()); }, false},
        {"attack: far, go to it", Vector2(10, 1),
         [](SpritePhysic* c, Sprite* f) { c->setSpriteToAttack(f), c->actionAttackFkSprite(0); },
         [&](SpritePhysic* c, Sprite* f) { EXPECT_EQ(c->fkTargetPos, Variant(f->getPosition())); }, true},
        {"attack: in front, hit it", Vector2(10, 6),
         [](SpritePhysic* c, Sprite* f) { c->setSpriteToAttack(f), c->actionAttackFkSprite(0); },
         [](SpritePhysic* c, Sprite* f) {
             EXPECT_EQ(c->actionInProgress, Variant("fight"));
             // The fighter stands one row up, straight ahead of the car, so the hit lands during
             // the call itself and no target is set.
             EXPECT_LT(f->getLifePoints(), 100);
             EXPECT_EQ(c->fkTargetPos, Variant());
         },
         false},
        {"attack: a dead one frees the car", Vector2(10, 1),
         [](SpritePhysic* c, Sprite* f) { c->setSpriteToAttack(f), f->lifePoints = 0, c->actionAttackFkSprite(0); },
         [](SpritePhysic* c, Sprite*) {
             EXPECT_EQ(c->fkSpriteToAttack, Variant());
             EXPECT_FALSE(c->isBusy());
         },
         false},
        {"random world place: within the range", Vector2(3, 3),
         [](SpritePhysic* c, Sprite*) {
             // A place the map cannot reach sets nothing: try again.
             std::srand(7);
             // The verb returns true even when it found no place, so the target field is what
             // tells success. The fixed seed makes the tries repeat from run to run.
             for (int i = 0; i < 20 && c->fkTargetPos.is_nil(); ++i) EXPECT_TRUE(c->actionMoveToRandomWorldPos(256));
         },
         [&](SpritePhysic* c, Sprite*) {
             ASSERT_EQ(c->fkTargetPos.get_type(), Variant::VECTOR2);
             // The range of 256 is the full width of the square around the car, so the target is
             // at most 128 away on either axis.
             EXPECT_LE(std::abs(target(c).x - at.x), 128);
             EXPECT_LE(std::abs(target(c).y - at.y), 128);
         },
         false},
        {"random platform place: left or right", Vector2(3, 3),
         [](SpritePhysic* c, Sprite*) { std::srand(7); EXPECT_TRUE(c->actionMoveToRandomPlatformPos(200)); },
         [&](SpritePhysic* c, Sprite*) {
             EXPECT_EQ(std::abs(c->velocity_vec.x), 1);
             ASSERT_EQ(c->fkTargetPos.get_type(), Variant::VECTOR2);
             // velocity_vec.x is -1 or 1 and gives the side: the target is 200 pixels to the left
             // or to the right, at the same height.
             EXPECT_NEAR(target(c).x, at.x + c->velocity_vec.x * 200, 1e-3);
             EXPECT_NEAR(target(c).y, at.y, 1e-3);
             EXPECT_EQ(c->actionInProgress, Variant("walk"));
         },
         false},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Car and fighter of a case share a number, Car0 with F0 and so on; the number is raised
        // only in the fighter's line, after both names have used it.
        SpritePhysic* c = car(String("Car") + mx::str(Variant(n)), at);
        c->setPlayerOwner(player("P1"));
        c->attackPoints = 30;
        c->timeDelay_lastActionAttack_ms = 0;
        Sprite* f = actor(sprite_test::FIGHTER, String("F") + mx::str(Variant(n++)), k.other_cell, "P2");
        frames(1);
        k.verb(c, f);
        k.check(c, f);
        if (k.drives) {
            frames(1);
            // The request is in the car's own axes, so ahead means x = 0 and a negative y.
            EXPECT_EQ(c->velocity_vec.x, 0);
            EXPECT_LT(c->velocity_vec.y, 0);
        }
        for (mx::Node* n2 : {static_cast<mx::Node*>(c), static_cast<mx::Node*>(f)}) {
            // Taken out of the tree before being deleted, so that the next case finds its cells
            // empty and no actor of this one left among the units.
            units()->remove_child(n2);
            delete n2;
        }
    }
}

}  // namespace

namespace {

// Beyond the layouts the car's selection plays what the 2D actor's does: the second
// picture follows, each action has its sound, damage shows blood and the rising label,
// death blood and smoke.
TEST_F(SpritePhysicTest, TheCarsSelectionPlaysTheSecondPictureSoundsBloodLabelAndDeathSmoke) {
    SpritePhysic* c = car("Car", centre(10, 7));
    frames(1);
    auto* sounds = new SoundRecorder();
    sounds->set_name("Sounds");
    scene->add_child(sounds);
    gv->audioPlayer = sounds;
    gv->AUDIO_EVENTS = true;
    gv->VIDEO_BLOOD = true;
    gv->GRFX_USE_EFFECTS = true;
    // Names the node before adding it and returns it as a plain node, hence the casts at the calls
    // that need the exact type.
    auto add = [&](mx::Node* parent, mx::Node* n, const char* name) {
        n->set_name(name);
        parent->add_child(n);
        return n;
    };
    auto* p = dynamic_cast<mx::AnimationPlayer*>(c->node_animationPlayer.get());
    auto* pic2 = dynamic_cast<mx::Node2D*>(add(c, new mx::Node2D(), "AnimatedSpriteSheet2"));
    auto* p2 = dynamic_cast<mx::AnimationPlayer*>(add(c, new mx::AnimationPlayer(), "AnimationPlayer2"));
    for (const char* name : {"Damage", "Die", "Move"}) {
        for (mx::AnimationPlayer* player : {p, p2}) {
            // Each player gets its own animation object. Move loops, while Damage and Die end
            // after half a second, and the release at the end of the test depends on that end.
            auto a = std::make_shared<mx::Animation>();
            a->set_length(0.5);
            a->set_loop(String(name) == "Move");
            player->add_animation(name, a);
        }
    }
    mx::Node* emitters = add(c, new mx::Node2D(), "Emitters");
    auto* blood = dynamic_cast<mx::CPUParticles2D*>(add(emitters, new mx::CPUParticles2D(), "BloodEmitter"));
    auto* smog = dynamic_cast<mx::CPUParticles2D*>(add(emitters, new mx::CPUParticles2D(), "SmogEmitter"));
    mx::Node* label = add(c, new mx::Label(), "LabelDamage");
    auto* tween = dynamic_cast<mx::Tween*>(add(label, new mx::Tween(), "Tween"));
    for (mx::CPUParticles2D* e : {blood, smog}) e->set_emitting(false);
    set_node_visible(label, false);
    // These nodes joined the car after its first frame, so its fields are pointed at them by hand.
    c->node_animatedSprite2 = pic2;
    c->node_animationPlayer2 = p2;
    c->node_bloodEmitter = blood;
    c->node_smogEmitter = smog;
    c->node_labelDamage = label;
    c->node_labelDamage_tween = tween;
    // Tells the actor that both players have named animations to choose from, as they were given
    // just above.
    c->anim_hasOnlyDefault = false;
    c->anim2_hasOnlyDefault = false;
    c->onDamage_ShowBlood = c->onDamage_ShowDamageLabel = c->onDie_ShowSmog = true;
    c->fkSoundMove = "move";
    c->fkSoundDamage = "hurt";
    c->fkSoundManDie = "die";
    // The move sound has a name but is muted, which is why the walk step below expects no new
    // entry.
    c->fkSoundMoveDisabled = true;  // muted

    // The steps run on the same car and build on each other, so their order matters; death has to
    // come last. The leading mark in "!die" means that this sound went through executeFast.
    struct Step {
        const char* action;
        const char* sound;  // the last sound asked for, "" for none new
    } steps[] = {{"walk", ""}, {"damage", "hurt"}, {"die", "!die"}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.action);
        const size_t before = sounds->played.size();
        const String action = st.action;
        testing::internal::CaptureStdout();
        // Asked for in each step, so that there is a drive for the damage to take away.
        c->actionMoveUp(0);
        if (action != "walk") {
            c->lastDamage = 9;
            if (action == "die") c->lifePoints = 0;
            c->_updateAnimatedSpriteDamage();
        }
        const String out = testing::internal::GetCapturedStdout();
        if (action == "damage") {
            EXPECT_EQ(c->velocity_vec, Vector2());  // the damage takes the drive off
            EXPECT_TRUE(blood->is_emitting());
            EXPECT_TRUE(is_node_visible(label));  // rising
            EXPECT_FALSE(smog->is_emitting());
        }
        EXPECT_EQ(out.find(":_updateAnimatedSprite(STATE_ACTION_DIE)") != String::npos, action == "die") << out;
        // An empty string stands for no new sound; the count taken before the step tells a
        // repeated sound from none at all.
        if (*st.sound) {
            ASSERT_EQ(sounds->played.size(), before + 1);
            EXPECT_EQ(sounds->played.back(), st.sound);
        } else {
            EXPECT_EQ(sounds->played.size(), before);
        }
        // The second player follows the main one.
        EXPECT_EQ(p2->get_assigned_animation(), p->get_assigned_animation());
        EXPECT_TRUE(p2->is_playing());
    }
    EXPECT_EQ(p->get_assigned_animation(), "Die");
    EXPECT_TRUE(blood->is_emitting());
    EXPECT_TRUE(smog->is_emitting());
    EXPECT_TRUE(is_node_visible(smog));
    // The label shows the last damage as a loss: lastDamage 9 becomes -9.
    EXPECT_EQ(label->get("text"), Variant("-9"));
    // The die animation ends: the car is released.
    const String out = frames(40);
    EXPECT_NE(out.find("Sprite Car called mem_free()!!!"), String::npos) << out;
}

}  // namespace

namespace {

// A load restores actors one after another: a reference to an actor made later in the same
// load is kept by name and found once that actor exists; one nobody answers is dropped at
// the car's next frame.
TEST_F(SpritePhysicTest, TheStatesReferencesToActorsMadeLaterInTheSameLoad) {
    SpritePhysic* c = car("Car", centre(10, 7));
    c->setPlayerOwner(player("P1"));
    frames(1);
    // A shallow copy is enough, as only top-level entries are replaced, and it leaves the car's
    // own dictionary alone.
    mx::Dictionary s = c->get_state().duplicate(false);
    // In the state an actor is referred to by its name, not by the object itself.
    s["fkSpriteToFollow"] = "Later";
    s["lastAttackedBySprite"] = "Nobody";
    c->set_state(s);
    // The field stays nil while the name has no actor, so code reading it sees no target; only the
    // state still carries the name.
    EXPECT_TRUE(c->fkSpriteToFollow.is_nil());
    EXPECT_EQ(c->get_state()["fkSpriteToFollow"], Variant("Later"));  // the state still names it
    Sprite* later = actor(sprite_test::WALKER, "Later", Vector2(10, 2), "P2");
    EXPECT_EQ(c->get_state()["fkSpriteToFollow"], Variant("Later"));
    EXPECT_EQ(c->fkSpriteToFollow, Variant(later));
    EXPECT_EQ(c->get_state()["lastAttackedBySprite"], Variant("Nobody"));
    // One frame ends the wait: the name that found no actor is dropped from both the field and the
    // state, while the one already found stays.
    frames(1);
    EXPECT_TRUE(c->lastAttackedBySprite.is_nil());
    EXPECT_TRUE(c->get_state()["lastAttackedBySprite"].is_nil());
    EXPECT_EQ(c->fkSpriteToFollow, Variant(later));
}

}  // namespace
