// The 2D controller variants' mappings on the shared frame step (rigid body, wheel, side
// view), and the steering and pointer controllers with their own updates.
#include "engine/canvas/Viewport.h"
#include "engine/core/Print.h"
#include "engine/input/Input.h"
#include "engine/physics2d/KinematicBody2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/spatial/Node3D.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/Sprite.h"
#include "src/controllers/Controller_SpritePhysic.h"
#include "src/controllers/Controller_Wheel.h"
#include "src/controllers/Controller_mouse.h"
#include "src/controllers/Controller_sideView2D_jump.h"
#include "src/controllers/Controller_steeringLR_FW_BK.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

// Turns buttons and pointer events into movement, attacks and item use for five kinds of
// controller. Three of them build a mapping on the stack each frame and hand it to `frameStep`;
// the mapping holds that frame's choices, while lasting state stays in the controller and its
// actor. The steering controller polls action strengths and the pointer controller reacts to
// events, so these two check for themselves whether they may act. All five reach their actor
// through the weak `spriteToControl`, which can turn null between calls and is looked up afresh
// each time.
void set_emitting(Node* n, bool on) {
    if (n && n->has_property("emitting")) n->set("emitting", on);
}

using B = Controller::Button;

// Keeps a copy of the steering setting for one frame, so a change of the property takes effect
// with the next mapping.
struct SpritePhysicMap : Controller::Mapping {
    bool steering;
    explicit SpritePhysicMap(bool s) : steering(s) {}
    // Switched off at the start of the step, so the emitter stays on only while the fight button
    // keeps switching it on again.
    void beforeInput(ActorCore& a) override { set_emitting(a.node_particles2D.get(), false); }
    bool button(ActorCore& a, B b, double delta, bool requested) override {
        switch (b) {
            case Controller::LEFT:
                if (!steering) return a.actionMoveLeft(delta);
                // The actor turns in place of being pushed, and the answer is false even if an
                // earlier button had set the flag.
                a.actionRotateLeft(delta);
                return false;
            case Controller::RIGHT:
                if (!steering) return a.actionMoveRight(delta);
                a.actionRotateRight(delta);
                return false;
            case Controller::UP:
            case Controller::DOWN: return requested;
            case Controller::FIGHT_BTN:
                set_emitting(a.node_particles2D.get(), true);
                return a.actionMoveUp(delta);
            case Controller::FIGHT2_BTN: return a.actionMoveDown(delta);
            // Nothing is done to the actor for these two, but the flag is raised.
            default: return true;  // select, cancel
        }
    }
};

// Works on two objects at once: torque goes to the wheel body held by the controller, pushes go to
// the vehicle actor passed in. It keeps a reference to the controller, so it must not outlive the
// `_process` call that made it.
struct WheelMap : Controller::Mapping {
    Controller_Wheel& c;
    explicit WheelMap(Controller_Wheel& w) : c(w) {}
    // Cast anew at each use, because the weak reference may have been cleared; the result is also
    // null when the parent is not a rigid body, so callers test it.
    auto* wheel() { return dynamic_cast<mx::RigidBody2D*>(c.wheel_physic_node.get()); }
    void emitters(ActorCore& a, bool on) {
        set_emitting(a.node_particles2D.get(), on);
        set_emitting(c.wheel_physic_node_node_particles2D.get(), on);
    }
    void beforeInput(ActorCore& a) override { emitters(a, false); }
    bool afterInput(ActorCore&, double, bool requested) override {
        // Clears the torque left from the frame before, so that the wheel is driven only while a
        // button sets it again.
        if (auto* w = wheel()) w->set_applied_torque(0);
        return requested;
    }
    bool button(ActorCore& a, B b, double delta, bool requested) override {
        switch (b) {
            case Controller::LEFT:
            case Controller::RIGHT:
                // The sign gives the direction: at speed 50, left gives -500 and right 500. If
                // both are held, the one handled last decides, since the value is set and not
                // added.
                if (auto* w = wheel()) w->set_applied_torque((b == Controller::LEFT ? -1 : 1) * a.speed * 10);
                emitters(a, true);
                // Torque leaves the flag as it came, whereas the two pushes below return the
                // actor's answer.
                return requested;
            case Controller::UP:
            case Controller::DOWN: return requested;
            case Controller::FIGHT_BTN: return a.actionMoveUp(delta);
            case Controller::FIGHT2_BTN: return a.actionMoveDown(delta);
            default: return true;
        }
    }
};

struct SideViewMap : Controller::Mapping {
    // Lets the buttons through while a one-time animation plays, so that a fighter can move or
    // jump during an attack.
    SideViewMap() { skipOneTimeAnimation = true; }
    bool button(ActorCore& a, B b, double delta, bool requested) override {
        switch (b) {
            case Controller::LEFT: return a.actionMoveLeft(delta);
            case Controller::RIGHT: return a.actionMoveRight(delta);
            // Up and down have no action in a side view; jumping is on the select button.
            case Controller::UP:
            case Controller::DOWN: return requested;
            // The flag is raised whether or not there was anything to drop.
            case Controller::CANCEL: a.actionDropAllObjects(); return true;
            case Controller::SELECT: return a.actionJump(delta);
            case Controller::FIGHT_BTN: return a.actionAttack(delta);
            case Controller::FIGHT2_BTN: return a.actionAttack2(delta);
            default: return requested;
        }
    }
};

// Marks a side-view actor on the floor or in the air.
void settle_jump(Node* n) {
    // An actor that is not a `Sprite` has no such state and is left as it is.
    auto* s = dynamic_cast<Sprite*>(n);
    if (!s) return;
    if (s->is_on_floor()) {
        // Removes any leftover fall speed, so the actor does not start with a downward velocity
        // while it stands.
        s->velocity_vec.y = 0;
        s->jumping = false;
    } else {
        // An actor placed above the ground starts out as if in mid-jump, and its vertical speed is
        // kept.
        s->jumping = true;
    }
}

}  // namespace

// ---- Controller_SpritePhysic ------------------------------------------------------------------

MX_REGISTER_CLASS(Controller_SpritePhysic)
void Controller_SpritePhysic::_bind(mx::ClassBinder<Controller_SpritePhysic>& b) {
    b.property("control_left_right_steering", &Controller_SpritePhysic::control_left_right_steering);
    b.method("_on_Inventory__on_click", &Controller_SpritePhysic::_on_Inventory__on_click);
    b.method("_on_SpritePlayer1__on_UseObject", &Controller_SpritePhysic::_on_SpritePlayer1__on_UseObject);
    b.method("_on_SpritePlayer2__on_UseObject", &Controller_SpritePhysic::_on_SpritePlayer2__on_UseObject);
    b.method("_on_SpritePlayer1__on_ChangeLoc", &Controller_SpritePhysic::_on_SpritePlayer1__on_ChangeLoc);
    b.method("_on_SpritePlayer2__on_ChangeLoc", &Controller_SpritePhysic::_on_SpritePlayer2__on_ChangeLoc);
    b.process(&Controller_SpritePhysic::_process);
}

void Controller_SpritePhysic::_process(double delta) {
    SpritePhysicMap m(control_left_right_steering);
    frameStep(delta, m);
}

void Controller_SpritePhysic::_on_Inventory__on_click(Node* obj) {
    ActorCore* a = actor();
    // Several controllers may hear the same click, so each one answers only for items its own
    // actor owns.
    if (!a || !obj || ActorCore::item_sprite_owner(obj) != a->node()) return;
    // Only projectiles are used by a click; for other kinds the click is logged and the item stays
    // where it is.
    if (ActorCore::kind_of(obj) != "Bullet") {
        mx::print_line(get_name() + ": inventory click on " + obj->get_name());
        return;
    }
    // Guards against a click on an item that has already left the bag, which must not be used
    // again.
    if (!a->objectBag.has(Variant(static_cast<mx::Object*>(obj)))) return;
    global_var* gv = get_global_var();
    // The entry is taken out of the inventory before the item is used. If there is no inventory to
    // update, the use still goes ahead.
    if (Node* inv = gv ? gv->inventory_node.get() : nullptr)
        if (inv->has_method("remove")) inv->call("remove", obj);
    a->actionUseObject(obj);
}

void Controller_SpritePhysic::_on_SpritePlayer1__on_UseObject(Node* obj) {
    if (obj) mx::print_line(get_name() + ": player 1 used " + obj->get_name());
}
void Controller_SpritePhysic::_on_SpritePlayer2__on_UseObject(Node* obj) {
    if (obj) mx::print_line(get_name() + ": player 2 used " + obj->get_name());
}
void Controller_SpritePhysic::_on_SpritePlayer1__on_ChangeLoc(const Variant&, const Variant&) {}
void Controller_SpritePhysic::_on_SpritePlayer2__on_ChangeLoc(const Variant&, const Variant&) {}

// ---- Controller_Wheel -------------------------------------------------------------------------

MX_REGISTER_CLASS(Controller_Wheel)
void Controller_Wheel::_bind(mx::ClassBinder<Controller_Wheel>& b) {
    b.property("wheel_physic_node", &Controller_Wheel::wheel_physic_node);
    b.property("wheel_physic_node_node_particles2D", &Controller_Wheel::wheel_physic_node_node_particles2D);
    b.ready(&Controller_Wheel::_ready);
    b.process(&Controller_Wheel::_process);
}

void Controller_Wheel::_ready() {
    // Taken from the tree, so a value set earlier through the bound property is overwritten here;
    // the same holds for the actor and the emitter below.
    wheel_physic_node = get_parent();
    Node* up = get_parent();
    // Counts the parent as level one: i = 1, 2 and 3 each climb one step, ending at level four. A
    // change in the depth of the vehicle scene needs a change of this bound.
    for (int i = 1; up && i < 4; ++i) up = up->get_parent();
    spriteToControl = ActorCore::of(up) ? up : nullptr;
    if (!spriteToControl.get()) mx::print_line(get_name() + ": no vehicle actor four levels above; driving nothing");
    // Cleared first, so that it stays null when no child has an `emitting` property;
    // `set_emitting` accepts null.
    wheel_physic_node_node_particles2D = nullptr;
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

// ---- Controller_sideView2D_jump ---------------------------------------------------------------

MX_REGISTER_CLASS(Controller_sideView2D_jump)
void Controller_sideView2D_jump::_bind(mx::ClassBinder<Controller_sideView2D_jump>& b) {
    // Hides the non-virtual method of the base class, so the name has to be bound again for calls
    // by name to arrive here.
    b.method("spriteIsDead", &Controller_sideView2D_jump::spriteIsDead);
    b.ready(&Controller_sideView2D_jump::_ready);
    b.process(&Controller_sideView2D_jump::_process);
}

void Controller_sideView2D_jump::_ready() {
    Node* a = spriteToControl.get();
    // An actor assigned after this point gets neither the floor test nor the camera.
    if (!a) return;
    settle_jump(a);
    global_var* gv = get_global_var();
    if (setCamera && gv) gv->setCamera(a, Variant(Vector2(1, 1)));
}

void Controller_sideView2D_jump::_process(double delta) {
    SideViewMap m;
    frameStep(delta, m);
}

void Controller_sideView2D_jump::spriteIsDead(Node* sprite) {
    // Ignores null and the death of any actor but its own.
    if (!sprite || sprite != spriteToControl.get()) return;
    // Releases the actor but keeps the controller, which goes on running its frame step without
    // one.
    spriteToControl = nullptr;
    ui_kit::leave_dead_listeners(this);
}

// ---- Controller_steeringLR_FW_BK --------------------------------------------------------------

MX_REGISTER_CLASS(Controller_steeringLR_FW_BK)
void Controller_steeringLR_FW_BK::_bind(mx::ClassBinder<Controller_steeringLR_FW_BK>& b) {
    b.property("turn_speed", &Controller_steeringLR_FW_BK::turn_speed);
    b.ready(&Controller_steeringLR_FW_BK::_ready);
    b.process(&Controller_steeringLR_FW_BK::_process);
}

void Controller_steeringLR_FW_BK::_ready() {
    // Only a kinematic body can be driven, because `_process` relies on `move_and_slide`.
    spriteToControl = dynamic_cast<mx::KinematicBody2D*>(get_parent()) ? get_parent() : nullptr;
}

void Controller_steeringLR_FW_BK::_process(double delta) {
    auto* body = dynamic_cast<mx::KinematicBody2D*>(spriteToControl.get());
    ActorCore* a = ActorCore::of(body);
    // The core is optional: a body without one passes this test, but one that is disabled or dead
    // stops the driving.
    if (disabled || !body || (a && (a->disabled || !a->isAliveUnit()))) return;
    mx::Input* in = mx::Input::get_singleton();
    if (!in->is_action_pressed("ui_up") && !in->is_action_pressed("ui_down") && !in->is_action_pressed("ui_left") &&
        !in->is_action_pressed("ui_right"))
        return;
    // Strengths make the control proportional on an analog stick: right at 0.8 and left at 0 give
    // x = 0.8. Keys held against each other give 0.
    const Vector2 v(in->get_action_strength("ui_right") - in->get_action_strength("ui_left"),
                    in->get_action_strength("ui_up") - in->get_action_strength("ui_down"));
    // Stores the input strengths, not the velocity the body moves at.
    if (auto* s = dynamic_cast<Sprite*>(body)) s->velocity_vec = v;
    // Turns before moving, so the drive below already follows the new facing. Full right for 0.02
    // s at 75 degrees a second adds 1.5 degrees.
    body->set_rotation_degrees(body->get_rotation_degrees() + v.x * turn_speed * delta);
    const double speed = a ? a->speed : 0;
    // Forward is up the screen at rotation 0 and to the right at 90 degrees; a negative y reverses
    // it. `delta` is left out here, as the method takes a velocity.
    body->move_and_slide(Vector2(0, -1).rotated(body->get_rotation()) * v.y * speed);
}

// ---- Controller_mouse -------------------------------------------------------------------------

MX_REGISTER_CLASS(Controller_mouse)
void Controller_mouse::_bind(mx::ClassBinder<Controller_mouse>& b) {
    b.property("speed", &Controller_mouse::speed);
    b.signal("_on_LeftBtn_Click");
    b.signal("_on_LeftBtn_Release");
    b.signal("_on_RightBtn_Click");
    b.signal("_on_RightBtn_Release");
    b.input(&Controller_mouse::_input);
}

void Controller_mouse::_input(const mx::InputEventRef& event) {
    Node* n = spriteToControl.get();
    ActorCore* a = ActorCore::of(n);
    if (disabled || !n || (a && a->disabled)) return;
    auto* as3d = dynamic_cast<mx::Node3D*>(n);
    if (auto* mm = dynamic_cast<const mx::InputEventMouseMotion*>(event.get())) {
        // Only the direction of the motion counts, so a 3D node moves by `speed` per event however
        // far the pointer went: (0, -12) gives (0, -0.01).
        const Vector2 axis = mm->relative.normalized() * speed;
        const Vector2 pos = mm->position;
        // Makes the comparison below equal on the first event, so a 2D node does not jump to the
        // pointer until it moves again.
        if (!has_last_) {
            has_last_ = true;
            last_ = pos;
        }
        if (as3d) {
            // Pointer y goes to local z, so vertical motion moves the node in depth; height
            // belongs to the wheel.
            as3d->translate_object_local(mx::Vector3(axis.x, 0, axis.y));
            return;
        }
        if (pos == last_) return;
        // The world point under the pointer, whatever the view's scroll and zoom.
        const Vector2 world = mx::Viewport::get_singleton()->get_canvas_transform().xform_inv(pos);
        if (auto* s = dynamic_cast<Sprite*>(n)) s->setPosition(world);
        else if (n->has_method("setPosition")) n->call("setPosition", world);
        last_ = pos;
        return;
    }
    auto* mb = dynamic_cast<const mx::InputEventMouseButton*>(event.get());
    if (!mb) return;
    if ((mb->button_index == mx::BUTTON_WHEEL_UP || mb->button_index == mx::BUTTON_WHEEL_DOWN) && mb->pressed) {
        // The sign is chosen for the zoom, so for a 3D node it is turned around: wheel up raises
        // it by `speed`.
        const double step = mb->button_index == mx::BUTTON_WHEEL_UP ? -0.5 : 0.5;
        if (as3d) {
            as3d->translate_object_local(mx::Vector3(0, step < 0 ? speed : -speed, 0));
            return;
        }
        global_var* gv = get_global_var();
        Node* cam = gv ? gv->current_camera.get() : nullptr;
        // Both members are tested because the camera is reached by name; a camera lacking either
        // one ignores the wheel.
        if (cam && cam->has_method("zoomTo") && cam->has_property("zoom"))
            cam->call("zoomTo", cam->get("zoom").to_vector2() + Vector2(step, step));
        return;
    }
    // Repeats are dropped, so a held button raises its click once. The release of a wheel button
    // also gets this far but matches neither test below.
    if (mb->is_echo()) return;
    if (mb->button_index == mx::BUTTON_LEFT) emit_signal(mb->pressed ? "_on_LeftBtn_Click" : "_on_LeftBtn_Release");
    if (mb->button_index == mx::BUTTON_RIGHT) emit_signal(mb->pressed ? "_on_RightBtn_Click" : "_on_RightBtn_Release");
}
