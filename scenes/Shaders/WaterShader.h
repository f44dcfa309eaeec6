// The water shader ("scenes/Shaders/water"): the picture is cut into horizontal strips,
// each shifted sideways by a sine wave that runs down the picture and along time, wrapping
// round so no gap opens, and tinted darker in the wave's troughs.
//
// Parameters (material, with their defaults): "aspect_ratio" 1.0 (height over width of the
// drawn picture; keeps the waves as long down the picture as across it), "wave_amplitude"
// 0.03 (of the width), "wave_frequency" 4.0 (waves down a square picture), "wave_speed"
// 2.0 (radians a second), "strips" 32, "shine" 0.25 (how much darker a trough is) and
// "tint" Color(0.8, 0.9, 1, 1).
#pragma once

#include "engine/canvas/ShaderMaterial.h"

namespace water_shader {

inline constexpr const char* NAME = "scenes/Shaders/water";

struct Wave {
    double aspect_ratio = 1, amplitude = 0.03, frequency = 4, speed = 2, shine = 0.25;
    int strips = 32;
    mx::Color tint{0.8, 0.9, 1, 1};

    static Wave from(const mx::ShaderMaterial& m);
    // The wave's phase at height v (0 at the top, 1 at the bottom) and time t.
    double phase(double v, double t) const;
    // The sideways shift at height v as a fraction of the width, wrapped into [0, 1).
    double shift(double v, double t) const;
    // The strip's tint at height v.
    mx::Color colour(double v, double t) const;
};

void draw(mx::CanvasItem& item, const mx::CanvasShaderInput& in, const mx::ShaderMaterial& material);

}  // namespace water_shader
