// The self-scrolling parallax layer: its speed on the virtual clock at any frame rate, two
// layers adding up, speed 0, and the scroll kept while the camera stands still.
#include "src/AppGames/Background_ParallaxLayer.h"

#include <gtest/gtest.h>

#include "engine/canvas/Viewport.h"
#include "engine/scene/SceneTree.h"
#include "tests/support/TestEnv.h"

namespace {

using mx::Vector2;

struct Backdrop {
    mx::SceneTree tree;
    mx::ParallaxBackground* bg = new mx::ParallaxBackground();
    Backdrop() { tree.get_root()->add_child(bg); }
    Background_ParallaxLayer* layer(double speed) {
        auto* l = new Background_ParallaxLayer();
        l->speed_offset = speed;
        bg->add_child(l);
        return l;
    }
};

TEST(BackgroundParallaxLayer, ScrollsByItsSpeedOnTheVirtualClock) {
    mx::test::ViewportGuard guard;
    mx::Viewport::get_singleton()->set_canvas_transform(mx::Transform2D());
    for (double fps : {30.0, 60.0, 144.0}) {
        Backdrop d;
        d.layer(-400);
        d.tree.step_frames(1, 1.0 / fps);  // the background takes the camera's scroll first
        double x0 = d.bg->get_scroll_offset().x;
        d.tree.step_frames(int(2.5 * fps), 1.0 / fps);
        EXPECT_NEAR(d.bg->get_scroll_offset().x - x0, -1000, 1e-6) << fps;
        EXPECT_EQ(d.bg->get_scroll_offset().y, 0);
    }
    Backdrop two;
    two.layer(-400);
    two.layer(100);
    two.tree.step_frames(60, 1.0 / 60);
    EXPECT_NEAR(two.bg->get_scroll_offset().x, -300, 1e-6);  // the sum of the two speeds for one second
    Backdrop still;
    still.layer(0);
    still.tree.step_frames(1, 1.0 / 60);
    still.bg->set_scroll_offset(Vector2(37, 5));
    still.tree.step_frames(30, 1.0 / 60);
    EXPECT_EQ(still.bg->get_scroll_offset(), Vector2(37, 5));
    // A camera that moves sets the scroll again.
    mx::Viewport::get_singleton()->set_canvas_transform(mx::Transform2D().translated(Vector2(-50, 0)));
    still.tree.step_frames(1, 1.0 / 60);
    EXPECT_EQ(still.bg->get_scroll_offset(), Vector2(-50, 0));
}

}  // namespace
