// A headless tree for the 2D cameras: global_var with a current scene of 1024 x 600, a unit
// container with actors, a weather overlay and a user-interface layer.
#pragma once

#include <gtest/gtest.h>

#include "engine/canvas/CanvasLayer.h"
#include "engine/canvas/Node2D.h"
#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"
#include "tests/support/TestEnv.h"

namespace camera_test {

// Builds the small world a 2D camera test needs and registers its parts in global_var. The tree
// and its nodes stand before the test body runs, so a camera added there can find them at once.
// Actors go under the units container by name, and time moves only when a test steps frames. Held
// input is released before and after each test, because the input singleton outlives the fixture.
class CameraFixture : public testing::Test {
protected:
    // Doubles, so that expected zooms keep their fraction: 800 / W is 0.78125, where integers
    // would give 0.
    static constexpr double W = 1024, H = 600;
    void SetUp() override {
        mx::Viewport::get_singleton()->set_size(mx::Vector2(W, H));
        mx::Input::get_singleton()->release_all();
        gv = new global_var();
        gv->set_name("global_var");
        tree.get_root()->add_child(gv);
        gv->projectResolution = mx::Vector2(W, H);
        scene = add<mx::Node2D>(tree.get_root(), "Scene");
        gv->current_scene = scene;
        units = add<mx::Node2D>(scene, "Units");
        gv->unitArmyNodeContainer = units;
        weather = add<mx::Node2D>(scene, "Weather");
        gv->screenWeather = weather;
        ui = add<mx::CanvasLayer>(scene, "UserInterfaceCanvasLayer");
        gv->userInterfaceCanvasLayer = ui;
    }
    void TearDown() override { mx::Input::get_singleton()->release_all(); }
    template <class T>
    T* add(mx::Node* parent, const mx::String& name) {
        T* n = new T();
        // Named before it joins the parent, so that it can be found by its name from the moment it
        // is in the tree.
        n->set_name(name);
        parent->add_child(n);
        return n;
    }
    mx::Node2D* actor(const mx::String& name, mx::Vector2 at) {
        auto* a = add<mx::Node2D>(units, name);
        a->set_position(at);
        return a;
    }
    void frames(int n = 1) { tree.step_frames(n); }
    // Steps one frame after the event, so its effect can be checked as soon as the call returns.
    void mouse(int button, mx::Vector2 at = mx::Vector2(500, 300), bool pressed = true) {
        mx::Input::get_singleton()->parse_input_event(mx::InputEventMouseButton::make(button, pressed, at));
        frames();
    }
    mx::SceneTree tree;
    mx::test::ViewportGuard viewport_;
    global_var* gv = nullptr;
    mx::Node2D *scene = nullptr, *units = nullptr, *weather = nullptr;
    mx::CanvasLayer* ui = nullptr;
};

}  // namespace camera_test
