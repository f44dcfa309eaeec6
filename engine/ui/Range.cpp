// Ranges: a snapped, clamped value.
#include "engine/ui/Range.h"

#include <algorithm>
#include <cmath>

namespace mx {

// Keeps a number within limits that may change at any time. Every change of the value runs through
// clamped(), either from set_value() or, after a limit or option setter, from limits_changed(),
// and "value_changed" goes out only when the stored value really differs. The setters keep max_ at
// or above min_, which the rest of the arithmetic relies on.
MX_REGISTER_CLASS(Range)

void Range::_bind(ClassBinder<Range>& b) {
    b.property("min_value", &Range::get_min, &Range::set_min);
    b.property("max_value", &Range::get_max, &Range::set_max);
    b.property("step", &Range::get_step, &Range::set_step);
    b.property("page", &Range::get_page, &Range::set_page);
    b.property("value", &Range::get_value, &Range::set_value);
    b.property("ratio", &Range::get_as_ratio, &Range::set_as_ratio);
    b.property("rounded", &Range::is_using_rounded_values, &Range::set_use_rounded_values);
    b.property("allow_greater", &Range::is_greater_allowed, &Range::set_allow_greater);
    b.property("allow_lesser", &Range::is_lesser_allowed, &Range::set_allow_lesser);
    b.method("get_value", &Range::get_value);
    b.method("set_value", &Range::set_value);
    b.method("get_min", &Range::get_min);
    b.method("set_min", &Range::set_min);
    b.method("get_max", &Range::get_max);
    b.method("set_max", &Range::set_max);
    b.method("get_step", &Range::get_step);
    b.method("set_step", &Range::set_step);
    b.method("get_page", &Range::get_page);
    b.method("set_page", &Range::set_page);
    b.method("is_using_rounded_values", &Range::is_using_rounded_values);
    b.method("set_use_rounded_values", &Range::set_use_rounded_values);
    b.method("is_greater_allowed", &Range::is_greater_allowed);
    b.method("set_allow_greater", &Range::set_allow_greater);
    b.method("is_lesser_allowed", &Range::is_lesser_allowed);
    b.method("set_allow_lesser", &Range::set_allow_lesser);
    b.method("get_as_ratio", &Range::get_as_ratio);
    b.method("set_as_ratio", &Range::set_as_ratio);
    b.signal("value_changed", {"value"});
    b.signal("changed");
}

double Range::clamped(double v) const {
    if (!std::isfinite(v)) return value_;
    // Snapping counts from min_ and comes before the clamp, so both ends stay reachable off the
    // grid: with 0 .. 11 and step 3, 11 snaps to 12 and is clamped back to 11.
    if (step_ > 0) v = min_ + std::round((v - min_) / step_) * step_;
    if (rounded_) v = std::round(v);
    double hi = max_ - page_;
    if (!allow_greater_ && v > hi) v = hi;
    if (!allow_lesser_ && v < min_) v = min_;
    return v;
}

void Range::set_value(double v) {
    // The raw request is kept before clamping: outside the tree, 150 asked against a maximum of
    // 100 gives 100, and a later set_max(200) brings back 150.
    if (std::isfinite(v)) requested_ = v;
    v = clamped(v);
    if (v == value_) return;
    value_ = v;
    update();
    _value_changed(v);
    emit_signal("value_changed", v);
}

void Range::limits_changed() {
    double v = clamped(is_inside_tree() ? value_ : requested_);
    // Sent even if the value stays as it is; a handler still reads the old value at this point.
    emit_signal("changed");
    update();
    if (v != value_) {
        value_ = v;
        _value_changed(v);
        emit_signal("value_changed", v);
    }
}

void Range::set_min(double v) {
    if (!std::isfinite(v)) return;
    min_ = v;
    if (max_ < min_) max_ = min_;
    limits_changed();
}

void Range::set_max(double v) {
    if (!std::isfinite(v)) return;
    max_ = std::max(v, min_);
    limits_changed();
}

void Range::set_step(double v) {
    step_ = std::isfinite(v) && v > 0 ? v : 0;
    limits_changed();
}

void Range::set_page(double v) {
    // std::clamp needs its bounds in order, which holds because max_ never falls below min_.
    page_ = std::isfinite(v) ? std::clamp(v, 0.0, max_ - min_) : 0;
    limits_changed();
}

double Range::get_as_ratio() const {
    double span = max_ - min_;
    if (span <= 0) return 0;
    // Measured over the full span, page included: 0 .. 100 with a page of 20 stops at 80, a ratio
    // of 0.8.
    return std::clamp((value_ - min_) / span, 0.0, 1.0);
}

void Range::set_as_ratio(double r) { set_value(min_ + (max_ - min_) * r); }

void Range::set_use_rounded_values(bool on) {
    rounded_ = on;
    limits_changed();
}

void Range::set_allow_greater(bool on) {
    allow_greater_ = on;
    limits_changed();
}

void Range::set_allow_lesser(bool on) {
    allow_lesser_ = on;
    limits_changed();
}

}  // namespace mx
