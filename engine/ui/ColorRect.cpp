// Colour rectangles.
#include "engine/ui/ColorRect.h"

namespace mx {

// Paints the control's whole rectangle in one colour. Values from the "color" property are
// converted first and then take the same path as set_frame_color, which stores the colour and asks
// for a redraw.
MX_REGISTER_CLASS(ColorRect)

void ColorRect::_bind(ClassBinder<ColorRect>& b) {
    // "color" takes a Color or "#RRGGBB" / "#AARRGGBB" text.
    b.property("color", &ColorRect::get_color_value_, &ColorRect::set_color_value_);
    b.method("get_frame_color", &ColorRect::get_frame_color);
    b.method("set_frame_color", &ColorRect::set_frame_color);
}

void ColorRect::set_frame_color(Color c) {
    color_ = c;
    update();
}

void ColorRect::set_color_value_(const Variant& v) {
    bool ok = false;
    Color c = color_from(v, &ok);
    // A value that does not convert leaves the old colour in place.
    if (!ok) {
        print_error("ColorRect.color: not a colour: " + v.to_string());
        return;
    }
    set_frame_color(c);
}

void ColorRect::_draw() { draw_rect(Rect2(Vector2(), get_size()), color_); }

}  // namespace mx
