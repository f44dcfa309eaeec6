// Runs one of the repository's scenes headless, as the program does with --screenshot, under
// a project of its own without the titles' singletons, and gives back the saved picture.
#pragma once

#include "engine/render/Image.h"

namespace mx::test {

// nullptr when no picture was saved (the failure is reported to the running test); the
// paths, the viewport and the project's settings are put back afterwards. With
// `game_singleton` the project loads the game's global_var, as the program's own does.
Ref<Image> run_demo_screenshot(const String& scene, int frames, bool game_singleton = false);

}  // namespace mx::test
