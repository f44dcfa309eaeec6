// Areas: entered and exited events in order as bodies cross, leave and are freed, other
// areas, and handlers that free bodies or the whole scene from inside the event.
#include "engine/physics2d/Area2D.h"

#include "tests/engine/physics2d/Physics2DFixture.h"

namespace mx {
namespace {

using test::add_body;
using test::box_shape;

// Writes "<signal> <other>" for every event of the watched objects.
struct EventLog {
    std::vector<String> lines;
    void watch(Object* o, Node* owner) {
        for (const char* sig : {"body_entered", "body_exited", "area_entered", "area_exited"}) {
            if (!o->has_signal(sig)) continue;
            String name = static_cast<Node*>(o)->get_name();
            o->connect_fn(sig, owner, [this, sig, name](const Array& a) {
                Node* other = static_cast<Node*>(a[0].to_object());
                lines.push_back(name + " " + sig + " " + (other ? other->get_name() : String("null")));
            });
        }
    }
    std::vector<String> take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<String>;

TEST(Area2DTest, EnteredAndExitedInOrderAsBodiesCrossLeaveAndAreFreed) {
    EventLog log;  // outlives the tree, whose end still reports bodies leaving
    test::PhysicsTree t;
    t.world()->set_gravity({0, 0});
    auto* zone = add_body<Area2D>(t.scene, "Zone", {0, 0}, box_shape({50, 50}));
    auto* a = add_body<KinematicBody2D>(t.scene, "A", {-200, 0}, box_shape({10, 10}));
    auto* b = add_body<KinematicBody2D>(t.scene, "B", {0, 0}, box_shape({10, 10}));
    auto* c = add_body<RigidBody2D>(t.scene, "C", {20, 20}, box_shape({5, 5}));
    auto* d = add_body<KinematicBody2D>(t.scene, "D", {300, 0}, box_shape({10, 10}));
    auto* sensor = add_body<Area2D>(t.scene, "Sensor", {0, 300}, box_shape({10, 10}));
    log.watch(zone, t.scene);
    log.watch(sensor, t.scene);

    t.tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Zone body_entered B", "Zone body_entered C"}));
    EXPECT_EQ(zone->get_overlapping_bodies().size(), 2);

    a->set_position({-45, 0});  // touching counts
    sensor->set_position({40, 40});
    t.tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Zone body_entered A", "Zone area_entered Sensor", "Sensor area_entered Zone"}));

    c->queue_free();
    t.tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Zone body_exited C"}));

    // Leavings first, then arrivals, each in the order the bodies joined.
    b->set_position({0, 200});
    a->set_position({-200, 0});
    d->set_position({30, 0});
    t.tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Zone body_exited A", "Zone body_exited B", "Zone body_entered D"}));
    EXPECT_TRUE(zone->overlaps_body(d));
    EXPECT_FALSE(zone->overlaps_body(a));

    // A body taken out of the tree leaves at once; nothing more comes from a freed area.
    t.scene->remove_child(d);
    EXPECT_EQ(log.take(), (Lines{"Zone body_exited D"}));
    t.scene->add_child(d);
    t.tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Zone body_entered D"}));
    zone->free();
    t.tree.step_frames(2);
    EXPECT_EQ(log.take(), (Lines{"Sensor area_exited Zone"}));
}

TEST(Area2DTest, MonitorableMonitoringAndMasks) {
    test::PhysicsTree t;
    auto* zone = add_body<Area2D>(t.scene, "Zone", {0, 0}, box_shape({50, 50}));
    auto* hidden = add_body<Area2D>(t.scene, "Hidden", {0, 0}, box_shape({5, 5}));
    auto* other_layer = add_body<StaticBody2D>(t.scene, "OtherLayer", {10, 0}, box_shape({5, 5}));
    hidden->set_monitorable(false);
    other_layer->set_collision_layer(4);
    other_layer->set_collision_mask(0);
    t.tree.step_frames(1);
    EXPECT_EQ(zone->get_overlapping_areas().size(), 0);
    EXPECT_EQ(zone->get_overlapping_bodies().size(), 0);
    EXPECT_EQ(hidden->get_overlapping_areas().size(), 1);  // it still watches
    zone->set_collision_mask(5);
    t.tree.step_frames(1);
    EXPECT_TRUE(zone->overlaps_body(other_layer));
    zone->set_monitoring(false);
    t.tree.step_frames(1);
    EXPECT_FALSE(zone->overlaps_body(other_layer));
}

// An area nothing can find (not monitorable, layer 0), as an actor's sight, keeps watching
// as it moves; circles touch when their centres are exactly the two radii apart.
TEST(Area2DTest, AnAreaNothingCanFindStillWatchesAsItMoves) {
    EventLog log;
    test::PhysicsTree t;
    auto* sight = add_body<Area2D>(t.scene, "Sight", {0, 0}, test::circle_shape(50));
    sight->set_monitorable(false);
    sight->set_collision_layer(0);
    auto* ball = add_body<KinematicBody2D>(t.scene, "Ball", {80, 0}, test::circle_shape(30));
    auto* zone = add_body<Area2D>(t.scene, "Zone", {0, 300}, box_shape({10, 10}));
    log.watch(sight, t.scene);
    log.watch(zone, t.scene);
    t.tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Sight body_entered Ball"}));  // touching counts
    sight->set_position({0, 280});
    t.tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Sight body_exited Ball", "Sight area_entered Zone"}));
    // Found again once it has a layer.
    sight->set_collision_layer(1);
    t.tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{}));
    sight->set_monitorable(true);
    t.tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Zone area_entered Sight"}));
    ball->set_position({0, 250});
    t.tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Sight body_entered Ball"}));
}

TEST(Area2DTest, HandlersMayFreeTheBodyOrTheSceneFromInsideTheEvent) {
    for (bool whole_scene : {false, true}) {
        SCOPED_TRACE(whole_scene ? "scene" : "body");
        EventLog log;  // outlives the tree, whose end still reports bodies leaving
        test::PhysicsTree t;
        auto* zone = add_body<Area2D>(t.scene, "Zone", {0, 0}, box_shape({50, 50}));
        auto* watcher = add_body<Area2D>(t.scene, "Watcher", {0, 0}, box_shape({50, 50}));
        add_body<RigidBody2D>(t.scene, "Ball", {0, -30}, test::circle_shape(5));
        add_body<KinematicBody2D>(t.scene, "Box", {0, 30}, box_shape({5, 5}));
        log.watch(zone, t.tree.get_root());
        log.watch(watcher, t.tree.get_root());
        Node2D* scene = t.scene;
        zone->connect_fn("body_entered", t.tree.get_root(), [&, whole_scene](const Array& a) {
            if (whole_scene) scene->free();
            else a[0].to_object()->free();
        });
        t.tree.step_frames(3);
        if (whole_scene) {
            // Bodies leave before the zone goes, so it hears of them; then nothing more.
            EXPECT_EQ(log.take(), (Lines{"Zone body_entered Ball", "Zone body_exited Ball"}));
            EXPECT_EQ(t.tree.get_root()->get_child_count(), 0);
            EXPECT_TRUE(t.world()->get_objects().empty());
        } else {
            // The zone freed each body as it came and saw it leave; the watcher, whose
            // arrivals were still waiting, hears of neither coming nor going.
            EXPECT_EQ(log.take(), (Lines{"Zone body_entered Ball", "Zone body_exited Ball", "Zone body_entered Box",
                                         "Zone body_exited Box", "Zone area_entered Watcher", "Watcher area_entered Zone"}));
            EXPECT_EQ(t.world()->get_objects().size(), 2u);
        }
    }
}

}  // namespace
}  // namespace mx
