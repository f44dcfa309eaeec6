// Tank-style steering on the "ui_" actions' strengths.
#include "src/controllers/Controller_steeringLR_FW_BK.h"

#include "engine/input/Input.h"
#include "engine/physics2d/KinematicBody2D.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/Sprite.h"

using mx::Node;
using mx::Variant;
using mx::Vector2;

// Turns and drives its parent body by polling action strengths each frame, without `frameStep`. It
// therefore checks the disabled flags and the actor's life itself.
MX_REGISTER_CLASS(Controller_steeringLR_FW_BK)
void Controller_steeringLR_FW_BK::_bind(mx::ClassBinder<Controller_steeringLR_FW_BK>& b) {
    b.property("turn_speed", &Controller_steeringLR_FW_BK::turn_speed);
    b.ready(&Controller_steeringLR_FW_BK::_ready);
    b.process(&Controller_steeringLR_FW_BK::_process);
}

void Controller_steeringLR_FW_BK::_ready() {
    // With a parent of another type the reference becomes null and `_process` does nothing.
    spriteToControl = dynamic_cast<mx::KinematicBody2D*>(get_parent()) ? get_parent() : nullptr;
}

void Controller_steeringLR_FW_BK::_process(double delta) {
    auto* body = dynamic_cast<mx::KinematicBody2D*>(spriteToControl.get());
    ActorCore* a = ActorCore::of(body);
    if (disabled || !body || (a && (a->disabled || !a->isAliveUnit()))) return;
    mx::Input* in = mx::Input::get_singleton();
    if (!in->is_action_pressed("ui_up") && !in->is_action_pressed("ui_down") && !in->is_action_pressed("ui_left") &&
        !in->is_action_pressed("ui_right"))
        return;
    // Opposite actions cancel out; up counts as positive so that it means forward.
    const Vector2 v(in->get_action_strength("ui_right") - in->get_action_strength("ui_left"),
                    in->get_action_strength("ui_up") - in->get_action_strength("ui_down"));
    if (auto* s = dynamic_cast<Sprite*>(body)) s->velocity_vec = v;
    // Half strength at 75 degrees a second over 0.1 s turns the body 3.75 degrees.
    body->set_rotation_degrees(body->get_rotation_degrees() + v.x * turn_speed * delta);
    const double speed = a ? a->speed : 0;
    // Uses the rotation just updated. Unrotated, forward is (0, -1), up the screen; at 90 degrees
    // it is (1, 0). A body without an actor core has speed 0 and only turns.
    body->move_and_slide(Vector2(0, -1).rotated(body->get_rotation()) * v.y * speed);
}
