// The walk step: the speed for this tick, then the buttons through the command codes.
#include "src/controllers/3D/Legs_Controller.h"

#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/spatial/Bodies3D.h"
#include "src/AppGames/ActorCore.h"

namespace {

// Drives the shared frame step at the physics rate, with a mapping that picks the walking speed
// and turns each held button into the command code set for it. The speed is set right after input
// is read, so the moves of the same tick already use it. It is worked out from the default each
// tick, so sprinting never adds up.
struct LegsMap : Controller::Mapping {
    Legs_Controller& c;
    explicit LegsMap(Legs_Controller& ctrl) : c(ctrl) { skipOneTimeAnimation = true; }
    bool afterInput(ActorCore& a, double, bool requested) override {
        const bool sprint = mx::Input::get_singleton()->is_key_pressed(mx::KEY_SHIFT) && c.can_sprint();
        a.speed = sprint ? a.speedDefault * 2 : a.speedDefault;
        return requested;
    }
    bool button(ActorCore&, Controller::Button b, double delta, bool) override {
        // Indexed by Button, so the order must follow that enum.
        const int64_t codes[] = {c.UI_UP, c.UI_DOWN, c.UI_LEFT, c.UI_RIGHT, c.UI_SEL, c.UI_FIGHT, c.UI_FIGHT2, c.UI_CANCEL};
        return c.exec_ui_cmd(codes[b], delta);
    }
};

}  // namespace

MX_REGISTER_CLASS(Legs_Controller)
void Legs_Controller::_bind(mx::ClassBinder<Legs_Controller>& b) {
    b.property("enable_sprint", &Legs_Controller::enable_sprint);
    b.method("can_sprint", &Legs_Controller::can_sprint);
    b.physics_process(&Legs_Controller::_physics_process);
}

bool Legs_Controller::can_sprint() const {
    // A driven node that is not a KinematicBody3D fails the cast and cannot sprint.
    auto* body = dynamic_cast<mx::KinematicBody3D*>(spriteToControl.get());
    return enable_sprint && body && body->is_on_floor();
}

void Legs_Controller::_physics_process(double delta) {
    LegsMap m(*this);
    frameStep(delta, m);
}
