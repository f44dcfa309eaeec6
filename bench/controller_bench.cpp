// One controller's input poll (sixteen flags, the on-screen joypad merged into device 1, the
// press stamps and timeouts) against reading the sixteen actions straight from the input
// singleton, in the same run.
// Ends with one "goal <name>: <measured> (target <op> <value>) met|missed" line per goal.
#include <memory>

#include "BenchGoals.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/io/ProjectSettings.h"
#include "engine/scene/SceneTree.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadButtons.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadController.h"
#include "src/controllers/Controller.h"
#include "src/global_var.h"

namespace {

// Eight ui_ names, then the same eight with ui2_. BM_SixteenActionsRead indexes 0 to 15, so the
// list, its String copies and the flags array must keep the same length.
const char* const ACTIONS[] = {"ui_up",  "ui_down",  "ui_left",   "ui_right",  "ui_select",  "ui_fight",
                               "ui_fight2", "ui_cancel", "ui2_up", "ui2_down", "ui2_left", "ui2_right",
                               "ui2_select", "ui2_fight", "ui2_fight2", "ui2_cancel"};

// Member initialisers run before the constructor body, so the tree and the controller exist before
// the settings are loaded and the actions registered. The controller joins the tree last, when
// global_var is in it with both joypad pointers set.
struct World {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    Controller* ctrl = new Controller();
    World() {
        mx::ProjectSettings::get_singleton().load();
        mx::ProjectSettings::get_singleton().register_input_actions();
        auto* gv = new global_var();
        gv->set_name("global_var");
        tree->get_root()->add_child(gv);
        auto* stick = new JoypadController();
        auto* pad = new JoypadButtons();
        tree->get_root()->add_child(stick);
        tree->get_root()->add_child(pad);
        gv->JoypadController = stick;
        gv->JoypadButtons = pad;
        tree->get_root()->add_child(ctrl);
        // Both keys are pressed once and not released here, so the two benchmarks read the same
        // input state.
        mx::Input::get_singleton()->press_key(mx::KEY_RIGHT);
        mx::Input::get_singleton()->press_key(mx::KEY_W);
    }
};

// Built on the first call, which each benchmark makes before its timed loop, then shared.
World& world() {
    static World w;
    return w;
}

void BM_ControllerPoll(benchmark::State& state) {
    Controller* c = world().ctrl;
    for (auto _ : state) {
        c->checkUiActionPressed();
        benchmark::DoNotOptimize(c->pressed);
    }
}
BENCHMARK(BM_ControllerPoll);

void BM_SixteenActionsRead(benchmark::State& state) {
    // Called for its side effects: run alone under a filter, this benchmark would otherwise have
    // no registered actions or held keys.
    world();
    mx::Input* in = mx::Input::get_singleton();
    // Converted once here, so that building strings is not part of the measured time.
    const mx::String names[] = {ACTIONS[0], ACTIONS[1], ACTIONS[2],  ACTIONS[3],  ACTIONS[4],  ACTIONS[5],
                                ACTIONS[6], ACTIONS[7], ACTIONS[8],  ACTIONS[9],  ACTIONS[10], ACTIONS[11],
                                ACTIONS[12], ACTIONS[13], ACTIONS[14], ACTIONS[15]};
    bool flags[16];
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) flags[i] = in->is_action_pressed(names[i]);
        benchmark::DoNotOptimize(flags);
    }
}
BENCHMARK(BM_SixteenActionsRead);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        // Poll time over read time: 600 ns against 300 ns gives 2, which meets the goal.
        goals.add("controller_poll_vs_sixteen_actions",
                  mx::bench::ratio(r.time_of("BM_ControllerPoll"), r.time_of("BM_SixteenActionsRead")), "<=", 3);
    });
}
