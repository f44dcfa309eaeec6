// The first-person tests' fixture: the 3D actor floor with the input map loaded and a
// first-person unit ("FpsPlayerUnit" with "Head/Camera" and its legs) standing on it.
#pragma once

#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "engine/io/ProjectSettings.h"
#include "engine/spatial/Camera3D.h"
#include "src/controllers/3D/Head_Controller.h"
#include "src/controllers/3D/Legs_Controller.h"
#include "tests/src/AppGames/3D/Sprite3DFixture.h"

namespace fps_test {

class FirstPersonTest : public sprite3d_test::Sprite3DTest {
protected:
    void SetUp() override {
        ASSERT_EQ(mx::ProjectSettings::get_singleton().load(), mx::OK);
        mx::ProjectSettings::get_singleton().register_input_actions();
        input()->release_all();
        Sprite3DTest::SetUp();
    }
    void TearDown() override {
        input()->release_all();
        input()->set_mouse_mode(mx::Input::MOUSE_MODE_VISIBLE);
        Sprite3DTest::TearDown();
    }
    static mx::Input* input() { return mx::Input::get_singleton(); }

    // The unit under `parent` (the world's units by default), standing at `at`.
    Sprite3D* unit(mx::Vector3 at, mx::Node* parent = nullptr) {
        auto* s = new Sprite3D();
        s->set_name("FpsPlayerUnit");
        auto* shape = new mx::CollisionShape3D();
        shape->set_extents(mx::Vector3(0.5, 0.5, 0.5));
        s->add_child(shape);
        head_ = new Head_Controller();
        head_->set_name("Head");
        head_->set_translation(mx::Vector3(0, 0.4, 0));
        auto* cam = new mx::Camera3D();
        cam->set_name("Camera");
        head_->add_child(cam);
        s->add_child(head_);
        legs_ = new Legs_Controller();
        legs_->set_name("Legs");
        s->add_child(legs_);
        s->set_translation(at);
        (parent ? parent : units_)->add_child(s);
        frames(3);
        return s;
    }
    // A pointer motion of `rel` pixels through the input queue.
    void motion(mx::Vector2 rel) {
        input()->parse_input_event(mx::InputEventMouseMotion::make(mx::Vector2(100, 100), rel));
        frames(1);
    }

    Head_Controller* head_ = nullptr;
    Legs_Controller* legs_ = nullptr;
};

}  // namespace fps_test
