// Reading the rendered screen back: the top-first image, the bottom-first form a screenshot
// flips, and the round trip through an 8-bit RGB PNG in the per-user directory.
#include <gtest/gtest.h>

#include "engine/canvas/Node2D.h"
#include "engine/canvas/Viewport.h"
#include "tests/support/CanvasFixture.h"

namespace mx {
namespace {

class ScreenReadMarker : public Node2D {
    MX_CLASS(ScreenReadMarker, Node2D)
protected:
    void _draw() override {
        draw_rect(Rect2(0, 0, 8, 4), Color(1, 0, 0));    // top-left: red
        draw_rect(Rect2(0, 44, 8, 4), Color(0, 0, 1));   // bottom-left: blue
    }
};
MX_REGISTER_CLASS(ScreenReadMarker)
void ScreenReadMarker::_bind(ClassBinder<ScreenReadMarker>&) {}

class ScreenReadTest : public test::CanvasFixture {};

TEST_F(ScreenReadTest, ScreenImageBottomFirstFormAndScreenshotRoundTrip) {
    add<ScreenReadMarker>();
    render();
    Viewport* vp = Viewport::get_singleton();
    Ref<Image> top_first = vp->get_screen_image();
    ASSERT_TRUE(top_first);
    EXPECT_EQ(top_first->get_size(), Vector2(W, H));
    EXPECT_EQ(top_first->get_format(), Image::FORMAT_RGBA8);
    EXPECT_EQ(top_first->get_pixel_rgba32(1, 1), 0xFF0000FFu);
    EXPECT_EQ(top_first->get_pixel_rgba32(1, H - 2), 0x0000FFFFu);

    Ref<Image> bottom_first = vp->get_texture_data();
    ASSERT_TRUE(bottom_first);
    EXPECT_EQ(bottom_first->get_pixel_rgba32(1, 1), 0x0000FFFFu);
    EXPECT_EQ(bottom_first->get_pixel_rgba32(1, H - 2), 0xFF0000FFu);

    // A screenshot as the application takes it: 8-bit RGB, flipped upright, saved as PNG.
    bottom_first->convert(Image::FORMAT_RGB8);
    bottom_first->flip_y();
    ASSERT_EQ(bottom_first->save_png("user://screenshot.png"), OK);
    Ref<Image> saved = Image::load_from_file("user://screenshot.png");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->get_format(), Image::FORMAT_RGB8);
    EXPECT_EQ(saved->get_pixel_rgba32(1, 1), 0xFF0000FFu);
    EXPECT_EQ(saved->get_pixel_rgba32(20, 20), 0x000000FFu);
    Ref<Image> cropped = saved->get_rect(Rect2(0, 0, 8, 4));
    EXPECT_EQ(cropped->get_used_rect(), Rect2(0, 0, 8, 4));
}

}  // namespace
}  // namespace mx
