// One 3D world per scene tree: two trees side by side, each with its own bodies, rays,
// areas, current camera, environment and picture; a tree's end leaves the other's world.
#include "engine/spatial/World3D.h"

#include <gtest/gtest.h>

#include <memory>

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
    Ref<KinematicCollision3D> hit = in_a->move_and_collide(Vector3(5, 0, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->get_collider(), wall);
    EXPECT_NEAR(in_a->get_translation().x, 2, 1e-2);
    EXPECT_EQ(in_b->move_and_collide(Vector3(5, 0, 0)), nullptr);
    EXPECT_NEAR(in_b->get_translation().x, 5, 1e-9);

    // Rays and areas see their own tree only.
    auto* ray_a = new RayCast3D();
    ray_a->set_cast_to(Vector3(10, 0, 0));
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
    auto* zone = add_box<Area3D>(b->get_root(), "Zone", Vector3(2, 0, 0));
    a.step_frames(1);
    b->step_frames(1);
    EXPECT_EQ(zone->get_overlapping_bodies().size(), 0);
    in_b->set_translation(Vector3(2, 0, 0));
    b->step_frames(1);
    EXPECT_EQ(zone->get_overlapping_bodies().size(), 1);

    // Cameras and environments are the tree's.
    auto* eye_a = new Camera3D();
    a.get_root()->add_child(eye_a);
    auto* eye_b = new Camera3D();
    b->get_root()->add_child(eye_b);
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
    EXPECT_TRUE(in_a->move_and_collide(Vector3(5, 0, 0)));
}

TEST(World3DTest, EachTreeDrawsOnlyWhatItHolds) {
    constexpr int W = 64, H = 48;
    auto renderer = Renderer::create_headless(W, H);
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(View3D::get().is_available()) << "no OpenGL context";
    Viewport* vp = Viewport::get_singleton();
    vp->set_size(Vector2(W, H));
    vp->set_canvas_transform(Transform2D());
    vp->set_clear_color(Color(0, 0, 0, 1));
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
    EXPECT_EQ(middle(b), World3D::Environment().background.to_rgba32() | 0xff);
    EXPECT_EQ(middle(a), 0xff0000ffu);
}

}  // namespace
}  // namespace mx
