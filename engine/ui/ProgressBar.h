// A bar that fills with its value: the "bg" style box under a "fg" box covering the value's
// share, filled from the chosen side, with the percentage written over it.
#pragma once

#include "engine/ui/Range.h"

namespace mx {

class ProgressBar : public Range {
    MX_CLASS(ProgressBar, Range)
public:
    enum FillMode { FILL_BEGIN_TO_END = 0, FILL_END_TO_BEGIN = 1, FILL_TOP_TO_BOTTOM = 2, FILL_BOTTOM_TO_TOP = 3 };

    ProgressBar();
    bool is_percent_visible() const { return percent_visible_; }
    void set_percent_visible(bool on);
    int get_fill_mode() const { return fill_mode_; }
    void set_fill_mode(int m);
    // The part of the rectangle the "fg" box covers.
    Rect2 get_fill_rect() const;

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;

private:
    bool percent_visible_ = true;
    int fill_mode_ = FILL_BEGIN_TO_END;
};

}  // namespace mx
