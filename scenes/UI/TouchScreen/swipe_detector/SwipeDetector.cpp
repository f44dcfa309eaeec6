// Swipe detection on screen touches; mouse events never make a swipe.
#include "scenes/UI/TouchScreen/swipe_detector/SwipeDetector.h"

#include <cmath>

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "engine/input/InputEvents.h"
#include "engine/scene/Timer.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::Vector2;

// Turns the press and release of a screen touch into one "swipe_emitted" or none. A press stores
// its position and starts the child timer "SwipeTimeout"; the release counts only while that timer
// still runs, and the stroke between both points is then reduced to one axis. The timeout handler
// raises "swipe_canceled" with the stored start position.
MX_REGISTER_CLASS(SwipeDetector)
void SwipeDetector::_bind(mx::ClassBinder<SwipeDetector>& b) {
    b.property("disabled", &SwipeDetector::disabled);
    b.property("max_diagonal_slope", &SwipeDetector::max_diagonal_slope);
    b.property("swipe_start_position", &SwipeDetector::swipe_start_position);
    b.property("last_direction", &SwipeDetector::last_direction);
    b.method("_on_SwipeTimeout_timeout", &SwipeDetector::_on_SwipeTimeout_timeout);
    b.signal("swipe_emitted", {"direction"});
    b.signal("swipe_canceled", {"start_position"});
    b.input(&SwipeDetector::_input);
}

void SwipeDetector::_input(const mx::InputEventRef& event) {
    if (disabled) return;
    auto* touch = dynamic_cast<const mx::InputEventScreenTouch*>(event.get());
    if (!touch || touch->is_echo()) return;
    auto* timer = dynamic_cast<mx::Timer*>(get_node("SwipeTimeout"));
    if (touch->pressed) {
        swipe_start_position = touch->position;
        if (timer) timer->start();
        return;
    }
    if (!timer || timer->is_stopped()) return;  // too slow: the timeout has cancelled it
    timer->stop();
    Vector2 d = touch->position - swipe_start_position;
    mx::real_t len = d.length();
    Vector2 unit = len > 0 ? d / len : Vector2();
    // For a unit vector this sum runs from 1 along an axis to about 1.41 on the diagonal. At a
    // limit of 1.3 a stroke of (30, 40) gives 0.6 + 0.8 = 1.4 and is refused; (10, 100) gives
    // about 1.09 and passes.
    if (std::abs(unit.x) + std::abs(unit.y) >= max_diagonal_slope) return;
    auto sign = [](mx::real_t v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; };
    Vector2 dir = std::abs(unit.x) > std::abs(unit.y) ? Vector2(-sign(unit.x), 0) : Vector2(0, -sign(unit.y));
    // A tap without movement has a zero unit vector, passes the slope test and ends here with no
    // signal.
    if (dir == Vector2()) return;
    last_direction = dir;
    mx::print_line((ui_kit::log_prefix(this) + "SwipeDetector:") + "swipe " + mx::Variant(dir).to_string());
    emit_signal("swipe_emitted", dir);
}

void SwipeDetector::_on_SwipeTimeout_timeout() { emit_signal("swipe_canceled", swipe_start_position); }
