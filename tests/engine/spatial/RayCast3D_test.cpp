// Ray casts against grid maps and bodies: hit point, normal and collider, the parent and
// exceptions left out, masks, the per-step update, the cell walk of long rays checked
// against every cell, and the scene-file form of the 3D nodes.
#include "engine/spatial/RayCast3D.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/canvas/Viewport.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/spatial/Bodies3D.h"
#include "engine/spatial/Camera3D.h"
#include "engine/spatial/GridMap.h"
#include "engine/spatial/MeshInstance3D.h"
#include "engine/spatial/World3D.h"

namespace mx {
namespace {

// The library value is an array of dictionaries, one for each item. This one holds a single entry,
// so index 0 is the item number the grids below put in their cells.
Array one_item() {
    Dictionary d;
    d["name"] = "block";
    Array a;
    a.push_back(d);
    return a;
}

TEST(RayCast3DTest, HitsGridsAndBodiesLeavingOutParentExceptionsAndOtherLayers) {
    SceneTree tree;
    auto* grid = new GridMap();
    grid->set_cell_size(Vector3(1, 1, 1));
    grid->set_mesh_library_value(one_item());
    // Both corners are included: cells -5 to 4 make a floor 10 units wide on x and z, and layer -1
    // with cells 1 high spans y from -1 to 0, so the top face is at y = 0.
    grid->fill(Vector3(-5, -1, -5), Vector3(4, -1, 4), 0);
    tree.get_root()->add_child(grid);
    auto* body = new KinematicBody3D();
    auto* shape = new CollisionShape3D();
    shape->set_extents(Vector3(0.5, 0.5, 0.5));
    body->add_child(shape);
    body->set_translation(Vector3(0.5, 0.5, 0.5));
    tree.get_root()->add_child(body);
    auto* ray = new RayCast3D();
    // The body fills 0 to 1 on each axis. The ray is its child, so it starts at (0.5, 1.5, 0.5) in
    // the world and ends at (0.5, -1.5, 0.5), crossing the body's top before the floor.
    ray->set_translation(Vector3(0, 1, 0));  // above the body's top
    ray->set_cast_to(Vector3(0, -3, 0));
    body->add_child(ray);
    tree.step_frames(1);  // enabled rays update at each physics step
    ASSERT_TRUE(ray->is_colliding());
    // The body is nearer, yet the floor is reported, because the ray leaves out its parent unless
    // told otherwise.
    EXPECT_EQ(ray->get_collider(), grid);
    EXPECT_EQ(ray->get_collision_point(), Vector3(0.5, 0, 0.5));
    EXPECT_EQ(ray->get_collision_normal(), Vector3(0, 1, 0));
    ray->set_exclude_parent(false);
    // Casts again at once with the new settings, without waiting for a physics step.
    ray->force_raycast_update();
    EXPECT_EQ(ray->get_collider(), body);
    EXPECT_EQ(ray->get_collision_point(), Vector3(0.5, 1, 0.5));
    // The parent is no longer left out as such, so the exception alone has to remove the body
    // here.
    ray->add_exception(body);
    ray->force_raycast_update();
    EXPECT_EQ(ray->get_collider(), grid);
    // Mask 2 selects only the second layer, where neither the grid nor the body is. The earlier
    // collider must then be cleared too, not just the colliding flag.
    ray->set_collision_mask(2);
    ray->force_raycast_update();
    EXPECT_FALSE(ray->is_colliding());
    EXPECT_EQ(ray->get_collider(), nullptr);
    // A ray that starts inside a box does not hit that box; one too short hits nothing.
    ray->set_collision_mask(1);
    ray->clear_exceptions();
    // The start moves to the body's centre. With the exceptions cleared and the parent included,
    // only the rule about starting inside a box can keep the body from being hit.
    ray->set_translation(Vector3(0, 0, 0));
    ray->force_raycast_update();
    EXPECT_EQ(ray->get_collider(), grid);
    // The cast now ends at y = 0.5 - 0.2 = 0.3, short of the floor at 0.
    ray->set_cast_to(Vector3(0, -0.2, 0));
    ray->force_raycast_update();
    EXPECT_FALSE(ray->is_colliding());
    // The ray turns with its node: a body turned to face down a wall sees it ahead.
    grid->fill(Vector3(-5, 0, -3), Vector3(4, 0, -3), 0);  // a wall from z = -3 to -2
    ray->set_cast_to(Vector3(0, 0, -10));
    // The start is (0.5, 0.25, 0.5), low enough to meet the wall, which spans y from 0 to 1, and
    // above the floor. The wall's near face at z = -2 is 2.5 units ahead, well within the cast of
    // 10.
    ray->set_translation(Vector3(0, -0.25, 0));
    ray->force_raycast_update();
    EXPECT_EQ(ray->get_collision_point(), Vector3(0.5, 0.25, -2));
    EXPECT_EQ(ray->get_collision_normal(), Vector3(0, 0, 1));
    // The ray sits straight below the body's origin, on the axis of the turn, so its start stays
    // put and only its direction flips.
    body->rotate_y(M_PI);  // now facing +z, where nothing stands
    ray->force_raycast_update();
    EXPECT_FALSE(ray->is_colliding());
    testing::internal::CaptureStderr();
    // A non-finite cast is refused with one line on stderr, and the previous cast stays in force.
    ray->set_cast_to(Vector3(std::nan(""), 0, 0));
    String err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(ray->get_cast_to(), Vector3(0, 0, -10));
}

TEST(RayCast3DTest, LongRaysWalkTheCellsAndFindTheNearestLikeATestOfEveryCell) {
    SceneTree tree;
    auto* grid = new GridMap();
    // Three different cell sizes make a mix-up of axes or sizes in the cell walk show up as a
    // wrong hit.
    grid->set_cell_size(Vector3(1, 0.5, 2));
    grid->set_mesh_library_value(one_item());
    grid->set_translation(Vector3(3, -1, 2));
    grid->set_rotation_degrees(Vector3(0, 90, 0));  // a quarter turn keeps its cells axis-aligned
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cell(-20, 19), layer(0, 3);
    // Cells may be drawn twice, so up to 300 are filled. The four layers, each 0.5 high, span y
    // from -1 to 1 in the world after the grid's offset, and the rays start and end between -1.5
    // and 2.
    for (int i = 0; i < 300; ++i) grid->set_cell_item(cell(rng), layer(rng), cell(rng), 0);
    tree.get_root()->add_child(grid);
    Transform3D gt = grid->get_global_transform();
    std::uniform_real_distribution<double> coord(-45, 45), height(-1.5, 2);
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        Vector3 from(coord(rng), height(rng), coord(rng)), to(coord(rng), height(rng), coord(rng));
        World3D::RayHit hit;
        bool found = World3D::get().intersect_ray(from, to, 1, {}, hit);
        // Every cell, tested on its own.
        real_t best = 2;
        Vector3 best_n;
        for (const auto& [k, item] : grid->get_cells()) {
            int x, y, z;
            GridMap::unkey(k, x, y, z);
            AABB3 box;
            grid->get_item_box(x, y, z, item, box);
            real_t t;
            Vector3 n;
            // Testing the transformed box is exact only because the quarter turn keeps it
            // axis-aligned; at another angle the enclosing box would be larger than the cell. The
            // smallest fraction wins.
            if (box.transformed(gt).intersect_ray(from, to - from, 1, t, n) && t < best) {
                best = t;
                best_n = n;
            }
        }
        // Catches both a cell the walk missed and a hit it made up. The seed is fixed, so the
        // printed index leads back to the same ray.
        ASSERT_EQ(found, best <= 1) << i;
        if (!found) continue;
        ++hits;
        EXPECT_NEAR(hit.fraction, best, 1e-9) << i;
        EXPECT_EQ(hit.normal, best_n) << i;
    }
    // Two searches that find nothing also agree, so enough rays must really hit for the comparison
    // to mean something.
    EXPECT_GT(hits, 50);
}

TEST(RayCast3DTest, SceneFileFormOfTheThreeDNodes) {
    // Parent paths start from the first node, which has no parent of its own: "." is Level itself
    // and "Player" a child of it.
    Ref<PackedScene> scene = PackedScene::parse(R"(
[node name="Level" class="Node3D"]

[node name="Env" parent="." class="WorldEnvironment"]
background_color = Color( 0.1, 0.2, 0.3, 1 )

[node name="Sun" parent="." class="DirectionalLight3D"]
rotation_degrees = Vector3( -90, 0, 0 )
light_color = Color( 0.5, 0.5, 0.5, 1 )

[node name="Player" parent="." class="KinematicBody3D"]
translation = Vector3( 1, 2, 3 )
rotation_degrees = Vector3( 0, 45, 0 )
collision_mask = 5

[node name="Shape" parent="Player" class="CollisionShape3D"]
extents = Vector3( 0.4, 0.9, 0.4 )

[node name="Ahead" parent="Player" class="RayCast3D"]
cast_to = Vector3( 0, 0, -4 )
enabled = false

[node name="Eye" parent="Player" class="Camera3D"]
fov = 60.0
far = 250.0
current = true

[node name="Crate" parent="." class="StaticBody3D"]
constant_linear_velocity = Vector3( 0, 0, 1 )

[node name="Mesh" parent="Crate" class="MeshInstance3D"]
mesh = "plane"
size = Vector3( 2, 1, 2 )
color = Color( 1, 0.5, 0, 1 )
unshaded = true
)",
                                                "test://level.scene");
    ASSERT_TRUE(scene);
    SceneTree tree;
    Node* root = scene->instance();
    ASSERT_TRUE(root);
    tree.get_root()->add_child(root);
    auto* player = root->get_node_as<KinematicBody3D>("Player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->get_translation(), Vector3(1, 2, 3));
    // The file gives degrees and the getter returns radians: 45 becomes pi / 4.
    EXPECT_NEAR(player->get_rotation().y, M_PI / 4, 1e-12);
    EXPECT_EQ(player->get_collision_mask(), 5u);
    AABB3 box;
    ASSERT_TRUE(player->get_world_box(box));
    // Extents are half sizes, so 0.9 gives a height of 1.8. The 0.8 by 0.8 footprint turned by 45
    // degrees needs a box as wide as its diagonal, about 1.131.
    EXPECT_NEAR(box.size.y, 1.8, 1e-12);
    EXPECT_NEAR(box.size.x, 0.8 * std::sqrt(2.0), 1e-9);  // the box around the turned shape
    auto* ray = root->get_node_as<RayCast3D>("Player/Ahead");
    ASSERT_TRUE(ray);
    EXPECT_FALSE(ray->is_enabled());
    EXPECT_EQ(ray->get_cast_to(), Vector3(0, 0, -4));
    auto* eye = root->get_node_as<Camera3D>("Player/Eye");
    ASSERT_TRUE(eye);
    EXPECT_TRUE(eye->is_current());
    EXPECT_EQ(World3D::get().get_current_camera(), eye);
    EXPECT_EQ(eye->get_fov(), 60);
    EXPECT_EQ(eye->get_zfar(), 250);
    auto* mesh = root->get_node_as<MeshInstance3D>("Crate/Mesh");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->get_mesh(), "plane");
    EXPECT_TRUE(mesh->is_unshaded());
    EXPECT_EQ(root->get_node_as<StaticBody3D>("Crate")->get_constant_linear_velocity(), Vector3(0, 0, 1));
    const World3D::Environment& env = World3D::get().environment();
    EXPECT_EQ(env.background, Color(0.1, 0.2, 0.3, 1));
    EXPECT_EQ(env.light_color, Color(0.5, 0.5, 0.5, 1));
    // The light shines along its own -z, which a pitch of -90 degrees turns to straight down.
    EXPECT_NEAR(env.light_direction.y, -1, 1e-12);
    // The camera's screen mapping: a point straight ahead is in the middle.
    Vector3 ahead = eye->to_global(Vector3(0, 0, -5));
    Vector2 mid = eye->unproject_position(ahead);
    Vector2 size = Viewport::get_singleton()->get_size();
    EXPECT_NEAR(mid.x, size.x / 2, 1e-9);
    EXPECT_NEAR(mid.y, size.y / 2, 1e-9);
    // Goes back from the screen point to a direction. Both vectors have length 1, so a dot product
    // of 1 means they point the same way.
    Vector3 n = eye->project_ray_normal(mid);
    Vector3 want = (ahead - eye->get_global_translation()).normalized();
    EXPECT_NEAR(n.dot(want), 1, 1e-12);
    root->queue_free();
    // The queued free is carried out by the step. With the nodes gone, the world has no current
    // camera and its environment is back at the defaults.
    tree.step_frames(1);
    EXPECT_EQ(World3D::get().get_current_camera(), nullptr);
    EXPECT_EQ(World3D::get().environment().background, World3D::Environment().background);
    // Bad values in a scene file: one line each, the node is still made.
    Ref<PackedScene> bad = PackedScene::parse(R"(
[node name="Eye" class="Camera3D"]
fov = 500.0

[node name="Box" parent="." class="MeshInstance3D"]
mesh = "teapot"
)",
                                              "test://bad.scene");
    ASSERT_TRUE(bad);
    testing::internal::CaptureStderr();
    Node* eye2 = bad->instance();
    String err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(eye2);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    // The refused 500 leaves the field of view at its default of 70.
    EXPECT_EQ(dynamic_cast<Camera3D*>(eye2)->get_fov(), 70);
    // This node never entered a tree, so the test has to free it.
    eye2->free();
}

}  // namespace
}  // namespace mx
