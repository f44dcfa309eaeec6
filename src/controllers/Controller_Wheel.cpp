// The wheel controller's mapping: torque on the wheel body while left or right is held, both
// emitters on meanwhile, fight and fight2 pushing the vehicle.
#include "src/controllers/Controller_Wheel.h"

#include "engine/core/Print.h"
#include "engine/physics2d/RigidBody2D.h"
#include "src/AppGames/ActorCore.h"
#include "src/controllers/ControllerEmitters.h"

using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

using B = Controller::Button;

// Spins one wheel body and pushes the vehicle it belongs to. `_ready` finds the wheel, the vehicle
// actor and an emitter from the controller's place in the tree; `_process` then runs a mapping
// that reads them through the controller. Emitters and torque are cleared in the early steps and
// set again by a held button, so clearing must precede the button calls.
struct WheelMap : Controller::Mapping {
    Controller_Wheel& c;
    explicit WheelMap(Controller_Wheel& w) : c(w) {}
    auto* wheel() { return dynamic_cast<mx::RigidBody2D*>(c.wheel_physic_node.get()); }
    void emitters(ActorCore& a, bool on) {
        set_emitting(a.node_particles2D.get(), on);
        set_emitting(c.wheel_physic_node_node_particles2D.get(), on);
    }
    void beforeInput(ActorCore& a) override { emitters(a, false); }
    bool afterInput(ActorCore&, double, bool requested) override {
        // Applied torque stays on the body until it is set again, so without this reset the wheel
        // would keep turning after release.
        if (auto* w = wheel()) w->set_applied_torque(0);
        return requested;
    }
    bool button(ActorCore& a, B b, double delta, bool requested) override {
        switch (b) {
            case Controller::LEFT:
            case Controller::RIGHT:
                // With a speed of 100, left applies -1000 and right 1000. The flag passes through
                // unchanged, so torque alone does not count as a request.
                if (auto* w = wheel()) w->set_applied_torque((b == Controller::LEFT ? -1 : 1) * a.speed * 10);
                emitters(a, true);
                return requested;
            case Controller::UP:
            case Controller::DOWN: return requested;
            case Controller::FIGHT_BTN: return a.actionMoveUp(delta);
            case Controller::FIGHT2_BTN: return a.actionMoveDown(delta);
            default: return true;
        }
    }
};

}  // namespace

MX_REGISTER_CLASS(Controller_Wheel)
void Controller_Wheel::_bind(mx::ClassBinder<Controller_Wheel>& b) {
    b.property("wheel_physic_node", &Controller_Wheel::wheel_physic_node);
    b.property("wheel_physic_node_node_particles2D", &Controller_Wheel::wheel_physic_node_node_particles2D);
    b.ready(&Controller_Wheel::_ready);
    b.process(&Controller_Wheel::_process);
}

void Controller_Wheel::_ready() {
    wheel_physic_node = get_parent();
    Node* up = get_parent();
    // The parent is level one and the loop climbs three more, to level four; it stops early with
    // null if the tree is shallower.
    for (int i = 1; up && i < 4; ++i) up = up->get_parent();
    spriteToControl = ActorCore::of(up) ? up : nullptr;
    if (!spriteToControl.get()) mx::print_line(get_name() + ": no vehicle actor four levels above; driving nothing");
    wheel_physic_node_node_particles2D = nullptr;
    // Searches the controller's own children, not the wheel's, and keeps the first that can emit.
    for (Node* c : get_children())
        if (c->has_property("emitting")) {
            wheel_physic_node_node_particles2D = c;
            break;
        }
}

void Controller_Wheel::_process(double delta) {
    WheelMap m(*this);
    frameStep(delta, m);
}
