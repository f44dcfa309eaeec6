// The 2D camera: screen/world conversion at several zooms, limits, and which camera is current.
#include "engine/canvas/Camera2D.h"

#include <gtest/gtest.h>

#include "engine/canvas/Viewport.h"
#include "engine/scene/SceneTree.h"
#include "tests/support/TestEnv.h"

namespace mx {
namespace {

class Camera2DTest : public testing::Test {
protected:
    test::ViewportGuard viewport_;  // the size set below goes back afterwards
    void SetUp() override {
        Viewport::get_singleton()->set_size(Vector2(64, 48));
        Viewport::get_singleton()->set_canvas_transform(Transform2D());
    }
    SceneTree tree;
    Camera2D* camera(Vector2 pos) {
        auto* c = new Camera2D();
        c->set_position(pos);
        tree.get_root()->add_child(c);
        return c;
    }
};

TEST_F(Camera2DTest, ScreenAndWorldConversionAtZoomHalfOneAndTwo) {
    Camera2D* cam = camera(Vector2(100, 50));
    cam->make_current();
    struct Case {
        real_t zoom;
        Vector2 world_of_top_left;
        Vector2 world_of_bottom_right;
    };
    // Zoom is a factor: larger shows more of the world around the same centre.
    const Case cases[] = {
        {0.5, Vector2(84, 38), Vector2(116, 62)},
        {1.0, Vector2(68, 26), Vector2(132, 74)},
        {2.0, Vector2(36, 2), Vector2(164, 98)},
    };
    for (const Case& c : cases) {
        cam->set_zoom(Vector2(c.zoom, c.zoom));
        EXPECT_TRUE(cam->screen_to_world(Vector2(32, 24)).is_equal_approx(Vector2(100, 50))) << c.zoom;
        EXPECT_TRUE(cam->screen_to_world(Vector2(0, 0)).is_equal_approx(c.world_of_top_left)) << c.zoom;
        EXPECT_TRUE(cam->screen_to_world(Vector2(64, 48)).is_equal_approx(c.world_of_bottom_right)) << c.zoom;
        EXPECT_TRUE(cam->world_to_screen(c.world_of_top_left).is_equal_approx(Vector2(0, 0))) << c.zoom;
        Vector2 w(117, 31);
        EXPECT_TRUE(cam->world_to_screen(cam->screen_to_world(w)).is_equal_approx(w)) << c.zoom;
        // The viewport's canvas transform is the current camera's.
        EXPECT_TRUE(Viewport::get_singleton()->get_canvas_transform().is_equal_approx(cam->get_camera_transform()));
    }
    cam->set_zoom(Vector2(0, 1));  // refused
    EXPECT_EQ(cam->get_zoom(), Vector2(2, 2));
}

TEST_F(Camera2DTest, LimitsKeepTheViewInside) {
    Camera2D* cam = camera(Vector2(10, 10));
    cam->set_limit_left(0);
    cam->set_limit_top(0);
    cam->set_limit_right(200);
    cam->set_limit_bottom(100);
    EXPECT_EQ(cam->get_camera_screen_center(), Vector2(32, 24));
    cam->set_position(Vector2(190, 95));
    EXPECT_EQ(cam->get_camera_screen_center(), Vector2(168, 76));
    cam->set_zoom(Vector2(2, 2));
    EXPECT_EQ(cam->get_camera_screen_center(), Vector2(136, 52));
    EXPECT_EQ(cam->get_camera_position(), Vector2(190, 95));  // the aim is not limited
    // Limits narrower than the view: the left and top limits win.
    cam->set_limit_right(50);
    EXPECT_EQ(cam->get_visible_world_rect().position.x, 0);
}

TEST_F(Camera2DTest, OneCurrentCameraAndReturnAfterLeaving) {
    Camera2D* a = camera(Vector2(0, 0));
    Camera2D* b = camera(Vector2(500, 0));
    EXPECT_EQ(Viewport::get_singleton()->get_camera(), nullptr);
    a->set_current(true);
    b->set_current(true);
    EXPECT_FALSE(a->is_current());
    EXPECT_FALSE(a->get("current").to_bool());
    EXPECT_TRUE(b->is_current());
    // Taken off the tree (as the scene stack does), b leaves no camera current and keeps its
    // flag, so it is current again when it comes back.
    tree.get_root()->remove_child(b);
    EXPECT_EQ(Viewport::get_singleton()->get_camera(), nullptr);
    EXPECT_EQ(Viewport::get_singleton()->get_canvas_transform(), Transform2D());
    EXPECT_TRUE(b->is_current());
    tree.get_root()->add_child(b);
    EXPECT_TRUE(b->is_current());
    EXPECT_EQ(Viewport::get_singleton()->get_camera(), b);
    b->free();
    EXPECT_EQ(Viewport::get_singleton()->get_camera(), nullptr);
}

}  // namespace
}  // namespace mx
