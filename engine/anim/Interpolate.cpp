// Blending of values, easing curves and property paths with a component.
#include "engine/anim/Interpolate.h"

#include <cmath>

namespace mx {

namespace {

// Turns a progress fraction into an eased fraction, mixes two values by a weight, and reads or
// writes a property or one part of it on an object. The three groups keep no state and do not call
// each other, so a caller eases first, passes the result as the weight, then stores the mixed
// value. Easing derives its forms from one "in" curve per transition, while both path functions
// share one component helper working on a copy of the whole value.
constexpr double PI = 3.14159265358979323846;

// Four parabolas of equal curvature, each shifted to its own centre. Since n is d squared,
// neighbouring arcs meet at 1: the second is centred on 1.5 / d, so at 1 / d it gives 0.25 + 0.75.
double bounce_out(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// The "in" form of each curve; the other easings are built from it.
double ease_in(int transition, double t) {
    switch (transition) {
        case TRANS_SINE: return 1 - std::cos(t * PI / 2);
        case TRANS_QUAD: return t * t;
        case TRANS_CUBIC: return t * t * t;
        case TRANS_QUART: return t * t * t * t;
        case TRANS_QUINT: return t * t * t * t * t;
        // The power alone gives 2^-10 at t = 0, so the ends are pinned; EASE_OUT_IN reaches this 0
        // at its midpoint.
        case TRANS_EXPO: return t <= 0 ? 0.0 : t >= 1 ? 1.0 : std::pow(2.0, 10 * (t - 1));
        // fmax keeps the root's argument from going negative, which would yield NaN.
        case TRANS_CIRC: return 1 - std::sqrt(std::fmax(0.0, 1 - t * t));
        case TRANS_BACK: {
            const double c1 = 1.70158;
            // Dips below zero before rising: t = 0.5 gives about -0.088, and t = 1 gives exactly
            // c1 + 1 - c1, or 1.
            return (c1 + 1) * t * t * t - c1 * t * t;
        }
        case TRANS_ELASTIC:
            if (t <= 0 || t >= 1) return t <= 0 ? 0.0 : 1.0;
            return -std::pow(2.0, 10 * t - 10) * std::sin((t * 10 - 10.75) * (2 * PI / 3));
        // Bounce is defined in its "out" form, so it is mirrored here; ease_out mirrors it back.
        case TRANS_BOUNCE: return 1 - bounce_out(1 - t);
        default: return t;
    }
}

// The "in" curve turned half a circle: quadratic at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
double ease_out(int transition, double t) { return 1 - ease_in(transition, 1 - t); }

bool is_num(const Variant& v) { return v.get_type() == Variant::INT || v.get_type() == Variant::REAL; }

}  // namespace

// Progress outside 0..1 is clamped before any curve runs. An unknown ease uses the "in" form, an
// unknown transition the straight line.
double ease_value(int transition, int ease, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case EASE_IN: return ease_in(transition, t);
        case EASE_OUT: return ease_out(transition, t);
        case EASE_IN_OUT:
            // Each half runs a full curve at double speed and half height, meeting at 0.5.
            // Quadratic gives 0.125 at t = 0.25 and 0.875 at t = 0.75.
            return t < 0.5 ? ease_in(transition, 2 * t) / 2 : 0.5 + ease_out(transition, 2 * t - 1) / 2;
        case EASE_OUT_IN:
            return t < 0.5 ? ease_out(transition, 2 * t) / 2 : 0.5 + ease_in(transition, 2 * t - 1) / 2;
        default: return ease_in(transition, t);
    }
}

// An INT and a REAL blend with each other; all other pairs need matching types.
bool can_interpolate(const Variant& a, const Variant& b) {
    if (is_num(a) && is_num(b)) return true;
    if (a.get_type() != b.get_type()) return false;
    switch (a.get_type()) {
        case Variant::VECTOR2:
        case Variant::VECTOR3:
        case Variant::RECT2:
        case Variant::COLOR: return true;
        default: return false;
    }
}

Variant interpolate_variant(const Variant& a, const Variant& b, double w) {
    // From here on both values are numbers or share one type, so the conversions below fit. The
    // weight is not clamped for numbers, so overshooting curves go past the end values.
    if (!can_interpolate(a, b)) return w < 1 ? a : b;
    if (is_num(a)) {
        if (a.get_type() == Variant::INT && b.get_type() == Variant::INT) {
            // Whole steps from the start value, cut toward it: a frame number keyed 0, 1, 2
            // changes exactly at each key. The small margin absorbs summed frame times.
            double x = double(b.to_int() - a.to_int()) * w;
            // From 10 to 20 at w = 0.25, x = 2.5 gives 12; from 10 to 0, x = -2.5 gives 8.
            // Flooring both would give 7 on the way down.
            double step = x >= 0 ? std::floor(x + 1e-6) : std::ceil(x - 1e-6);
            return a.to_int() + int64_t(step);
        }
        double ar = a.to_real(), br = b.to_real();
        return ar + (br - ar) * w;
    }
    switch (a.get_type()) {
        case Variant::VECTOR2: return a.to_vector2().linear_interpolate(b.to_vector2(), w);
        case Variant::VECTOR3: return a.to_vector3().linear_interpolate(b.to_vector3(), w);
        case Variant::COLOR: return a.to_color().linear_interpolate(b.to_color(), w);
        case Variant::RECT2: {
            Rect2 ra = a.to_rect2(), rb = b.to_rect2();
            return Rect2(ra.position.linear_interpolate(rb.position, w), ra.size.linear_interpolate(rb.size, w));
        }
        default: return w < 1 ? a : b;
    }
}

namespace {

// Reads (out) or writes (in) the component `sub` of `v`; false when `v` has no such
// component or `in` does not fit it.
bool component(Variant& v, const String& sub, Variant* out, const Variant* in) {
    // Both helpers check the incoming type before assigning, so a refused write leaves the field
    // as it was.
    auto num = [&](real_t& field) {
        if (out) *out = double(field);
        if (in) {
            if (!in->is_num()) return false;
            field = real_t(in->to_real());
        }
        return true;
    };
    auto vec = [&](Vector2& field) {
        if (out) *out = field;
        if (in) {
            if (in->get_type() != Variant::VECTOR2) return false;
            field = in->to_vector2();
        }
        return true;
    };
    bool ok = false;
    switch (v.get_type()) {
        case Variant::VECTOR2: {
            Vector2 p = v.to_vector2();
            if (sub == "x") ok = num(p.x);
            else if (sub == "y") ok = num(p.y);
            // The edited copy goes back into `v` only after a successful write; reads and failures
            // leave `v` untouched.
            if (ok && in) v = p;
            return ok;
        }
        case Variant::VECTOR3: {
            Vector3 p = v.to_vector3();
            if (sub == "x") ok = num(p.x);
            else if (sub == "y") ok = num(p.y);
            else if (sub == "z") ok = num(p.z);
            if (ok && in) v = p;
            return ok;
        }
        case Variant::COLOR: {
            Color c = v.to_color();
            if (sub == "r") ok = num(c.r);
            else if (sub == "g") ok = num(c.g);
            else if (sub == "b") ok = num(c.b);
            else if (sub == "a") ok = num(c.a);
            if (ok && in) v = c;
            return ok;
        }
        // A rectangle offers whole vectors as well as single numbers, so "position" takes a
        // VECTOR2 and "x" a number.
        case Variant::RECT2: {
            Rect2 r = v.to_rect2();
            if (sub == "position") ok = vec(r.position);
            else if (sub == "size") ok = vec(r.size);
            else if (sub == "x") ok = num(r.position.x);
            else if (sub == "y") ok = num(r.position.y);
            else if (sub == "w" || sub == "width") ok = num(r.size.x);
            else if (sub == "h" || sub == "height") ok = num(r.size.y);
            if (ok && in) v = r;
            return ok;
        }
        default: return false;
    }
}

}  // namespace

// Gives an empty Variant for a null object or an unknown component. Only the first colon splits
// the path, so "rect:position:x" looks for a component called "position:x" and finds none.
Variant get_indexed(const Object* obj, const String& path) {
    if (!obj) return Variant();
    size_t colon = path.find(':');
    if (colon == String::npos) return obj->get(path);
    Variant whole = obj->get(path.substr(0, colon));
    Variant out;
    if (!component(whole, path.substr(colon + 1), &out, nullptr)) return Variant();
    return out;
}

// Writes a component by reading the whole property, changing one part and setting it all again:
// "position:x" set to 5 on (1, 2) stores (5, 2).
bool set_indexed(Object* obj, const String& path, const Variant& value) {
    if (!obj) return false;
    size_t colon = path.find(':');
    if (colon == String::npos) return obj->set(path, value);
    String prop = path.substr(0, colon), sub = path.substr(colon + 1);
    Variant whole = obj->get(prop);
    // On failure the property is never set, so its setter does not run with a half-changed value.
    if (!component(whole, sub, nullptr, &value)) {
        print_error(obj->get_class() + ": cannot set \"" + path + "\" to " + value.to_string());
        return false;
    }
    return obj->set(prop, whole);
}

}  // namespace mx
