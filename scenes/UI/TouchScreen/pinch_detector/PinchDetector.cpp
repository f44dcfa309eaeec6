// Pinch detection: screen touches on mobile devices, mouse buttons elsewhere.
#include "scenes/UI/TouchScreen/pinch_detector/PinchDetector.h"

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "engine/input/InputEvents.h"
#include "engine/ui/Label.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::Vector2;

// Counts pointers going down and, from the second on, turns movement into a pinch distance for
// users to poll. pressed and released keep the count and positions, while moved records the latest
// movement and marks the pinch as running. On mobile the second finger's movement is measured;
// elsewhere a second mouse button held with the first stands in for it. Any release ends the whole
// gesture.
MX_REGISTER_CLASS(PinchDetector)
void PinchDetector::_bind(mx::ClassBinder<PinchDetector>& b) {
    b.property("DEBUG", &PinchDetector::DEBUG);
    b.property("disabled", &PinchDetector::disabled);
    b.property("isPinching", &PinchDetector::isPinching);
    b.property("isPinchingJustFinished", &PinchDetector::isPinchingJustFinished);
    b.property("touchCount", &PinchDetector::touchCount);
    b.property("touch1Position", &PinchDetector::touch1Position);
    b.property("touch2Position", &PinchDetector::touch2Position);
    b.property("lastPinchDistance", &PinchDetector::lastPinchDistance);
    b.method("getLastPichDistance", &PinchDetector::getLastPichDistance);
    b.ready(&PinchDetector::_ready);
    b.input(&PinchDetector::_input);
}

void PinchDetector::_ready() { showDebug(); }

void PinchDetector::showDebug() {
    for (const char* name : {"Touch1", "Touch2", "Label"})
        if (auto* ci = dynamic_cast<mx::CanvasItem*>(get_node(name))) ci->set_visible(DEBUG && touchCount > 0);
}

void PinchDetector::_input(const mx::InputEventRef& event) {
    if (disabled || !event || event->is_echo()) return;
    global_var* gv = get_global_var();
    // Without the global object the mouse branch is used.
    bool mobile = gv && gv->OS_TYPE == "Mobile";
    if (mobile) {
        if (auto* t = dynamic_cast<const mx::InputEventScreenTouch*>(event.get())) {
            t->pressed ? pressed(t->position) : released();
        } else if (auto* d = dynamic_cast<const mx::InputEventScreenDrag*>(event.get())) {
            // Only the second finger's movement counts; its sign follows which finger is higher.
            if (touchCount < 2 || d->index != 1) return;
            Vector2 movement = d->position - touch2Position;
            touch2Position = d->position;
            // Makes spreading the fingers give the same sign either way round. With the first
            // finger at y = 400 and the second going from 200 to 190, -10 becomes 10; with the
            // first at 200 and the second going from 400 to 410, it is 10 already. moved then
            // stores -10 in both cases.
            if (touch1Position.y > touch2Position.y) movement = -movement;
            moved(movement);
        }
        return;
    }
    if (auto* mb = dynamic_cast<const mx::InputEventMouseButton*>(event.get())) {
        // The wheel is no finger.
        if (mb->button_index == mx::BUTTON_WHEEL_UP || mb->button_index == mx::BUTTON_WHEEL_DOWN ||
            mb->button_index == mx::BUTTON_WHEEL_LEFT || mb->button_index == mx::BUTTON_WHEEL_RIGHT)
            return;
        mb->pressed ? pressed(mb->position) : released();
    } else if (auto* mm = dynamic_cast<const mx::InputEventMouseMotion*>(event.get())) {
        if (touchCount < 2) return;
        // Measured from the first press position, which then follows the pointer, so each event
        // yields just its own step.
        Vector2 movement = mm->position - touch1Position;
        touch1Position = mm->position;
        moved(movement);
    }
}

void PinchDetector::pressed(Vector2 pos) {
    if (touchCount == 0) {
        touchCount = 1;
        isPinching = false;
        touch1Position = pos;
    } else {
        // Further presses overwrite the second position, so it holds the latest one.
        ++touchCount;
        touch2Position = pos;
    }
    showDebug();
}

void PinchDetector::released() {
    // Dropping to 0 rather than counting down means a finger that stays on the screen no longer
    // counts, and the next press becomes the first.
    touchCount = 0;
    lastPinchDistance = Vector2();
    // Must be copied before isPinching is cleared. It keeps its value until the next release.
    isPinchingJustFinished = isPinching;
    isPinching = false;
    showDebug();
}

void PinchDetector::moved(Vector2 movement) {
    isPinching = true;
    // The sign is turned: a mouse movement of (0, 10) is stored as (0, -10).
    lastPinchDistance = -movement;
    if (DEBUG)
        if (auto* label = dynamic_cast<mx::Label*>(get_node("Label")))
            label->set_text("pinch [EVENT] " + mx::Variant(lastPinchDistance).to_string());
}

// Reading does not use the value up: repeated calls return the same movement until another one
// arrives or the pinch ends.
Vector2 PinchDetector::getLastPichDistance() const { return isPinching ? lastPinchDistance : Vector2(); }
