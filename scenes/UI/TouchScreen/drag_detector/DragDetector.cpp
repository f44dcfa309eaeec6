// Drag detection on mouse events (touch screens deliver the first finger as the mouse).
#include "scenes/UI/TouchScreen/drag_detector/DragDetector.h"

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "engine/input/Input.h"
#include "engine/io/OS.h"
#include "engine/ui/Label.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::Vector2;

namespace {

// Shown in the tree: a canvas item visible up its chain; any other node while in a tree.
inline bool is_shown(const mx::Node* node) {
    // Also covers a served node that no longer exists, which counts as not shown.
    if (!node || !node->is_inside_tree()) return false;
    if (auto* ci = dynamic_cast<const mx::CanvasItem*>(node)) return ci->is_visible_in_tree();
    return true;
}

// The current camera's zoom, (1, 1) without a camera.
inline mx::Vector2 camera_zoom() {
    global_var* gv = get_global_var();
    mx::Node* cam = gv ? gv->current_camera.get() : nullptr;
    if (!cam) return mx::Vector2(1, 1);
    mx::Variant z = cam->get("zoom");
    // A zoom that is not a vector leaves distances unscaled.
    return z.get_type() == mx::Variant::VECTOR2 ? z.to_vector2() : mx::Vector2(1, 1);
}

}  // namespace

MX_REGISTER_CLASS(DragDetector)
void DragDetector::_bind(mx::ClassBinder<DragDetector>& b) {
    b.property("DEBUG", &DragDetector::DEBUG);
    b.property("disabled", &DragDetector::disabled);
    b.property("isDragging", &DragDetector::isDragging);
    b.property("isDraggingJustFinished", &DragDetector::isDraggingJustFinished);
    b.property("timeStartMs", &DragDetector::timeStartMs);
    b.property("pressPosition", &DragDetector::pressPosition);
    b.property("dragStartPosition", &DragDetector::dragStartPosition);
    b.property("lastEventTimeMs", &DragDetector::lastEventTimeMs);
    b.property("lastEventDistance", &DragDetector::lastEventDistance);
    b.method("getLastDragDistance", &DragDetector::getLastDragDistance);
    b.method("getAbsoluteDragDistance", &DragDetector::getAbsoluteDragDistance);
    b.signal("drag_emitted");
    b.ready(&DragDetector::_ready);
    b.input(&DragDetector::_input);
}

void DragDetector::_ready() {
    // Fixed once here: presses are tested against this node, and its visibility decides whether
    // events are handled.
    servedNode = get_parent();
    showDebug(false, Vector2());
}

// The marker and label appear when both DEBUG and `on` hold. Hiding works with DEBUG off too,
// which _ready relies on to clear them at the start.
void DragDetector::showDebug(bool on, Vector2 pos) {
    for (const char* name : {"Touch1", "Label"}) {
        auto* ci = dynamic_cast<mx::CanvasItem*>(get_node(name));
        if (!ci) continue;
        ci->set_visible(DEBUG && on);
        if (!on || std::string(name) != "Touch1") continue;
        // The event position is turned into this node's own coordinates, since the marker is
        // placed relative to it. A Control is shifted by half its size so that its centre, not its
        // corner, sits under the pointer.
        Vector2 local = get_global_transform_with_canvas().affine_inverse().xform(pos);
        if (auto* c = dynamic_cast<mx::Control*>(ci)) c->set_position(local - c->get_size() * 0.5);
        else if (auto* n2 = dynamic_cast<mx::Node2D*>(ci)) n2->set_position(local);
    }
}

void DragDetector::_input(const mx::InputEventRef& event) {
    auto* button = dynamic_cast<const mx::InputEventMouseButton*>(event.get());
    auto* motion = dynamic_cast<const mx::InputEventMouseMotion*>(event.get());
    mx::Node* served = servedNode.get();
    if (disabled || (!button && !motion)) {
        // A user's `disabled` lasts until the next event while the served node shows.
        if (disabled && is_shown(served)) disabled = false;
        return;
    }
    if (!is_shown(served)) {
        // Hiding the served node sets the same flag a user would, so after it shows again one
        // event is spent on clearing it, unless a user such as JoypadController clears it first.
        disabled = true;
        return;
    }
    if (button) {
        bool hit = false;
        if (global_var* gv = get_global_var()) hit = gv->isMyInputEvent(button->position, served);
        else if (auto* c = dynamic_cast<mx::Control*>(served)) hit = c->get_global_rect().has_point(button->position);
        // Once a drag runs, button events are handled wherever the pointer is, so a release
        // outside the node still ends the drag.
        if (!isDragging && !hit) {
            isDraggingJustFinished = false;
            return;
        }
        if (button->pressed) {
            // A press while a detection is already running cancels it instead of starting another.
            if (timeStartMs == 0) startDetection(button->position);
            else resetDetection();
        } else {
            if (timeStartMs != 0) endDetection(button->position);
            else resetDetection();
        }
        return;
    }
    // The time is checked on pointer movement, so a press held still does not become a drag by
    // itself. After a press at 1000 ms, a movement at 1300 is still too early, and one at 1301
    // starts the drag.
    if (timeStartMs != 0 && !isDragging && mx::OS::get_system_time_msecs() - timeStartMs > DRAG_START_MS) {
        isDragging = true;
        if (DEBUG) mx::print_line((ui_kit::log_prefix(this) + "DragDetector:") + "drag started on " + served->get_name());
    }
    if (isDragging) showDebug(true, motion->position);
}

void DragDetector::startDetection(Vector2 pos) {
    isDraggingJustFinished = false;
    timeStartMs = mx::OS::get_system_time_msecs();
    // Zero means that no detection runs, so a clock reading of 0 is stored as 1.
    if (timeStartMs == 0) timeStartMs = 1;
    pressPosition = pos;
    // Stays at the press point until the first getLastDragDistance during the drag, so that read
    // also returns the movement made while waiting for the drag to start.
    dragStartPosition = pos;
    if (DEBUG) mx::print_line((ui_kit::log_prefix(this) + "DragDetector:") + "press on " + get_parent()->get_name());
    showDebug(true, pos);
}

// The results have to be taken before resetDetection clears the stamp and the drag flag.
// isDraggingJustFinished tells a finished drag from a short tap, and lastEventTimeMs is a
// duration, not a point in time. lastEventDistance counts from the last polled position, so with a
// polling user it holds just the unread rest.
void DragDetector::endDetection(Vector2 pos) {
    isDraggingJustFinished = isDragging;
    isDragging = false;
    lastEventTimeMs = mx::OS::get_system_time_msecs() - timeStartMs;
    lastEventDistance = pos - dragStartPosition;
    if (DEBUG)
        mx::print_line((ui_kit::log_prefix(this) + "DragDetector:") + "release on " + get_parent()->get_name() +
                       " drag=" + mx::Variant(isDraggingJustFinished).to_string());
    resetDetection();
    // Sent after the reset, so handlers find isDragging false and must look at
    // isDraggingJustFinished. A tap without a drag sends it too.
    emit_signal("drag_emitted");
}

// Leaves isDraggingJustFinished alone, so that endDetection's answer outlives the reset.
void DragDetector::resetDetection() {
    timeStartMs = 0;
    isDragging = false;
    showDebug(false, Vector2());
}

Vector2 DragDetector::getLastDragDistance() {
    if (!isDragging) return Vector2();
    Vector2 now = mx::Input::get_singleton()->get_mouse_position();
    Vector2 move = now - dragStartPosition;
    Vector2 zoom = camera_zoom();
    // Each read uses up the movement: going from x = 100 to 110 at zoom 2 returns 20, and a second
    // read without movement returns 0. Two users polling one detector would therefore split the
    // distance between them.
    dragStartPosition = now;
    if (DEBUG)
        if (auto* label = dynamic_cast<mx::Label*>(get_node("Label"))) label->set_text("drag " + mx::Variant(move).to_string());
    return Vector2(move.x * zoom.x, move.y * zoom.y);
}

// Measured from pressPosition, which reads do not move, so it can be called any number of times
// without disturbing getLastDragDistance.
Vector2 DragDetector::getAbsoluteDragDistance() const {
    if (!isDragging) return Vector2();
    return mx::Input::get_singleton()->get_mouse_position() - pressPosition;
}
