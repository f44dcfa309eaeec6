// The 3D view drawn headless (EGL without a display): the sky, lit and unshaded boxes, the
// grid map's cells, the current camera, and the 2D canvas drawn over the 3D view.
#include "engine/spatial/View3D.h"

#include <gtest/gtest.h>

#include "engine/canvas/Polygon2D.h"
#include "engine/spatial/Camera3D.h"
#include "engine/spatial/GridMap.h"
#include "engine/spatial/MeshInstance3D.h"
#include "engine/spatial/World3D.h"
#include "tests/support/CanvasFixture.h"

namespace mx {
namespace {

class View3DTest : public test::CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        World3D::get().reset_environment();
        ASSERT_TRUE(View3D::get().is_available()) << "no OpenGL context";
    }
    void TearDown() override {
        CanvasFixture::TearDown();
        World3D::get().reset_environment();
    }
    Camera3D* camera_at(Vector3 at, Vector3 look) {
        auto* cam = add<Camera3D>();
        cam->set_translation(at);
        cam->look_at(look);
        return cam;
    }
    static uint32_t rgba(const Color& c) { return c.to_rgba32() | 0xff; }
    static bool near(uint32_t a, uint32_t b, int tol = 2) {
        for (int s = 8; s < 32; s += 8)
            if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > tol) return false;
        return true;
    }
};

TEST_F(View3DTest, SkyWithoutAnythingAndNoDrawingWithoutACamera) {
    render();
    EXPECT_EQ(px(10, 10), 0x000000ffu);  // no camera: the canvas clear colour
    camera_at(Vector3(0, 0, 5), Vector3());
    render();
    EXPECT_TRUE(near(px(10, 10), rgba(World3D::get().environment().background)));
    EXPECT_TRUE(near(px(60, 40), rgba(World3D::get().environment().background)));
}

TEST_F(View3DTest, UnshadedAndLitBoxesAndTheCanvasOnTop) {
    camera_at(Vector3(0, 0, 5), Vector3());
    auto* red = add<MeshInstance3D>();
    red->set_color(Color(1, 0, 0));
    red->set_unshaded(true);
    red->set_translation(Vector3(-1, 0, 0));
    auto* lit = add<MeshInstance3D>();
    lit->set_color(Color(0, 0, 1));
    lit->set_translation(Vector3(1, 0, 0));
    render();
    // Left of the middle the red box, right of it the blue one facing the camera: lit by the
    // ambient light only (the sun shines straight down on its top).
    EXPECT_EQ(px(W / 2 - 8, H / 2), 0xff0000ffu);
    EXPECT_TRUE(near(px(W / 2 + 8, H / 2), rgba(Color(0, 0, 0.4)))) << std::hex << px(W / 2 + 8, H / 2);
    // A canvas polygon covers the red box.
    auto* poly = add<Polygon2D>();
    poly->set_polygon({Vector2(0, 0), Vector2(W / 2, 0), Vector2(W / 2, H), Vector2(0, H)});
    poly->set_color(Color(0, 1, 0));
    render();
    EXPECT_EQ(px(W / 2 - 8, H / 2), 0x00ff00ffu);
    EXPECT_TRUE(near(px(W / 2 + 8, H / 2), rgba(Color(0, 0, 0.4))));
}

TEST_F(View3DTest, GridCellsSeenFromAboveAndTheCurrentCamera) {
    auto* grid = add<GridMap>();
    grid->set_cell_size(Vector3(1, 1, 1));
    Dictionary floor;
    floor["name"] = "floor";
    floor["color"] = Color(0, 1, 0);
    Array items;
    items.push_back(floor);
    grid->set_mesh_library_value(items);
    grid->fill(Vector3(-10, -1, -10), Vector3(10, -1, 10), 0);
    Camera3D* above = camera_at(Vector3(0, 10, 0), Vector3(0, 0, 0.001));
    Camera3D* away = camera_at(Vector3(0, 10, 0), Vector3(0, 20, 0.001));  // looks up at the sky
    EXPECT_TRUE(above->is_current());  // the first camera in the tree
    render();
    // The cells' tops: ambient 0.4 plus the sun's 0.6 straight down.
    EXPECT_EQ(px(W / 2, H / 2), 0x00ff00ffu);
    EXPECT_EQ(View3D::get().stats().instances, 21 * 21);
    // A cell shut in on all six sides is not drawn.
    grid->fill(Vector3(0, -3, 0), Vector3(2, -2, 2), 0);
    render();
    EXPECT_EQ(View3D::get().stats().instances, 21 * 21 + 18 - 1);
    away->make_current();
    render();
    EXPECT_TRUE(near(px(W / 2, H / 2), rgba(World3D::get().environment().background)));
    away->queue_free();
    tree_->step_frames(1);
    EXPECT_TRUE(above->is_current());
}

}  // namespace
}  // namespace mx
