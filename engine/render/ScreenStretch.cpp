// Reads the stretch setting of project.cfg and applies it to the viewport.
#include "engine/render/ScreenStretch.h"

#include "engine/canvas/Viewport.h"
#include "engine/io/ProjectSettings.h"

namespace mx {

namespace {

// Turns a setting's text into the number paired with it in `names`. `key` is only the last part of
// the setting's path, and the first equal text wins.
int pick(const ProjectSettings& ps, const char* key, std::initializer_list<std::pair<const char*, int>> names,
         int fallback) {
    Variant v = ps.get_setting(String("display/window/stretch/") + key);
    // A missing setting is normal, so the fallback is returned without a message.
    if (v.is_nil()) return fallback;
    if (v.is_string())
        for (const auto& [name, value] : names)
            if (v.as_string_ref() == name) return value;
    // Reached by an unknown text and also by a value that is not text: mode = 2 is reported too,
    // not taken as an enum number.
    print_error(String("project.cfg: [display] window/stretch/") + key + " = " + v.to_string() +
                " is not known; using the default");
    return fallback;
}

}  // namespace

// Bad settings never stop the read: each one falls back on its own, so the result can be applied
// as it is.
ScreenStretch read_screen_stretch(const ProjectSettings& ps) {
    ScreenStretch s;
    s.mode = pick(ps, "mode",
                  {{"disabled", Viewport::STRETCH_MODE_DISABLED}, {"2d", Viewport::STRETCH_MODE_2D},
                   {"viewport", Viewport::STRETCH_MODE_VIEWPORT}},
                  Viewport::STRETCH_MODE_2D);
    s.aspect = pick(ps, "aspect",
                    {{"ignore", Viewport::STRETCH_ASPECT_IGNORE}, {"keep", Viewport::STRETCH_ASPECT_KEEP},
                     {"keep_width", Viewport::STRETCH_ASPECT_KEEP_WIDTH},
                     {"keep_height", Viewport::STRETCH_ASPECT_KEEP_HEIGHT}, {"expand", Viewport::STRETCH_ASPECT_EXPAND}},
                    Viewport::STRETCH_ASPECT_KEEP);
    Variant shrink = ps.get_setting("display/window/stretch/shrink");
    // A number below 1, such as 0.5, is refused rather than raised to the limit; `s.shrink` then
    // keeps the 1.0 it was built with.
    if (shrink.is_num() && shrink.to_real() >= 1) s.shrink = real_t(shrink.to_real());
    else if (!shrink.is_nil())
        print_error("project.cfg: [display] window/stretch/shrink = " + shrink.to_string() +
                    " must be a number of 1 or more; using 1");
    s.base_size = ps.get_window_size();
    return s;
}

// The viewport must exist before this call, since the singleton is used directly.
void apply_screen_stretch(const ScreenStretch& s) {
    Viewport* vp = Viewport::get_singleton();
    vp->set_screen_stretch(s.mode, s.aspect, s.base_size, s.shrink);
    // Without stretching the canvas is the window itself, at its size.
    if (s.mode == Viewport::STRETCH_MODE_DISABLED) vp->set_size(s.base_size);
}

}  // namespace mx
