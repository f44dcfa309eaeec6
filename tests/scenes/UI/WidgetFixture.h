// The UI kit's widget scenes in a headless tree with global_var, a 400x300 off-screen
// renderer for picture checks, and small stand-ins for players, actors and the map.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/canvas/CanvasLayer.h"
#include "engine/canvas/Viewport.h"
#include "engine/core/Clock.h"
#include "engine/core/InputMap.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "engine/io/ProjectSettings.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Control.h"
#include "src/global_var.h"

namespace ui_test {

// A player, an actor or a map cell: any property by name (kept as metadata-like members).
class Stand : public mx::Node {
    MX_CLASS(Stand, mx::Node)
public:
    mx::Variant gamePoints, money, lifePoints, playThisGame, ownerPlayer, linear_velocity, productionProgress;
    mx::Variant cell_size, map_cell_size_km, timeProgressionStepTriggerMs;
    mx::Array spriteDeadListeners;
    mx::String type = "";
    bool alive = true;
    int calls = 0;
    mx::Variant answer = 7;
    mx::String getType() const { return type; }
    bool isAliveUnit() const { return alive; }
    mx::Variant getNeed() {
        ++calls;
        return answer;
    }
    mx::Variant getPlayerFromName(const mx::String& name) const;
    mx::Variant getSpriteFromName(const mx::String& name) const;
};

class WidgetTest : public testing::Test {
protected:
    static constexpr int W = 400, H = 300;
    void SetUp() override {
        renderer_ = mx::Renderer::create_headless(W, H);
        ASSERT_TRUE(renderer_);
        mx::Viewport* vp = mx::Viewport::get_singleton();
        vp->set_size(mx::Vector2(W, H));
        vp->set_canvas_transform(mx::Transform2D());
        vp->set_clear_color(mx::Color(0, 0, 0, 1));
        mx::Input::get_singleton()->release_all();
        tree_ = std::make_unique<mx::SceneTree>();
        gv_ = new global_var();
        gv_->set_name("global_var");
        tree_->get_root()->add_child(gv_);
        gv_->GAME_PAUSE = false;
    }
    void TearDown() override {
        mx::Input::get_singleton()->release_all();
        tree_.reset();
        renderer_.reset();
        if (project_actions_) {
            mx::InputMap::get_singleton().clear();
            mx::ProjectSettings::get_singleton().reset();
        }
    }
    // The project's input actions (the joypad raises them, keys map to them).
    void use_project_actions() {
        mx::ProjectSettings::get_singleton().load();
        mx::ProjectSettings::get_singleton().register_input_actions();
        project_actions_ = true;
    }
    mx::Node* root() { return tree_->get_root(); }
    // A user-interface layer bound as global_var's, as a scene's would be.
    mx::Node* ui_layer() {
        if (!layer_) {
            auto* l = add<mx::CanvasLayer>(root(), "UserInterfaceCanvasLayer");
            gv_->userInterfaceCanvasLayer = l;
            layer_ = l;
        }
        return layer_;
    }
    // The scene instanced under `parent` (the root by default).
    template <class T = mx::Node>
    T* load(const mx::String& path, mx::Node* parent = nullptr) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(path);
        EXPECT_TRUE(packed) << path;
        if (!packed) return nullptr;
        mx::Node* n = packed->instance();
        (parent ? parent : root())->add_child(n);
        return dynamic_cast<T*>(n);
    }
    // The scene instanced on the user-interface layer (or under `parent`), at `pos`.
    template <class T = mx::Node>
    T* instance(const mx::String& path, mx::Vector2 pos = mx::Vector2(), mx::Node* parent = nullptr) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(path);
        EXPECT_TRUE(packed) << path;
        if (!packed) return nullptr;
        mx::Node* n = packed->instance();
        if (auto* c = dynamic_cast<mx::Control*>(n)) c->set_position(pos);
        (parent ? parent : ui_layer())->add_child(n);
        T* t = dynamic_cast<T*>(n);
        EXPECT_TRUE(t) << path;
        return t;
    }
    template <class T>
    T* add(mx::Node* parent, const mx::String& name) {
        T* n = new T();
        n->set_name(name);
        (parent ? parent : root())->add_child(n);
        return n;
    }
    void frames(int n = 1) { tree_->step_frames(n); }
    // Frames of 10 ms until `ms` have passed (for the gestures' time limits).
    void wait_ms(int ms) { tree_->step_frames(ms / 10, 0.010); }
    int64_t now() const { return mx::Clock::system_time_msecs(); }
    // A mouse button (the left one by default) or the first finger, each step delivered
    // by one frame.
    void press(mx::Vector2 p, int button = mx::BUTTON_LEFT) {
        mx::Input::get_singleton()->press_mouse_button(button, p);
        frames(1);
    }
    void release(mx::Vector2 p, int button = mx::BUTTON_LEFT) {
        mx::Input::get_singleton()->release_mouse_button(button, p);
        frames(1);
    }
    void move(mx::Vector2 p) {
        mx::Input::get_singleton()->move_mouse(p);
        frames(1);
    }
    void touch(int index, bool pressed, mx::Vector2 p) {
        mx::Input::get_singleton()->parse_input_event(mx::InputEventScreenTouch::make(index, pressed, p));
        frames(1);
    }
    void touch_drag(int index, mx::Vector2 p, mx::Vector2 rel = mx::Vector2()) {
        mx::Input::get_singleton()->parse_input_event(mx::InputEventScreenDrag::make(index, p, rel));
        frames(1);
    }
    // Records every emission of a signal as the text of its argument list.
    std::vector<mx::String>& record(mx::Object* obj, const mx::String& signal) {
        logs_.push_back(std::make_unique<std::vector<mx::String>>());
        auto* log = logs_.back().get();
        obj->connect_fn(signal, nullptr, [log](const mx::Array& a) { log->push_back(mx::Variant(a).to_string()); });
        return *log;
    }
    void click(mx::Vector2 p) {
        press(p);
        release(p);
    }
    void click(mx::Node* n) { click(centre(n)); }
    void tap(mx::Vector2 p) {
        mx::Input::get_singleton()->parse_input_event(mx::InputEventScreenTouch::make(0, true, p));
        frames(1);
        mx::Input::get_singleton()->parse_input_event(mx::InputEventScreenTouch::make(0, false, p));
        frames(1);
    }
    // The middle of a control on the screen.
    static mx::Vector2 centre(mx::Node* n) {
        auto* c = dynamic_cast<mx::Control*>(n);
        EXPECT_TRUE(c);
        return c ? c->get_global_rect().position + c->get_size() / 2 : mx::Vector2();
    }
    // Advances the virtual clock by `ms` in frames of at most 100 ms.
    void run_ms(int ms) {
        while (ms > 0) {
            int step = ms > 100 ? 100 : ms;
            tree_->step_frames(1, step / 1000.0);
            ms -= step;
        }
    }
    void render() {
        mx::Viewport::get_singleton()->render(root(), renderer_.get());
        frame_ = renderer_->read_pixels();
        ASSERT_TRUE(frame_);
    }
    mx::Color px(int x, int y) const { return frame_->get_pixel(x, y); }
    // Pixels in the rectangle whose colour is close to `c`.
    int count_near(mx::Rect2 r, mx::Color c, double tol = 0.08) const {
        int n = 0;
        for (int y = int(r.position.y); y < int(r.end().y); ++y)
            for (int x = int(r.position.x); x < int(r.end().x); ++x) {
                mx::Color p = frame_->get_pixel(x, y);
                if (std::abs(p.r - c.r) < tol && std::abs(p.g - c.g) < tol && std::abs(p.b - c.b) < tol) ++n;
            }
        return n;
    }
    // Pixels that differ from the clear colour (black).
    int count_drawn(mx::Rect2 r) const {
        int n = 0;
        for (int y = int(r.position.y); y < int(r.end().y); ++y)
            for (int x = int(r.position.x); x < int(r.end().x); ++x) {
                mx::Color p = frame_->get_pixel(x, y);
                if (p.r + p.g + p.b > 0.05) ++n;
            }
        return n;
    }
    // Captures what the code under test prints.
    struct Capture {
        Capture() { testing::internal::CaptureStdout(); }
        std::string take() { return testing::internal::GetCapturedStdout(); }
    };
    static int count_of(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
        return n;
    }
    std::unique_ptr<mx::Renderer> renderer_;
    std::unique_ptr<mx::SceneTree> tree_;
    global_var* gv_ = nullptr;
    mx::Ref<mx::Image> frame_;
    mx::Node* layer_ = nullptr;
    bool project_actions_ = false;
    std::vector<std::unique_ptr<std::vector<mx::String>>> logs_;
};

}  // namespace ui_test
