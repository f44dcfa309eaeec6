// The controllers demo's director: builds the demo scenario's map; with `scripted_keys` on,
// it holds the Right key for `scripted_frames` frames through the input queue, so a headless
// run shows the keyboard-driven walker moved; in a window the arrow keys then drive it.
#pragma once

#include "scenes/Demo/ActorsDemo.h"

class ControllersDemo : public ActorsDemo {
    MX_CLASS(ControllersDemo, ActorsDemo)
public:
    bool scripted_keys = true;
    int64_t scripted_frames = 60;

    void _on_Scene_Loaded();

private:
    void _process(double delta);
    int64_t frames_left_ = 0;
};
