// Start-up and the frame loop: roots, project settings, singletons, the first scene, the
// frames, and the orderly end. Used by apps/motorix and by tests that run whole scenes.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "engine/scene/SceneTree.h"

namespace mx {

struct RunOptions {
    bool headless = false;
    int frames = -1;  // -1: until quit
    String scene;     // the first scene; "" for the project's main scene
    String user_dir;
    String res_dir;
    String screenshot;  // saved after the last frame when not empty
};

// What a window and a renderer add to the loop. The default does nothing: no window,
// no drawing, no events.
class Platform {
public:
    virtual ~Platform() = default;
    // Before the tree exists; false stops the run with exit code 1.
    virtual bool init(const RunOptions&) { return true; }
    // Feeds window and device events into the tree; false when the window was closed.
    virtual bool poll_events(SceneTree&) { return true; }
    virtual void present(SceneTree&) {}
    // Seconds since the previous frame; the headless default is a fixed 1/60 s.
    virtual double frame_delta() { return 1.0 / 60.0; }
    // False when no image could be written; the default has no renderer.
    virtual bool save_screenshot(SceneTree&, const String& path);
    // After the tree is freed.
    virtual void shutdown() {}
};

// Real time paced to 60 frames a second, for platforms with a window.
class FramePacer {
public:
    // Sleeps until a 60th of a second has passed since the previous call, then gives the
    // seconds since it (a 60th on the first call).
    double next();

private:
    bool first_ = true;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The renderer module installs a factory; without one every run uses the default Platform.
using PlatformFactory = std::function<std::unique_ptr<Platform>(const RunOptions&)>;
void set_platform_factory(PlatformFactory factory);

// Runs the program; returns its exit code (1 when the first scene cannot be run).
int run_main(const RunOptions& options);

}  // namespace mx
