// The pointer controller: placement at the world point under the pointer, the wheel zoom or
// lift, and the click events.
#include "src/controllers/Controller_mouse.h"

#include "engine/canvas/Viewport.h"
#include "engine/input/InputEvents.h"
#include "engine/spatial/Node3D.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"

using mx::Node;
using mx::Variant;
using mx::Vector2;

// Drives a node from input events instead of the frame step, so it makes its own checks for a
// disabled controller or actor. Motion events place or shift the node, wheel events zoom or lift,
// and the remaining button events become signals. `last_` carries the pointer position from one
// motion event to the next for 2D nodes.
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
    // A node without an actor core can still be driven; only an existing core can veto the input.
    if (disabled || !n || (a && a->disabled)) return;
    auto* as3d = dynamic_cast<mx::Node3D*>(n);
    if (auto* mm = dynamic_cast<const mx::InputEventMouseMotion*>(event.get())) {
        // Normalizing drops the distance moved: a motion of (3, 4) gives (0.6, 0.8), at speed 0.01
        // a step of (0.006, 0.008).
        const Vector2 axis = mm->relative.normalized() * speed;
        const Vector2 pos = mm->position;
        // The first motion only records the position, so a 2D node stays put until the pointer
        // reaches a different one.
        if (!has_last_) {
            has_last_ = true;
            last_ = pos;
        }
        if (as3d) {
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
        // Wheel up subtracts, so a zoom of (1, 1) becomes (0.5, 0.5); for a 3D node the same
        // negative step means up by `speed`.
        const double step = mb->button_index == mx::BUTTON_WHEEL_UP ? -0.5 : 0.5;
        if (as3d) {
            as3d->translate_object_local(mx::Vector3(0, step < 0 ? speed : -speed, 0));
            return;
        }
        global_var* gv = get_global_var();
        Node* cam = gv ? gv->current_camera.get() : nullptr;
        if (cam && cam->has_method("zoomTo") && cam->has_property("zoom"))
            cam->call("zoomTo", cam->get("zoom").to_vector2() + Vector2(step, step));
        return;
    }
    if (mb->is_echo()) return;
    if (mb->button_index == mx::BUTTON_LEFT) emit_signal(mb->pressed ? "_on_LeftBtn_Click" : "_on_LeftBtn_Release");
    if (mb->button_index == mx::BUTTON_RIGHT) emit_signal(mb->pressed ? "_on_RightBtn_Click" : "_on_RightBtn_Release");
}
