// The 3D actor tests' fixture: a 16 x 16 floor of the 3D map (its top at y = 1) in the scene
// layout global_var finds ("Scene/World/Map/TileMap", "Scene/World/Units"), on the virtual
// clock with the game running, and actors of a unit box with a ray 3 units ahead.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "engine/scene/SceneTree.h"
#include "engine/spatial/RayCast3D.h"
#include "src/AppGames/3D/Map3D.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "src/global_var.h"
#include "tests/support/AddNode.h"

namespace sprite3d_test {

using namespace mx;

constexpr double STAND_Y = 1.5;                      // a unit box on the floor
constexpr double GAP = 2 * KinematicBody3D::MARGIN;  // what a move leaves between box and floor

class Sprite3DTest : public testing::Test {
protected:
    void SetUp() override {
        tree_ = std::make_unique<SceneTree>();
        auto* gv = test::add_node<global_var>(tree_->get_root(), "global_var");
        gv->GAME_PAUSE = false;
        Node* scene = test::add_node<Node>(tree_->get_root(), "Scene");
        Node* world = test::add_node<Node3D>(scene, "World");
        map_ = new Map3D();
        map_->set_name("TileMap");
        map_->set_cell_size(Vector3(2, 1, 2));
        Array items;
        Dictionary floor;
        floor["name"] = "floor";
        items.push_back(floor);
        map_->set_mesh_library_value(items);
        map_->fill(Vector3(0, 0, 0), Vector3(15, 0, 15), 0);  // the floor's top is at y = 1
        testing::internal::CaptureStdout();
        test::add_node<Node3D>(world, "Map")->add_child(map_);
        units_ = test::add_node<Node3D>(world, "Units");
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(gv->map.get(), map_);
    }
    void TearDown() override { tree_.reset(); }

    // An actor of a unit box with a ray 3 units ahead, standing on the floor.
    Sprite3D* actor(Vector3 at, double turn_degrees = 0) {
        auto* s = new Sprite3D();
        s->set_name("Hero" + std::to_string(units_->get_child_count()));
        auto* shape = new CollisionShape3D();
        shape->set_extents(Vector3(0.5, 0.5, 0.5));
        s->add_child(shape);
        auto* ray = new RayCast3D();
        ray->set_cast_to(Vector3(0, 0, -3));
        s->add_child(ray);
        s->set_translation(at);
        s->set_rotation_degrees(Vector3(0, turn_degrees, 0));
        units_->add_child(s);
        frames(3);  // it lands and is on the floor
        EXPECT_TRUE(s->is_on_floor());
        EXPECT_FALSE(s->jumping);
        return s;
    }
    // Runs frames and gives what was printed.
    String frames(int n, const std::function<void()>& each = {}) {
        testing::internal::CaptureStdout();
        for (int i = 0; i < n; ++i) {
            if (each) each();
            tree_->step_frames(1);
        }
        return testing::internal::GetCapturedStdout();
    }
    static std::vector<String> lines_with(const String& out, const std::vector<String>& wanted) {
        std::vector<String> got;
        std::istringstream in(out);
        for (String l; std::getline(in, l);)
            for (const String& w : wanted)
                if (l == w) got.push_back(l);
        return got;
    }

    Node* world() const { return map_->get_parent()->get_parent(); }

    std::unique_ptr<SceneTree> tree_;
    Map3D* map_ = nullptr;
    Node3D* units_ = nullptr;
};

}  // namespace sprite3d_test
