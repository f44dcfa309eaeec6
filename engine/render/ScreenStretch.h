// The screen-stretch setting of project.cfg: [display] window/stretch/mode ("2d" by
// default, "viewport" or "disabled"), window/stretch/aspect ("keep" by default, "ignore",
// "keep_width", "keep_height", "expand") and window/stretch/shrink (1 by default: the base
// size is window/width x window/height divided by it).
#pragma once

#include "engine/core/MathTypes.h"

namespace mx {

class ProjectSettings;

struct ScreenStretch {
    int mode = 1;    // Viewport::StretchMode
    int aspect = 1;  // Viewport::StretchAspect
    real_t shrink = 1.0;
    Vector2 base_size;
};

// Unknown texts print one line and keep the default.
ScreenStretch read_screen_stretch(const ProjectSettings& settings);
// Hands the setting to the viewport (the drawing size follows the base size).
void apply_screen_stretch(const ScreenStretch& stretch);

}  // namespace mx
