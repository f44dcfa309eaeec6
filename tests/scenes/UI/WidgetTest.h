// A headless tree with `global_var` for the UI-kit widget tests: widgets instanced from
// their scene files, pointer input fed through Input as a device would, the virtual clock
// advanced by frames, and the drawn frame read back for picture checks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/canvas/CanvasLayer.h"
#include "engine/canvas/Viewport.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/core/InputMap.h"
#include "engine/io/ProjectSettings.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Control.h"
#include "src/global_var.h"

namespace ui_test {

class WidgetTest : public testing::Test {
protected:
    static constexpr int W = 480, H = 320;

    void SetUp() override {
        mx::Viewport* vp = mx::Viewport::get_singleton();
        vp->set_size(mx::Vector2(W, H));
        vp->set_canvas_transform(mx::Transform2D());
        vp->set_clear_color(mx::Color(0, 0, 0, 1));
        mx::Input::get_singleton()->release_all();
        // The project's input actions, which the joypad raises.
        mx::ProjectSettings::get_singleton().load();
        mx::ProjectSettings::get_singleton().register_input_actions();
        tree_ = std::make_unique<mx::SceneTree>();
        gv_ = new global_var();
        gv_->set_name("global_var");
        tree_->get_root()->add_child(gv_);
        gv_->GAME_PAUSE = false;
        // Widgets sit on the user-interface layer, as in a title's scene.
        layer_ = new mx::CanvasLayer();
        layer_->set_name("UserInterfaceCanvasLayer");
        tree_->get_root()->add_child(layer_);
        gv_->userInterfaceCanvasLayer = layer_;
    }
    void TearDown() override {
        tree_.reset();
        renderer_.reset();
        mx::Input::get_singleton()->release_all();
        mx::InputMap::get_singleton().clear();
        mx::ProjectSettings::get_singleton().reset();
    }

    // The scene at `path` instanced under `parent` (the root by default), at `pos`.
    template <class T = mx::Node>
    T* instance(const mx::String& path, mx::Vector2 pos = mx::Vector2(), mx::Node* parent = nullptr) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(path);
        EXPECT_TRUE(packed) << path;
        if (!packed) return nullptr;
        mx::Node* n = packed->instance();
        if (auto* c = dynamic_cast<mx::Control*>(n)) c->set_position(pos);
        (parent ? parent : layer_)->add_child(n);
        T* t = dynamic_cast<T*>(n);
        EXPECT_TRUE(t) << path;
        return t;
    }
    void frames(int n = 1) { tree_->step_frames(n); }
    // Frames of 10 ms until `ms` have passed.
    void wait_ms(int ms) { tree_->step_frames(ms / 10, 0.010); }
    int64_t now() const { return mx::Clock::system_time_msecs(); }

    void press(mx::Vector2 p, int button = mx::BUTTON_LEFT) {
        mx::Input::get_singleton()->press_mouse_button(button, p);
        frames();
    }
    void release(mx::Vector2 p, int button = mx::BUTTON_LEFT) {
        mx::Input::get_singleton()->release_mouse_button(button, p);
        frames();
    }
    void move(mx::Vector2 p) {
        mx::Input::get_singleton()->move_mouse(p);
        frames();
    }
    void click(mx::Vector2 p) {
        press(p);
        release(p);
    }
    void touch(int index, bool pressed, mx::Vector2 p) {
        mx::Input::get_singleton()->parse_input_event(mx::InputEventScreenTouch::make(index, pressed, p));
        frames();
    }
    void touch_drag(int index, mx::Vector2 p, mx::Vector2 rel = mx::Vector2()) {
        mx::Input::get_singleton()->parse_input_event(mx::InputEventScreenDrag::make(index, p, rel));
        frames();
    }

    // Records every emission of a signal as the text of its argument list.
    std::vector<mx::String>& record(mx::Object* obj, const mx::String& signal) {
        logs_.push_back(std::make_unique<std::vector<mx::String>>());
        auto* log = logs_.back().get();
        obj->connect_fn(signal, nullptr, [log](const mx::Array& a) { log->push_back(mx::Variant(a).to_string()); });
        return *log;
    }

    // Draws the tree and keeps the frame for px().
    void render() {
        if (!renderer_) renderer_ = mx::Renderer::create_headless(W, H);
        ASSERT_TRUE(renderer_);
        mx::Viewport::get_singleton()->render(tree_->get_root(), renderer_.get());
        frame_ = renderer_->read_pixels();
        ASSERT_TRUE(frame_);
    }
    mx::Color px(int x, int y) const { return frame_->get_pixel(x, y); }
    // Pixels in the rectangle that differ from the clear colour.
    int drawn_in(mx::Rect2 r) const {
        int n = 0;
        for (int y = int(r.position.y); y < int(r.end().y); ++y)
            for (int x = int(r.position.x); x < int(r.end().x); ++x) {
                mx::Color c = frame_->get_pixel(x, y);
                if (c.r > 0.02 || c.g > 0.02 || c.b > 0.02) ++n;
            }
        return n;
    }

    std::unique_ptr<mx::SceneTree> tree_;
    global_var* gv_ = nullptr;
    mx::CanvasLayer* layer_ = nullptr;
    std::unique_ptr<mx::Renderer> renderer_;
    mx::Ref<mx::Image> frame_;
    std::vector<std::unique_ptr<std::vector<mx::String>>> logs_;
};

}  // namespace ui_test
