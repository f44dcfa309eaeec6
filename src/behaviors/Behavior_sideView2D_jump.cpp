// The side-view behaviour's decision: an enemy, a walk to one side, the jump.
#include "src/behaviors/Behavior_sideView2D_jump.h"

#include <cmath>

#include "engine/core/Print.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/AppGames/ActorCore.h"
#include "src/controllers/SideViewLanding.h"
#include "src/global_var.h"

using mx::Node;
using mx::Variant;

// Each decision looks for an enemy, falls back to a random walk sideways, and then checks
// separately whether the target's height calls for a jump. At ready the node joins the dead
// listeners if a game session exists, and it leaves them when its own actor dies. From then on
// spriteToControl is null.
MX_REGISTER_CLASS(Behavior_sideView2D_jump)
void Behavior_sideView2D_jump::_bind(mx::ClassBinder<Behavior_sideView2D_jump>& b) {
    b.method("spriteIsDead", &Behavior_sideView2D_jump::spriteIsDead);
    b.ready(&Behavior_sideView2D_jump::_ready);
}

void Behavior_sideView2D_jump::_ready() {
    if (!settle_side_view_actor(get_parent())) {
        spriteToControl = nullptr;
        mx::print_line(get_name() + ": not under a 2D kinematic actor; inactive");
    }
    global_var* gv = get_global_var();
    if (gv && gv->gameSession.get()) ui_kit::join_dead_listeners(this);
}

void Behavior_sideView2D_jump::spriteIsDead(Node* sprite) {
    if (!sprite || sprite != spriteToControl.get()) return;
    ui_kit::leave_dead_listeners(this);
    spriteToControl = nullptr;
}

bool Behavior_sideView2D_jump::decide(ActorCore& a, double delta, bool requested) {
    if (action_attackEnemy)
        if (Node* enemy = findEnemy(a)) {
            requested = true;
            a._speak(Variant("Attack " + enemy->get_name()));
        }
    if (!requested && action_moveToRandomPos) {
        seedDraw();
        requested = a.node()->call("actionMoveToRandomPlatformPos", cellSize(a).x * double(action_moveToRandomPosCells))
                        .to_bool();
    }
    if (!a.fkTargetPos.is_nil()) {
        const double dy = a.fkTargetPos.to_vector2().y - a.position_value().to_vector2().y;
        // The limit is one cell height, up or down: with cells 64 high, a target 64 above gives dy
        // = -64 and a jump, while 63 gives none. The jump's result replaces the flag set by the
        // steps above.
        if (std::abs(dy) >= cellSize(a).y) requested = a.actionJump(delta);
    }
    return requested;
}
