// The province demo's director; see ProvinceDemo.h.
#include "scenes/Demo/ProvinceDemo.h"

#include "engine/canvas/Viewport.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/ui/Control.h"
#include "src/global_var.h"

MX_REGISTER_CLASS(ProvinceDemo)

void ProvinceDemo::_bind(mx::ClassBinder<ProvinceDemo>& b) {
    b.property("autoplay", &ProvinceDemo::autoplay);
    b.method("_on_Scene_Loaded", &ProvinceDemo::_on_Scene_Loaded);
    b.method("clickScreen", &ProvinceDemo::clickScreen);
    b.method("clickCell", &ProvinceDemo::clickCell);
    b.method("clickControl", &ProvinceDemo::clickControl);
    b.method("stepsLeft", &ProvinceDemo::stepsLeft);
    b.process(&ProvinceDemo::_process);
}

namespace {

// The opening: milliseconds after the previous step, then a cell (row, col) or a control.
struct Step {
    int64_t after_ms;
    int row, col;
    const char* control;
};
constexpr Step OPENING[] = {
    {800, 7, 0, nullptr},                                   // Legio2 selected ...
    {500, 7, 12, nullptr},                                  // ... and sent east across the lake
    {600, 5, 4, nullptr},                                   // the worker Faber1 selected
    {500, -1, -1, "Counter_Toolbar/HBoxContainer/Counter1"},  // a village: the build popup opens
    {900, -1, -1, "Counter_Toolbar/Scene_UI_MapCellModel/Confirm_Button"},  // built and selected
    {600, 5, 4, nullptr},                                   // Faber1 selected again ...
    {400, 5, 3, nullptr},                                   // ... steps aside
    {1000, 5, 3, nullptr},                                  // ... and is let go
    {400, 5, 4, nullptr},                                   // the new village selected
    {600, 5, 4, nullptr},                                   // touched again: its details
    {1500, -1, -1, "Scene_UI_MapCellDetails/ExitButton"},
    {500, 3, 2, nullptr},                                   // Legio1 in Roma: the army toolbar
    {600, -1, -1, "Counter_Toolbar3/HBoxContainer/Counter1"},  // infantry
    {400, -1, -1, "Counter_Toolbar3/HBoxContainer/Counter1"},  // more infantry
    {400, -1, -1, "Counter_Toolbar3/HBoxContainer/Counter2"},  // archers
    {900, 9, 4, nullptr},                                   // a tapped cell (Legio1 marches there)
    {500, -1, -1, "ButtonCreateArmy"},
    {600, -1, -1, "FrameCreateArmy/GENERALS/ROMAN/General2"},
    {700, -1, -1, "FrameCreateArmy/BuyButton"},             // the new army, selected
    {600, -1, -1, "ButtonCreateUnit"},
    {600, -1, -1, "FrameCreateUnit/UNITS/ROMAN/Velites_ROMAN"},
    {700, -1, -1, "FrameCreateUnit/BuyButton"},             // velites join it
    {800, -1, -1, "Scene_UI_Header_Toolbar"},               // the cash-flow report
    {1500, -1, -1, "ReportWindow/Exit"},
    {400, -1, -1, "CurrentPlayerInfo"},                     // the player report
    {1500, -1, -1, "ReportWindow/Exit"},
    {500, -1, -1, "MiniMapGeo"},                            // the view jumps
};
constexpr int STEPS = int(sizeof(OPENING) / sizeof(OPENING[0]));

}  // namespace

void ProvinceDemo::_on_Scene_Loaded() {
    if (!autoplay) return;
    step_ = 0;
    next_ms_ = mx::Clock::system_time_msecs() + OPENING[0].after_ms;
}

void ProvinceDemo::clickScreen(mx::Vector2 screen) {
    mx::Input* in = mx::Input::get_singleton();
    in->move_mouse(screen);
    in->press_mouse_button(mx::BUTTON_LEFT, screen);
    in->release_mouse_button(mx::BUTTON_LEFT, screen);
}

void ProvinceDemo::clickCell(int row, int col) {
    const mx::Vector2 world(col * 64 + 32, row * 64 + 32);
    clickScreen(mx::Viewport::get_singleton()->get_canvas_transform().xform(world));
}

void ProvinceDemo::clickControl(const mx::String& path) {
    global_var* g = get_global_var();
    mx::Node* layer = g ? g->userInterfaceCanvasLayer.get() : nullptr;
    auto* c = dynamic_cast<mx::Control*>(layer ? layer->get_node(path) : nullptr);
    if (!c) return;
    const mx::Rect2 r = c->get_global_rect();
    clickScreen(r.position + r.size / 2);
}

int ProvinceDemo::stepsLeft() const { return step_ < 0 ? 0 : STEPS - step_; }

void ProvinceDemo::_process(double) {
    if (step_ < 0 || step_ >= STEPS || mx::Clock::system_time_msecs() < next_ms_) return;
    const Step& s = OPENING[step_];
    if (s.control) clickControl(s.control);
    else clickCell(s.row, s.col);
    ++step_;
    if (step_ < STEPS) next_ms_ = mx::Clock::system_time_msecs() + OPENING[step_].after_ms;
}
