// The pointer demo's director; see PointerDemo.h.
#include "scenes/Demo/PointerDemo.h"

#include "engine/canvas/Viewport.h"
#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/input/Input.h"
#include "src/global_var.h"

// Prepares the scenario once the scene has loaded, then plays a timed table of clicks. Loading
// sets the step index and the first due time; _process compares the clock with that time, turns
// the due entry into a world point and sends it through clickWorld to the input singleton. A step
// index below zero or past the table's end keeps _process idle.
MX_REGISTER_CLASS(PointerDemo)

void PointerDemo::_bind(mx::ClassBinder<PointerDemo>& b) {
    b.property("scenario_file", &PointerDemo::scenario_file);
    b.property("scenario_title", &PointerDemo::scenario_title);
    b.property("autoplay", &PointerDemo::autoplay);
    b.method("_on_Scene_Loaded", &PointerDemo::_on_Scene_Loaded);
    b.method("clickWorld", &PointerDemo::clickWorld);
    b.process(&PointerDemo::_process);
}

namespace {

// Cells are 64 units a side, so column 5, row 5 has its centre at (352, 352).
mx::Vector2 centre(int col, int row) { return mx::Vector2(col * 64 + 32, row * 64 + 32); }

// The opening: (milliseconds after the previous step, what to click).
struct Step {
    int64_t after_ms;
    const char* unit;  // an actor to click, or nullptr for the cell below
    int col, row;
};
constexpr Step OPENING[] = {
    {400, "RedFighter", 0, 0},  // select
    {400, nullptr, 5, 5},       // move across the valley
    {2500, "BlueFighter", 0, 0},  // attack
};

}  // namespace

void PointerDemo::_on_Scene_Loaded() {
    global_var* g = get_global_var();
    if (!g) return;
    if (mx::Node* lib = g->lib_IoLoadSave.get()) lib->call("load_game_xmlWargame", scenario_file, scenario_title);
    mx::Node* map = g->map.get();
    if (!map) {
        mx::print_line("PointerDemo:_on_Scene_Loaded() the scene has no map");
        return;
    }
    map->call("build");
    // Red is the side the pointer plays.
    if (mx::Node* session = g->gameSession.get(); session && g->playersNodeContainer)
        session->call("setCurrentPlayer", mx::Variant(g->playersNodeContainer->get_node("Red")));
    g->GAME_PAUSE = false;
    map->call("update");
    if (autoplay) {
        step_ = 0;
        next_ms_ = mx::Clock::system_time_msecs() + OPENING[0].after_ms;
    }
}

void PointerDemo::clickWorld(mx::Vector2 world) {
    // The canvas transform is read at each click, so the point stays right after the view has
    // scrolled or zoomed.
    mx::Vector2 screen = mx::Viewport::get_singleton()->get_canvas_transform().xform(world);
    mx::Input* in = mx::Input::get_singleton();
    in->move_mouse(screen);
    in->press_mouse_button(mx::BUTTON_LEFT, screen);
    in->release_mouse_button(mx::BUTTON_LEFT, screen);
}

void PointerDemo::_process(double) {
    constexpr int count = int(sizeof(OPENING) / sizeof(OPENING[0]));
    if (step_ < 0 || step_ >= count || mx::Clock::system_time_msecs() < next_ms_) return;
    const Step& s = OPENING[step_];
    global_var* g = get_global_var();
    mx::Node* units = g ? g->unitArmyNodeContainer.get() : nullptr;
    if (s.unit) {
        // The unit is asked for its position now, since it may have moved since the last step. If
        // it is missing, the click is left out but the step still counts.
        if (mx::Node* u = units ? units->get_node(s.unit) : nullptr) clickWorld(u->call("getPosition").to_vector2());
    } else {
        clickWorld(centre(s.col, s.row));
    }
    ++step_;
    // The delay runs from the moment this step was played, not from when it was due, so a slow
    // frame pushes later steps back instead of bunching them.
    if (step_ < count) next_ms_ = mx::Clock::system_time_msecs() + OPENING[step_].after_ms;
}
