// The scale pulse.
#include "src/grfx_modifiers/grfx_modifier_scale.h"

#include <cmath>
#include <numbers>

// Advances a phase by `delta * speed`, wraps it into one turn and sets the scale to the one stored
// by `_ready` plus a sine of the phase, so the swing does not accumulate.
MX_REGISTER_CLASS(grfx_modifier_scale)
void grfx_modifier_scale::_bind(mx::ClassBinder<grfx_modifier_scale>& b) {
    b.ready(&grfx_modifier_scale::_ready);
    b.process(&grfx_modifier_scale::_process);
    b.property("power", &grfx_modifier_scale::power);
    b.property("speed", &grfx_modifier_scale::speed);
    b.property("time", &grfx_modifier_scale::time);
}

void grfx_modifier_scale::_ready() { base_scale = get_scale(); }

void grfx_modifier_scale::_process(double delta) {
    constexpr double pi = std::numbers::pi;
    double t = time + delta * speed;
    if (!std::isfinite(t)) return;  // a non-finite speed would stick the phase at NaN
    // A phase of 4 gives floor(1.14) = 1 turn to remove and becomes about -2.28.
    time = t - 2 * pi * std::floor((t + pi) / (2 * pi));
    if (time >= pi) time -= 2 * pi;
    set_scale(base_scale + mx::Vector2(1, 1) * (std::sin(time) * power));
}
