// Pointer and keyboard input for control tests, fed through Input as a device would and
// delivered by one frame of the tree.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/render/Font.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Control.h"

namespace mx::test {

class UiInputTest : public testing::Test {
protected:
    void SetUp() override {
        Viewport* vp = Viewport::get_singleton();
        vp->set_size(Vector2(400, 300));
        vp->set_canvas_transform(Transform2D());
        Input::get_singleton()->release_all();
    }
    void TearDown() override { Input::get_singleton()->release_all(); }

    template <class T>
    T* add(Rect2 rect, Node* parent = nullptr) {
        T* c = new T();
        (parent ? parent : tree.get_root())->add_child(c);
        c->set_position(rect.position);
        c->set_size(rect.size);
        return c;
    }
    void frame() { tree.iteration(1.0 / 60); }
    void click(Vector2 p, int button = BUTTON_LEFT) {
        Input::get_singleton()->press_mouse_button(button, p);
        Input::get_singleton()->release_mouse_button(button, p);
        frame();
    }
    void double_click(Vector2 p) {
        click(p);
        auto e = InputEventMouseButton::make(BUTTON_LEFT, true, p);
        e->doubleclick = true;
        Input::get_singleton()->parse_input_event(e);
        Input::get_singleton()->release_mouse_button(BUTTON_LEFT, p);
        frame();
    }
    void wheel(Vector2 p, bool down) {
        Input::get_singleton()->press_mouse_button(down ? BUTTON_WHEEL_DOWN : BUTTON_WHEEL_UP, p);
        Input::get_singleton()->release_mouse_button(down ? BUTTON_WHEEL_DOWN : BUTTON_WHEEL_UP, p);
        frame();
    }
    // A key with its modifiers, pressed and released.
    void key(int scancode, bool shift = false, bool control = false) {
        auto e = InputEventKey::make(scancode, true);
        e->shift = shift;
        e->control = control;
        Input::get_singleton()->parse_input_event(e);
        auto up = InputEventKey::make(scancode, false);
        Input::get_singleton()->parse_input_event(up);
        frame();
    }
    // Text as the window sends typing: one character event per code point.
    void type(const String& text) {
        size_t i = 0;
        while (i < text.size()) {
            auto e = InputEventKey::make(KEY_UNKNOWN, true);
            e->unicode = Font::next_codepoint(text, i);
            Input::get_singleton()->parse_input_event(e);
        }
        frame();
    }
    // Records every emission of a signal as the text of its argument list.
    std::vector<String>& record(Object* obj, const String& signal) {
        auto& log = logs_[signal + "@" + std::to_string(obj->get_instance_id())];
        obj->connect_fn(signal, nullptr, [&log](const Array& a) { log.push_back(Variant(a).to_string()); });
        return log;
    }

    SceneTree tree;
    std::map<String, std::vector<String>> logs_;
};

}  // namespace mx::test
