// The side-view controller's mapping: walk, jump, two attacks and drop everything, with no
// wait for one-time animations; its actor's death only releases it.
#include "src/controllers/Controller_sideView2D_jump.h"

#include "scenes/UI/UiWidgetSupport.h"
#include "src/AppGames/ActorCore.h"
#include "src/controllers/SideViewLanding.h"
#include "src/global_var.h"

using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

using B = Controller::Button;

// Maps buttons to a platform fighter's actions and lets go of the fighter when it dies. `_ready`
// sets the actor's floor or air state and may aim the camera, but only if `spriteToControl` is
// already set by then. After that `_process` passes a new mapping to `frameStep` each frame, until
// `spriteIsDead` clears the reference.
struct SideViewMap : Controller::Mapping {
    SideViewMap() { skipOneTimeAnimation = true; }
    bool button(ActorCore& a, B b, double delta, bool requested) override {
        switch (b) {
            case Controller::LEFT: return a.actionMoveLeft(delta);
            case Controller::RIGHT: return a.actionMoveRight(delta);
            case Controller::UP:
            case Controller::DOWN: return requested;
            // Dropping sets the flag even if the actor carried nothing, unlike jumps and attacks,
            // which return the actor's own answer.
            case Controller::CANCEL: a.actionDropAllObjects(); return true;
            case Controller::SELECT: return a.actionJump(delta);
            case Controller::FIGHT_BTN: return a.actionAttack(delta);
            case Controller::FIGHT2_BTN: return a.actionAttack2(delta);
            default: return requested;
        }
    }
};

}  // namespace

MX_REGISTER_CLASS(Controller_sideView2D_jump)
void Controller_sideView2D_jump::_bind(mx::ClassBinder<Controller_sideView2D_jump>& b) {
    // The base method is not virtual, so this binding is what leads a call by name to this class's
    // version.
    b.method("spriteIsDead", &Controller_sideView2D_jump::spriteIsDead);
    b.ready(&Controller_sideView2D_jump::_ready);
    b.process(&Controller_sideView2D_jump::_process);
}

void Controller_sideView2D_jump::_ready() {
    Node* a = spriteToControl.get();
    if (!a) return;
    settle_side_view_actor(a);
    global_var* gv = get_global_var();
    if (setCamera && gv) gv->setCamera(a, Variant(Vector2(1, 1)));
}

void Controller_sideView2D_jump::_process(double delta) {
    SideViewMap m;
    frameStep(delta, m);
}

void Controller_sideView2D_jump::spriteIsDead(Node* sprite) {
    // A death reported for some other actor must not release this one.
    if (!sprite || sprite != spriteToControl.get()) return;
    spriteToControl = nullptr;
    ui_kit::leave_dead_listeners(this);
}
