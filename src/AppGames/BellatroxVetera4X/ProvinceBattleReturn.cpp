// The province battle's way back; see ProvinceBattleReturn.h.
#include "src/AppGames/BellatroxVetera4X/ProvinceBattleReturn.h"

#include "engine/core/Print.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

// Leaves a finished battle after a short delay. Each frame it looks up the sibling
// "BattleStandInScreen" and counts only while that has started and GAME_END is set; then it hides
// the end panels and asks for the scene to be popped.
MX_REGISTER_CLASS(ProvinceBattleReturn)

void ProvinceBattleReturn::_bind(mx::ClassBinder<ProvinceBattleReturn>& b) {
    b.property("return_after_frames", &ProvinceBattleReturn::return_after_frames);
    b.property("returned", &ProvinceBattleReturn::returned);
    b.process(&ProvinceBattleReturn::_process);
}

void ProvinceBattleReturn::_process(double) {
    global_var* g = get_global_var();
    mx::Node* starter = get_parent() ? get_parent()->get_node("BattleStandInScreen") : nullptr;
    if (!g || returned || !starter || !starter->get("started").to_bool() || !g->GAME_END) return;
    // With 90, the first 89 counted frames return here and the 90th goes on.
    if (++ended_frames_ < return_after_frames) return;
    returned = true;
    for (mx::Node* panel : {g->screenYouWin.get(), g->screenGameOver.get()}) set_node_visible(panel, false);
    mx::print_line("ProvinceBattleReturn: the battle is over; back to the province map");
    g->goback_scene_deferred(true);
}
