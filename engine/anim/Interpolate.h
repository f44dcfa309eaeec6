// Shared by animations and tweens: blending of values, the easing curves, and property
// paths with a component ("position:x", "modulate:a").
#pragma once

#include "engine/core/Object.h"

namespace mx {

// The numbering scripts use for transitions and easings.
enum TransitionType {
    TRANS_LINEAR = 0,
    TRANS_SINE = 1,
    TRANS_QUINT = 2,
    TRANS_QUART = 3,
    TRANS_QUAD = 4,
    TRANS_EXPO = 5,
    TRANS_ELASTIC = 6,
    TRANS_CUBIC = 7,
    TRANS_CIRC = 8,
    TRANS_BOUNCE = 9,
    TRANS_BACK = 10,
};
enum EaseType { EASE_IN = 0, EASE_OUT = 1, EASE_IN_OUT = 2, EASE_OUT_IN = 3 };

// The eased progress for t in 0..1 (0 gives 0, 1 gives 1; back and elastic overshoot
// in between). Unknown numbers fall back to linear.
double ease_value(int transition, int ease, double t);

// True when a and b blend (numbers, vectors, rectangles, colours); other pairs switch.
bool can_interpolate(const Variant& a, const Variant& b);
// a + (b - a) * w for values that blend: two whole numbers give a whole number (cut toward
// a, so a whole-number key holds until the next key is reached), other number pairs a real. Values that do not blend give a while w < 1, else b.
Variant interpolate_variant(const Variant& a, const Variant& b, double w);

// Property paths: "name" or "name:component", the component being x, y, z of vectors,
// r, g, b, a of colours, or position, size, x, y, w/width, h/height of rectangles.
Variant get_indexed(const Object* obj, const String& path);
// False (and one line) when the property or the component is unknown.
bool set_indexed(Object* obj, const String& path, const Variant& value);

}  // namespace mx
