// A small headless screen for canvas tests: a tree, a 64x48 off-screen renderer, and pixel
// reads of the drawn frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/canvas/Viewport.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneTree.h"

namespace mx::test {

class CanvasFixture : public testing::Test {
protected:
    static constexpr int W = 64, H = 48;

    void SetUp() override {
        renderer_ = Renderer::create_headless(W, H);
        ASSERT_TRUE(renderer_);
        Viewport* vp = Viewport::get_singleton();
        vp->set_size(Vector2(W, H));
        vp->set_canvas_transform(Transform2D());
        vp->set_clear_color(Color(0, 0, 0, 1));
        vp->set_mouse_position(Vector2());
        tree_ = std::make_unique<SceneTree>();
    }
    void TearDown() override {
        tree_.reset();
        renderer_.reset();
    }

    Node* root() { return tree_->get_root(); }
    template <class T>
    T* add(Node* parent = nullptr) {
        T* n = new T();
        (parent ? parent : root())->add_child(n);
        return n;
    }
    // Draws a frame and keeps it for px().
    void render() {
        Viewport::get_singleton()->render(root(), renderer_.get());
        frame_ = renderer_->read_pixels();
        ASSERT_TRUE(frame_);
    }
    // 0xRRGGBBAA of the last frame.
    uint32_t px(int x, int y) const { return frame_->get_pixel_rgba32(x, y); }

    // A texture of w x h pixels where each pixel's colour is given by fn(x, y).
    template <class F>
    static Ref<ImageTexture> make_texture(int w, int h, F fn) {
        auto img = Image::create_image(w, h, Image::FORMAT_RGBA8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img->set_pixel(x, y, fn(x, y));
        return ImageTexture::from_image(img, 0);
    }

    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SceneTree> tree_;
    Ref<Image> frame_;
};

}  // namespace mx::test
