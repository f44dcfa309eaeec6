// Draws a tree's 3D world through its current camera with OpenGL 3.3 (core profile) into an
// off-screen frame, which the canvas then draws as its bottom layer, so the 2D canvas and
// the UI lie over the 3D view. In a window the context comes from SDL2 (a hidden window of
// its own); headless, or when that fails, from EGL without a display (Mesa's software
// rasteriser when there is no GPU).
#pragma once

#include <memory>

#include "engine/render/Image.h"

namespace mx {

class World3D;

class View3D {
public:
    static View3D& get();
    ~View3D();

    // A world through its current camera at w x h pixels, top row first (RGBA8); nullptr
    // (and one line, once) when no OpenGL context can be had. The OpenGL context is one per
    // process; what is drawn is the given world's (by default World3D::get()).
    Ref<Image> render(World3D& world, int w, int h);
    Ref<Image> render(int w, int h);
    // Whether an OpenGL context is there (made on first use).
    bool is_available();
    // "llvmpipe (LLVM ...)" and the like; "" without a context.
    String get_renderer_name();

    struct Stats {
        int instances = 0;  // boxes and squares drawn
        int draw_calls = 0;
    };
    const Stats& stats() const { return stats_; }

    struct Impl;

private:
    View3D();
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

}  // namespace mx
