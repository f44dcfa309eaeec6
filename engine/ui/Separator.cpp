// Separators.
#include "engine/ui/Separator.h"

#include <cmath>

namespace mx {

// Sizes and paints a one-pixel line, with the direction taken from the vertical_ flag each
// subclass hands to the base constructor.
MX_REGISTER_CLASS(Separator)
MX_REGISTER_CLASS(HSeparator)
MX_REGISTER_CLASS(VSeparator)

void Separator::_bind(ClassBinder<Separator>&) {}
void HSeparator::_bind(ClassBinder<HSeparator>&) {}
void VSeparator::_bind(ClassBinder<VSeparator>&) {}

Vector2 Separator::_get_minimum_size() const {
    real_t t = real_t(get_constant("separation"));
    return vertical_ ? Vector2(t, 0) : Vector2(0, t);
}

void Separator::_draw() {
    Vector2 s = get_size();
    Color c = has_color_override("separator") ? get_color("separator") : Color(0.5, 0.5, 0.55, 1);
    // Rounding down keeps the line on a whole pixel: a width of 5 gives x = 2, not 2.5.
    if (vertical_) draw_rect(Rect2(std::floor(s.x / 2), 0, 1, s.y), c);
    else draw_rect(Rect2(0, std::floor(s.y / 2), s.x, 1), c);
}

}  // namespace mx
