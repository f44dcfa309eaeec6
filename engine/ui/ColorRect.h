// A rectangle filled with one colour.
#pragma once

#include "engine/ui/Control.h"

namespace mx {

// Holds one colour, opaque white until set, and fills the control with it; the property accessors
// use Variant to accept text too.
class ColorRect : public Control {
    MX_CLASS(ColorRect, Control)
public:
    Color get_frame_color() const { return color_; }
    void set_frame_color(Color c);

protected:
    void _draw() override;

private:
    Variant get_color_value_() const { return color_; }
    void set_color_value_(const Variant& v);
    Color color_{1, 1, 1, 1};
};

}  // namespace mx
