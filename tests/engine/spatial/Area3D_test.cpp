// 3D areas: events after the step in order as bodies cross, leave the tree and are freed
// (also by a handler mid-pass), sphere and box shapes, layers, masks, monitoring and
// monitorable, and areas neither blocking moves nor stopping rays.
#include "engine/spatial/Area3D.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneTree.h"
#include "engine/spatial/World3D.h"

namespace mx {
namespace {

using Lines = std::vector<String>;

// Writes "<area> <signal> <other>" for every event of the watched areas.
struct EventLog {
    Lines lines;
    void watch(Area3D* a, Node* owner) {
        for (const char* sig : {"body_entered", "body_exited", "area_entered", "area_exited"}) {
            String name = a->get_name();
            a->connect_fn(sig, owner, [this, sig, name](const Array& args) {
                Node* other = static_cast<Node*>(args[0].to_object());
                lines.push_back(name + " " + sig + " " + (other ? other->get_name() : String("null")));
            });
        }
    }
    Lines take() { return std::exchange(lines, {}); }
};

template <class T>
T* add(Node* parent, const String& name, Vector3 at, real_t radius, Vector3 extents = Vector3(0.5, 0.5, 0.5)) {
    auto* o = new T();
    o->set_name(name);
    auto* s = new CollisionShape3D();
    s->set_extents(extents);
    s->set_radius(radius);
    o->add_child(s);
    o->set_translation(at);
    parent->add_child(o);
    return o;
}

TEST(Area3DTest, EventsInOrderAsBodiesCrossLeaveAndAreFreed) {
    EventLog log;  // outlives the tree
    SceneTree tree;
    Node* root = tree.get_root();
    auto* sight = add<Area3D>(root, "Sight", Vector3(), 4);  // a sphere of radius 4
    sight->set_collision_layer(0);
    sight->set_monitorable(false);
    auto* a = add<KinematicBody3D>(root, "A", Vector3(10, 0, 0), 0);
    auto* b = add<KinematicBody3D>(root, "B", Vector3(0, 0, 3), 0);
    auto* corner = add<StaticBody3D>(root, "Corner", Vector3(3.5, 0, 3.5), 0);  // its box lies out of the sphere
    auto* zone = add<Area3D>(root, "Zone", Vector3(20, 0, 0), 0, Vector3(2, 2, 2));
    log.watch(sight, root);
    log.watch(zone, root);
    (void)corner;

    EXPECT_EQ(log.take(), Lines{});  // nothing before a step
    tree.step_frames(1);
    EXPECT_EQ(log.take(), Lines{"Sight body_entered B"});
    EXPECT_TRUE(sight->overlaps_body(b));
    EXPECT_EQ(sight->get_overlapping_bodies().size(), 1);

    // Leavings first, then arrivals in world order; a body touching the sphere is inside.
    b->set_translation(Vector3(0, 0, 9));
    a->set_translation(Vector3(4.5, 0, 0));
    tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Sight body_exited B", "Sight body_entered A"}));

    // The sight sees areas; the zone sees nothing of the sight (not monitorable), but A.
    zone->set_translation(Vector3(6, 0, 0));
    tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Sight area_entered Zone", "Zone body_entered A"}));

    // Taken out of the tree: leaves every area at once; back in: enters in the next pass.
    root->remove_child(a);
    EXPECT_EQ(log.take(), (Lines{"Sight body_exited A", "Zone body_exited A"}));
    root->add_child(a);
    tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Sight body_entered A", "Zone body_entered A"}));

    // A freed body leaves while it still exists.
    a->queue_free();
    tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Sight body_exited A", "Zone body_exited A"}));
    EXPECT_EQ(sight->get_overlapping_bodies().size(), 0);

    // A handler that frees bodies whose events of the same pass are not sent yet: a leaving
    // comes at once, while the body still exists, an arrival never.
    auto* c = add<KinematicBody3D>(root, "C", Vector3(0, 0, 2), 0);
    auto* d = add<KinematicBody3D>(root, "D", Vector3(0, 0, 30), 0);
    b->set_translation(Vector3(0, 0, 1));
    tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Sight body_entered B", "Sight body_entered C"}));
    bool freed = false;
    sight->connect_fn("body_exited", root, [&](const Array&) {
        if (std::exchange(freed, true)) return;
        c->free();
        d->free();
    });
    b->set_translation(Vector3(0, 0, 9));
    c->set_translation(Vector3(0, 0, 20));
    d->set_translation(Vector3(0, 0, 3));
    tree.step_frames(1);
    EXPECT_EQ(log.take(), (Lines{"Sight body_exited B", "Sight body_exited C"}));
    EXPECT_EQ(sight->get_overlapping_bodies().size(), 0);
    tree.step_frames(1);
    EXPECT_EQ(log.take(), Lines{});

    // A freed area leaves the areas that saw it.
    zone->free();
    EXPECT_EQ(log.take(), Lines{"Sight area_exited Zone"});
}

TEST(Area3DTest, MasksMonitoringAndAreasNeitherBlockNorStopRays) {
    SceneTree tree;
    Node* root = tree.get_root();
    auto* area = add<Area3D>(root, "Area", Vector3(), 0, Vector3(1, 1, 1));
    area->set_collision_layer(0);  // pairs meet when either's mask holds the other's layer
    area->set_collision_mask(2);
    auto* on1 = add<KinematicBody3D>(root, "On1", Vector3(), 0);
    auto* on2 = add<KinematicBody3D>(root, "On2", Vector3(), 0);
    on2->set_collision_layer(2);
    tree.step_frames(1);
    EXPECT_FALSE(area->overlaps_body(on1));
    EXPECT_TRUE(area->overlaps_body(on2));

    area->set_monitoring(false);
    tree.step_frames(1);
    EXPECT_EQ(area->get_overlapping_bodies().size(), 0);

    // A body moves through the area, and a ray passes it.
    on1->set_translation(Vector3(-5, 0, 0));
    EXPECT_EQ(on1->move_and_collide(Vector3(10, 0, 0)), nullptr);
    EXPECT_NEAR(on1->get_translation().x, 5, 1e-9);
    World3D::RayHit hit;
    EXPECT_FALSE(World3D::get().intersect_ray(Vector3(0, 5, 0), Vector3(0, -5, 0), 0xffffffffu,
                                              {on2->get_instance_id()}, hit));
}

TEST(Area3DTest, ShapeRadiusRefusesBadValues) {
    auto* s = new CollisionShape3D();
    s->set_radius(2);
    s->set_radius(-1);
    s->set_radius(std::nan(""));
    EXPECT_EQ(s->get_radius(), 2);
    EXPECT_TRUE(s->is_sphere());
    s->free();
}

}  // namespace
}  // namespace mx
