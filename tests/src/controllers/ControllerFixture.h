// The controller tests' fixture: the actor test scene with the input map loaded, controllers
// added under the actors, and keys fed through the input queue.
#pragma once

#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/io/ProjectSettings.h"
#include "tests/src/AppGames/SpriteFixture.h"

namespace controller_test {

class ControllerTest : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        ASSERT_EQ(mx::ProjectSettings::get_singleton().load(), mx::OK);
        mx::ProjectSettings::get_singleton().register_input_actions();
        mx::Input::get_singleton()->release_all();
        SpriteTest::SetUp();
    }
    void TearDown() override {
        mx::Input::get_singleton()->release_all();
        SpriteTest::TearDown();
    }
    // A controller of class T under the node, ready.
    template <class T>
    T* attach(mx::Node* parent, const char* name = "UnitController") {
        auto* c = new T();
        c->set_name(name);
        parent->add_child(c);
        return c;
    }
    static void press(int key) { mx::Input::get_singleton()->press_key(key); }
    static void release(int key) { mx::Input::get_singleton()->release_key(key); }
};

}  // namespace controller_test
