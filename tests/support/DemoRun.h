// Runs a scene of the repository as the program would, headless, and gives its last
// frame: for the demo scenes' picture tests.
#pragma once

#include "engine/render/Image.h"

namespace mx::test {

// The repository's scenes and pictures under a project of their own, without the titles'
// singletons (which the engine's test program does not hold).
String demo_project();
// Runs `scene` for `frames` frames with --screenshot `shot`, checks the run ended well and
// said so, puts the test program's roots and settings back, and loads the picture.
Ref<Image> run_scene_headless(const String& scene, int frames, const String& shot);

}  // namespace mx::test
