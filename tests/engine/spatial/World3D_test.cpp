// One 3D world per scene tree: two trees side by side, each with its own bodies, rays,
// areas, current camera, environment and picture; a tree's end leaves the other's world.
#include "engine/spatial/World3D.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/canvas/Viewport.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneTree.h"
#include "engine/spatial/Area3D.h"
#include "engine/spatial/Bodies3D.h"
#include "engine/spatial/Camera3D.h"
#include "engine/spatial/MeshInstance3D.h"
#include "engine/spatial/RayCast3D.h"
#include "engine/spatial/View3D.h"

namespace mx {
namespace {

// Builds a T with a collision box of 1 by 1 by 1 centred on the given point, since extents are
// half sizes. Name, shape and position are set before the node joins its parent, so it enters the
// tree complete.
template <class T>
T* add_box(Node* parent, const String& name, Vector3 at) {
    auto* o = new T();
    o->set_name(name);
    auto* s = new CollisionShape3D();
    s->set_extents(Vector3(0.5, 0.5, 0.5));
    o->add_child(s);
    o->set_translation(at);
    parent->add_child(o);
    return o;
}

TEST(World3DTest, EachTreeHasItsOwnWorld) {
    SceneTree a;
    // Held by pointer so that this tree can be ended in the middle of the test while the other
    // lives on.
    auto b = std::make_unique<SceneTree>();
    World3D* wa = World3D::of(&a);
    World3D* wb = World3D::of(b.get());
    ASSERT_TRUE(wa && wb);
    EXPECT_NE(wa, wb);
    EXPECT_EQ(World3D::of(&a), wa);
    EXPECT_EQ(&World3D::get(), wb);  // the newest tree's

    // A wall stands only in tree A; the same move stops there and passes through in B.
    auto* wall = add_box<StaticBody3D>(a.get_root(), "Wall", Vector3(3, 0, 0));
    auto* in_a = add_box<KinematicBody3D>(a.get_root(), "Walker", Vector3());
    auto* in_b = add_box<KinematicBody3D>(b->get_root(), "Walker", Vector3());
    EXPECT_EQ(wa->get_bodies().size(), 2u);
    EXPECT_EQ(wb->get_bodies().size(), 1u);
    // The wall's near face is at x = 2.5 and the walker reaches 0.5 ahead of its centre, so it
    // stops near x = 2. The loose tolerance leaves room for a small gap at the contact.
    Ref<KinematicCollision3D> hit = in_a->move_and_collide(Vector3(5, 0, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->get_collider(), wall);
    EXPECT_NEAR(in_a->get_translation().x, 2, 1e-2);
    // An unhindered move returns no collision and covers the full 5 units.
    EXPECT_EQ(in_b->move_and_collide(Vector3(5, 0, 0)), nullptr);
    EXPECT_NEAR(in_b->get_translation().x, 5, 1e-9);

    // Rays and areas see their own tree only.
    auto* ray_a = new RayCast3D();
    ray_a->set_cast_to(Vector3(10, 0, 0));
    // Runs from x = -5 to 5 at height 0, where tree A's walker, now near x = 2, and the wall both
    // stand. Only the fact of a hit is checked, not which of them it is.
    ray_a->set_translation(Vector3(-5, 0, 0));
    a.get_root()->add_child(ray_a);
    auto* ray_b = new RayCast3D();
    ray_b->set_cast_to(Vector3(10, 0, 0));
    ray_b->set_translation(Vector3(-5, 3, 0));
    b->get_root()->add_child(ray_b);
    ray_a->force_raycast_update();
    ray_b->force_raycast_update();
    EXPECT_TRUE(ray_a->is_colliding());
    EXPECT_FALSE(ray_b->is_colliding());  // A's wall lies on its line, in the other world
    // The zone covers x from 1.5 to 2.5, just where A's walker now stands, while B's own walker is
    // at x = 5. A count of 0 therefore shows that A's bodies do not leak in.
    auto* zone = add_box<Area3D>(b->get_root(), "Zone", Vector3(2, 0, 0));
    a.step_frames(1);
    b->step_frames(1);
    EXPECT_EQ(zone->get_overlapping_bodies().size(), 0);
    in_b->set_translation(Vector3(2, 0, 0));
    // The overlap list is read after a step of the zone's own tree, which takes in the walker's
    // new place.
    b->step_frames(1);
    EXPECT_EQ(zone->get_overlapping_bodies().size(), 1);

    // Cameras and environments are the tree's.
    auto* eye_a = new Camera3D();
    a.get_root()->add_child(eye_a);
    auto* eye_b = new Camera3D();
    b->get_root()->add_child(eye_b);
    // Each camera is the first in its own tree and so becomes current there; the second does not
    // displace the first.
    EXPECT_TRUE(eye_a->is_current());
    EXPECT_TRUE(eye_b->is_current());
    EXPECT_EQ(wa->get_current_camera(), eye_a);
    EXPECT_EQ(wb->get_current_camera(), eye_b);
    auto* env = new WorldEnvironment();
    env->set_background_color(Color(0.1, 0.2, 0.3, 1));
    b->get_root()->add_child(env);
    EXPECT_EQ(wb->environment().background, Color(0.1, 0.2, 0.3, 1));
    EXPECT_EQ(wa->environment().background, World3D::Environment().background);

    // The end of tree B leaves A's world as it was.
    b.reset();
    EXPECT_EQ(&World3D::get(), wa);
    EXPECT_EQ(wa->get_bodies().size(), 2u);
    EXPECT_EQ(wa->get_current_camera(), eye_a);
    in_a->set_translation(Vector3());
    // A collision is returned again, so the wall still stands in A's world.
    EXPECT_TRUE(in_a->move_and_collide(Vector3(5, 0, 0)));
}

// What a query must find: every other non-area body on the mask's layers whose box
// overlaps the region, in the order of the bodies.
std::vector<Object*> every_body_near(const World3D& w, const AABB3& region, uint32_t mask, const Object* self) {
    std::vector<Object*> out;
    for (CollisionObject3D* b : w.get_bodies()) {
        AABB3 box;
        // The box is filled by get_world_box, so that call has to come before the overlap test; a
        // body without a box is skipped.
        if (b != self && !b->is_area() && (b->get_collision_layer() & mask) && b->get_world_box(box) &&
            box.intersects(region))
            out.push_back(b);
    }
    return out;
}

TEST(World3DTest, QueriesFindWhatATestOfEveryBodyFindsAsBodiesMoveChangeAndLeave) {
    SceneTree tree;
    World3D* w = World3D::of(&tree);
    std::mt19937 rng(3);
    // Gives a value from -span / 2 to span / 2 in 2000 equal steps: for a span of 40, a draw of 0
    // gives -20 and a draw of 2000 gives 20.
    auto coord = [&](double span) { return double(rng() % 2001) / 2000.0 * span - span / 2; };
    auto* group = new Node3D();
    tree.get_root()->add_child(group);
    std::vector<CollisionObject3D*> bodies;
    for (int i = 0; i < 60; ++i) {
        // Every fourth body hangs under the group, so moving the group changes their world boxes
        // without any call on the bodies themselves.
        Node* parent = i % 4 == 0 ? static_cast<Node*>(group) : tree.get_root();
        // Multiples of 7 become areas, which the expected list leaves out; of the rest, odd
        // numbers are static and even ones kinematic.
        CollisionObject3D* b = i % 7 == 0 ? static_cast<CollisionObject3D*>(add_box<Area3D>(parent, "A", Vector3()))
                               : i % 2   ? static_cast<CollisionObject3D*>(add_box<StaticBody3D>(parent, "S", Vector3()))
                                         : add_box<KinematicBody3D>(parent, "K", Vector3());
        b->set_translation(Vector3(coord(40), coord(8), coord(40)));
        // Spreads the bodies over layers 1, 2 and 4.
        b->set_collision_layer(1u << (i % 3));
        bodies.push_back(b);
    }
    bodies[5]->set_scale(Vector3(60, 1, 60));  // over many cells of the look-up
    size_t found = 0;
    for (int round = 0; round < 40; ++round) {
        // Moves (one body, then a whole group through its parent), layers, shapes, leaving.
        CollisionObject3D* b = bodies[rng() % bodies.size()];
        b->set_translation(Vector3(coord(40), coord(8), coord(40)));
        group->set_translation(Vector3(coord(20), 0, coord(20)));
        // Turns one random layer bit on or off, so a body may be on several layers or on none.
        bodies[rng() % bodies.size()]->set_collision_layer_bit(int(rng() % 3), rng() % 2);
        if (round % 9 == 4) {
            auto* shape = dynamic_cast<CollisionShape3D*>(bodies[rng() % bodies.size()]->get_child(0));
            // The first child is the shape made by add_box. Its half width becomes 1 plus or minus
            // 0.25, so the box must be looked up anew although the body has not moved.
            shape->set_extents(Vector3(0.5 + coord(1) * 0.5 + 0.5, 0.5, 2));
        }
        if (round % 10 == 7) {
            CollisionObject3D* gone = bodies[rng() % bodies.size()];
            // A removed body stays alive and may still be moved or relayered, but queries must not
            // find it until it is added back.
            if (gone->is_inside_tree()) gone->get_parent()->remove_child(gone);
        }
        if (round % 10 == 9) {
            for (CollisionObject3D* back : bodies)
                if (!back->is_inside_tree()) tree.get_root()->add_child(back);
        }
        for (int q = 0; q < 20; ++q) {
            // One query in five is large, so that both wide and narrow regions are tried.
            const double size = q % 5 == 0 ? 30 : 3;
            const AABB3 region(Vector3(coord(44), coord(10), coord(44)), Vector3(size, size / 2, size));
            // The remainder is taken before the addition, so the mask runs from 1 to 7: each mix
            // of the three layers, and never an empty one.
            const uint32_t mask = 1u + rng() % 7;
            const Object* self = bodies[rng() % bodies.size()];
            std::vector<World3D::Obstacle> got;
            w->gather(region, mask, self, got);
            std::vector<Object*> got_bodies;
            // Obstacles can have colliders of other kinds, so only collision objects are kept for
            // the comparison.
            for (const auto& o : got)
                if (dynamic_cast<CollisionObject3D*>(o.collider)) got_bodies.push_back(o.collider);
            EXPECT_EQ(got_bodies, every_body_near(*w, region, mask, self)) << "round " << round << " query " << q;
            found += got_bodies.size();
        }
    }
    // Guards against a run in which both sides agree merely because the regions were empty.
    EXPECT_GT(found, 100u);
    for (CollisionObject3D* b : bodies)
        if (!b->is_inside_tree()) b->free();
}

TEST(World3DTest, EachTreeDrawsOnlyWhatItHolds) {
    constexpr int W = 64, H = 48;
    auto renderer = Renderer::create_headless(W, H);
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(View3D::get().is_available()) << "no OpenGL context";
    Viewport* vp = Viewport::get_singleton();
    // The viewport is a singleton shared by both trees, so size, transform and clear colour are
    // set here rather than taken as they happen to be.
    vp->set_size(Vector2(W, H));
    vp->set_canvas_transform(Transform2D());
    vp->set_clear_color(Color(0, 0, 0, 1));
    // Both trees live at once and b is the newer, so drawing a correctly depends on using the
    // world of the root that is passed in, not the newest one.
    SceneTree a, b;
    for (SceneTree* t : {&a, &b}) {
        auto* eye = new Camera3D();
        eye->set_translation(Vector3(0, 0, 5));
        t->get_root()->add_child(eye);
        eye->look_at(Vector3());
    }
    auto* red = new MeshInstance3D();
    red->set_color(Color(1, 0, 0));
    red->set_unshaded(true);
    a.get_root()->add_child(red);
    auto middle = [&](SceneTree& t) {
        vp->render(t.get_root(), renderer.get());
        Ref<Image> img = renderer->read_pixels();
        return img->get_pixel_rgba32(W / 2, H / 2);
    };
    EXPECT_EQ(middle(a), 0xff0000ffu);
    // Tree B has a camera but no mesh, so its own sky fills the middle. The low byte is alpha,
    // forced to opaque to match the picture read back.
    EXPECT_EQ(middle(b), World3D::Environment().background.to_rgba32() | 0xff);
    // Drawing A again after B shows that B's picture left nothing behind in A's.
    EXPECT_EQ(middle(a), 0xff0000ffu);
}

}  // namespace
}  // namespace mx
