// Scroll bars: a Range drawn as a track ("bg" style box) with a grabber ("fg" box)
// whose length is the page's share. Dragging the grabber, clicking the track (one page)
// and the wheel move the value.
#pragma once

#include "engine/ui/Range.h"

namespace mx {

class ScrollBar : public Range {
    MX_CLASS(ScrollBar, Range)
public:
    static constexpr int THICKNESS = 8;

    explicit ScrollBar(bool vertical = false);
    bool is_vertical() const { return vertical_; }
    // The value the wheel moves by (0: an eighth of a page, at least one step).
    double get_custom_step() const { return custom_step_; }
    void set_custom_step(double s) { custom_step_ = s; }
    // The grabber's rectangle in the bar's space.
    Rect2 get_grabber_rect() const;

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(const InputEventRef& event) override;

private:
    double wheel_step() const;
    bool vertical_;
    double custom_step_ = 0;
    bool dragging_ = false;
    real_t drag_offset_ = 0;
};

class HScrollBar : public ScrollBar {
    MX_CLASS(HScrollBar, ScrollBar)
public:
    HScrollBar() : ScrollBar(false) {}
};

class VScrollBar : public ScrollBar {
    MX_CLASS(VScrollBar, ScrollBar)
public:
    VScrollBar() : ScrollBar(true) {}
};

}  // namespace mx
