// Box selection over the 2D physics space; see Screen_SelectionRect2D.h.
#include "src/ui/Screen_SelectionRect2D.h"

#include "engine/input/InputEvents.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/scene/SceneTree.h"
#include "src/ui/Screen_Position2D_support.h"

using mx::Variant;
using mx::Vector2;

// Turns left-button presses into a two-step cycle, with `selected` deciding what a press means.
// While it is empty, a press starts a drag and the release stores and marks the physics hits.
// While it holds hits, a press hands them their target and empties it, so the following press can
// start a box again.
MX_REGISTER_CLASS(Screen_SelectionRect2D)

void Screen_SelectionRect2D::_bind(mx::ClassBinder<Screen_SelectionRect2D>& b) {
    b.property("dragging", &Screen_SelectionRect2D::dragging);
    b.property("selected", &Screen_SelectionRect2D::selected);
    b.property("drag_start", &Screen_SelectionRect2D::drag_start);
    b.method("boxTo", &Screen_SelectionRect2D::boxTo);
    b.method("screen_to_world", &Screen_SelectionRect2D::screen_to_world);
    // The handler is not an override, so it is bound here; `_draw` is one and needs no binding.
    b.unhandled_input(&Screen_SelectionRect2D::_unhandled_input);
}

namespace {

// Colliders of this system declare neither field, so a collider without the property keeps
// the mark as metadata under the same name.
void mark(mx::Object* collider, const char* field, const Variant& value) {
    if (!collider) return;
    if (collider->has_property(field)) collider->set(field, value);
    else collider->set_meta(field, value);
}

}  // namespace

// The canvas transform leads from world to screen, hence the inverse: with the canvas shifted by
// (-100, 0), screen (50, 20) is world (150, 20).
Vector2 Screen_SelectionRect2D::screen_to_world(Vector2 screenPoint) const {
    return get_canvas_transform().affine_inverse().xform(screenPoint);
}

// From a start of (100, 80) to a corner of (40, 200) the raw size is (-60, 120); abs() makes it
// position (40, 80), size (60, 120).
mx::Rect2 Screen_SelectionRect2D::boxTo(Vector2 corner) const { return mx::Rect2(drag_start, corner - drag_start).abs(); }

void Screen_SelectionRect2D::_unhandled_input(const mx::InputEventRef& event) {
    if (!event) return;
    if (auto* mb = dynamic_cast<const mx::InputEventMouseButton*>(event.get())) {
        if (mb->button_index != mx::BUTTON_LEFT || mb->is_echo()) return;
        // The release after a targeting press finds `dragging` false and so runs no box query.
        if (mb->pressed) press(screen_to_world(mb->position));
        else if (dragging) release(screen_to_world(mb->position));
    } else if (dynamic_cast<const mx::InputEventMouseMotion*>(event.get()) && dragging) {
        update();
    }
}

void Screen_SelectionRect2D::press(Vector2 world) {
    if (selected.empty()) {
        dragging = true;
        drag_start = world;
        return;
    }
    for (const Variant& hit : selected) {
        mx::Object* collider = hit.to_dictionary().get("collider").to_object();
        mark(collider, "target", world);
        mark(collider, "selected", false);
    }
    selected.clear();
}

// The flag falls before the redraw request so that `_draw` leaves the box out, even when there is
// no physics space to query.
void Screen_SelectionRect2D::release(Vector2 world) {
    dragging = false;
    update();
    auto space = mx::Physics2DDirectSpaceState::of(get_tree());
    if (!space) return;
    selected = space->intersect_rect(boxTo(world), MAX_HITS);
    for (const Variant& hit : selected) mark(hit.to_dictionary().get("collider").to_object(), "selected", true);
}

void Screen_SelectionRect2D::_draw() {
    if (!dragging) return;
    const mx::Rect2 box = boxTo(get_global_mouse_position());
    const Vector2 lo = to_local(box.position), hi = to_local(box.position + box.size);
    // Drawing is in local coordinates. A mirrored node swaps the corners, so the size may turn
    // negative again and needs a second abs().
    draw_rect(mx::Rect2(lo, hi - lo).abs(), mx::Color(0.5, 0.5, 0.5), false);
}
