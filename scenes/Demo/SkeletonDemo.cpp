// The skeleton demo's director; see SkeletonDemo.h.
#include "scenes/Demo/SkeletonDemo.h"

#include "engine/canvas/Viewport.h"
#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/input/Input.h"
#include "engine/ui/Control.h"
#include "scenes/UI/Counter/Counter.h"
#include "scenes/UI/Counter/Counter_Toolbar.h"
#include "src/global_var.h"

MX_REGISTER_CLASS(SkeletonDemo)

void SkeletonDemo::_bind(mx::ClassBinder<SkeletonDemo>& b) {
    b.property("scenario_file", &SkeletonDemo::scenario_file);
    b.property("scenario_title", &SkeletonDemo::scenario_title);
    b.property("autoplay", &SkeletonDemo::autoplay);
    b.property("drive_off_after_ms", &SkeletonDemo::drive_off_after_ms);
    b.method("_on_Scene_Loaded", &SkeletonDemo::_on_Scene_Loaded);
    b.method("_on_GameSession__on_CreateMapCell", &SkeletonDemo::_on_GameSession__on_CreateMapCell);
    b.method("clickScreen", &SkeletonDemo::clickScreen);
    b.method("clickWorld", &SkeletonDemo::clickWorld);
    b.method("clickSlot", &SkeletonDemo::clickSlot);
    b.method("stepsLeft", &SkeletonDemo::stepsLeft);
    b.process(&SkeletonDemo::_process);
}

namespace {

mx::Vector2 centre(int col, int row) { return mx::Vector2(col * 64 + 32, row * 64 + 32); }

// The opening: (milliseconds after the previous step, a counter to click or 0 for the cell).
struct Step {
    int64_t after_ms;
    int slot;
    int col, row;
};
constexpr Step OPENING[] = {
    {600, 1, 0, 0},   // a worker ...
    {400, 0, 3, 5},   // ... here, selected
    {400, 2, 0, 0},   // a house at it, after its bar; the worker is used up
    {2000, 1, 0, 0},  // a second worker ...
    {400, 0, 4, 5},   // ... beside the house
    {400, 2, 0, 0},   // a house at it: too close to the first
    {1000, 0, 4, 5},  // the second worker let go
    {400, 0, 3, 5},   // the first house selected
    {400, 3, 0, 0},   // a tower on it, after its bar
    {1800, 0, 4, 5},  // the second worker selected again
    {400, 2, 0, 0},   // a house: red has too little money left
};
constexpr int STEPS = int(sizeof(OPENING) / sizeof(OPENING[0]));

}  // namespace

void SkeletonDemo::_on_Scene_Loaded() {
    global_var* g = get_global_var();
    if (!g) return;
    if (mx::Node* lib = g->lib_IoLoadSave.get()) lib->call("load_game_xmlWargame", scenario_file, scenario_title);
    if (autoplay) {
        step_ = 0;
        next_ms_ = mx::Clock::system_time_msecs() + OPENING[0].after_ms;
    }
}

void SkeletonDemo::_on_GameSession__on_CreateMapCell(mx::Node*, mx::Node* cell) {
    global_var* g = get_global_var();
    mx::Node* units = g ? g->unitArmyNodeContainer.get() : nullptr;
    if (!cell || !cell->has_method("getCategoryDesc") || cell->call("getCategoryDesc").to_string() != "Tower") return;
    if (units && units->get_node("BlueScout")) drive_off_at_ms_ = mx::Clock::system_time_msecs() + drive_off_after_ms;
}

void SkeletonDemo::clickScreen(mx::Vector2 screen) {
    mx::Input* in = mx::Input::get_singleton();
    in->move_mouse(screen);
    in->press_mouse_button(mx::BUTTON_LEFT, screen);
    in->release_mouse_button(mx::BUTTON_LEFT, screen);
}

void SkeletonDemo::clickWorld(mx::Vector2 world) {
    clickScreen(mx::Viewport::get_singleton()->get_canvas_transform().xform(world));
}

void SkeletonDemo::clickSlot(int slot) {
    global_var* g = get_global_var();
    auto* bar = g ? dynamic_cast<Counter_Toolbar*>(g->counter_Toolbar.get()) : nullptr;
    Counter* c = bar ? bar->getSlot(slot) : nullptr;
    if (!c) return;
    const mx::Rect2 r = c->get_global_rect();
    clickScreen(r.position + r.size / 2);
}

int SkeletonDemo::stepsLeft() const { return step_ < 0 ? 0 : STEPS - step_; }

void SkeletonDemo::_process(double) {
    if (drive_off_at_ms_ >= 0 && mx::Clock::system_time_msecs() >= drive_off_at_ms_) {
        drive_off_at_ms_ = -1;
        global_var* g = get_global_var();
        mx::Node* units = g ? g->unitArmyNodeContainer.get() : nullptr;
        if (mx::Node* scout = units ? units->get_node("BlueScout") : nullptr) {
            mx::print_line("SkeletonDemo: the tower drives off BlueScout");
            scout->call("mem_free");
        }
    }
    if (step_ < 0 || step_ >= STEPS || mx::Clock::system_time_msecs() < next_ms_) return;
    const Step& s = OPENING[step_];
    if (s.slot) clickSlot(s.slot);
    else clickWorld(centre(s.col, s.row));
    ++step_;
    if (step_ < STEPS) next_ms_ = mx::Clock::system_time_msecs() + OPENING[step_].after_ms;
}
