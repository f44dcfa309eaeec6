// Runs one of the repository's scenes headless, as the program does with --screenshot, under
// a project of its own without the titles' singletons, and gives back the saved picture.
#pragma once

#include "engine/render/Image.h"

namespace mx::test {

// The repository's scenes and pictures under a project of their own.
String demo_project();
// Runs `scene` for `frames` frames with --screenshot `shot`, checks the run ended well and
// said so, puts the test program's roots and settings back, and loads the picture.
Ref<Image> run_scene_headless(const String& scene, int frames, const String& shot);
// The same into a fresh temporary file; nullptr when no picture was saved.
Ref<Image> run_demo_screenshot(const String& scene, int frames);

}  // namespace mx::test
