// A value between a minimum and a maximum, snapped to a step: the base of progress bars
// and scroll bars. Emits "value_changed(value)" when the value changes and "changed" when
// the limits do.
#pragma once

#include "engine/ui/Control.h"

namespace mx {

class Range : public Control {
    MX_CLASS(Range, Control)
public:
    double get_min() const { return min_; }
    void set_min(double v);
    double get_max() const { return max_; }
    void set_max(double v);
    // 0: no snapping. The value is snapped to min + k * step.
    double get_step() const { return step_; }
    void set_step(double v);
    // The visible part (scroll bars): the value stays within min .. max - page.
    double get_page() const { return page_; }
    void set_page(double v);
    double get_value() const { return value_; }
    void set_value(double v);  // clamped and snapped
    // 0 .. 1 within the range.
    double get_as_ratio() const;
    void set_as_ratio(double r);
    bool is_using_rounded_values() const { return rounded_; }
    void set_use_rounded_values(bool on);
    bool is_greater_allowed() const { return allow_greater_; }
    void set_allow_greater(bool on);
    bool is_lesser_allowed() const { return allow_lesser_; }
    void set_allow_lesser(bool on);

protected:
    // Called after the value or the limits changed (redraws by default).
    virtual void _value_changed(double value) {}

private:
    double clamped(double v) const;
    void limits_changed();

    double min_ = 0, max_ = 100, step_ = 1, page_ = 0, value_ = 0;
    // The value last asked for: outside the tree (a scene file being read, in any property
    // order) later limits apply to it rather than to an already clamped value.
    double requested_ = 0;
    bool rounded_ = false, allow_greater_ = false, allow_lesser_ = false;
};

}  // namespace mx
