// The pointer demo driven headless by injected mouse events: an actor is selected and marked,
// sent across the valley, set on an enemy, dragged, and the wheel zooms; the drawn picture
// shows the marker where the actor went.
#include "scenes/Demo/PointerDemo.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneTree.h"
#include "scenes/Cameras/Scene_Camera.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"
#include "tests/support/GameTree.h"
#include "tests/support/PictureChecks.h"

namespace {

// The selection frame's yellow in a square of `half` pixels around a screen point.
int marker_pixels(const mx::Image& img, mx::Vector2 at, int half) {
    return mx::test::colour_pixels_in(img, int(at.x) - half, int(at.y) - half, 2 * half, 2 * half, mx::Color(1, 0.9, 0));
}

TEST(PointerDemo, TheMouseSelectsMovesAttacksDragsAndZooms) {
    mx::Viewport* vp = mx::Viewport::get_singleton();
    vp->set_size(mx::Vector2(1024, 600));
    vp->set_canvas_transform(mx::Transform2D());
    auto renderer = mx::Renderer::create_headless(1024, 600);
    ASSERT_TRUE(renderer);
    mx::Input* in = mx::Input::get_singleton();
    in->release_all();
    auto tree = std::make_unique<mx::SceneTree>();
    global_var* gv = mx::test::add_global_var(*tree);
    testing::internal::CaptureStdout();
    mx::Node* scene = mx::test::instance_scene("scenes/Demo/PointerDemo");
    ASSERT_TRUE(scene);
    scene->get_node("PointerDemo")->set("autoplay", false);
    tree->get_root()->add_child(scene);
    tree->step_frames(2);
    auto* demo = dynamic_cast<PointerDemo*>(scene->get_node("PointerDemo"));
    auto* map = dynamic_cast<Map*>(gv->map.get());
    auto unit = [&](const char* name) { return dynamic_cast<Sprite*>(scene->get_node(mx::String("World/Units/") + name)); };
    Sprite* red = unit("RedFighter");
    Sprite* blue = unit("BlueFighter");
    Sprite* archer = unit("RedArcher");
    ASSERT_TRUE(map && red && blue && archer && demo);
    auto click = [&](mx::Vector2 world) {
        demo->clickWorld(world);
        tree->step_frames(1);
    };

    const mx::Vector2 start = red->getPosition();
    click(start);
    EXPECT_EQ(map->userSelectedUnit.get(), red);
    click(mx::Vector2(5 * 64 + 32, 6 * 64 + 32));
    tree->step_frames(150);
    EXPECT_EQ(map->world_to_map(red->getPosition()), mx::Vector2(5, 6));
    click(blue->getPosition());
    EXPECT_EQ(red->fkSpriteToAttack, mx::Variant(blue));
    EXPECT_EQ(map->userSelectedUnit.get(), red);

    // The picture: the marker frames the fighter where it went, not where it stood.
    vp->render(tree->get_root(), renderer.get());
    auto img = renderer->read_pixels();
    ASSERT_TRUE(img);
    const mx::Transform2D canvas = vp->get_canvas_transform();
    EXPECT_GT(marker_pixels(*img, canvas.xform(red->getPosition()), 32), 100);
    EXPECT_EQ(marker_pixels(*img, canvas.xform(start), 32), 0);

    // Dragging the archer moves it; the wheel zooms the camera.
    const mx::Vector2 a0 = archer->getPosition();
    const mx::Vector2 s = canvas.xform(a0);
    in->move_mouse(s);
    in->press_mouse_button(mx::BUTTON_LEFT, s);
    tree->step_frames(25);
    in->move_mouse(s + mx::Vector2(0, 64));
    tree->step_frames(1);
    in->release_mouse_button(mx::BUTTON_LEFT, s + mx::Vector2(0, 64));
    tree->step_frames(1);
    EXPECT_NEAR(archer->getPosition().y - a0.y, 64 * gv->current_camera->get("zoom").to_vector2().y, 1e-6);
    auto* cam = dynamic_cast<Scene_Camera*>(gv->current_camera.get());
    const mx::Vector2 zoom0 = cam->target_zoom;
    in->press_mouse_button(mx::BUTTON_WHEEL_DOWN, mx::Vector2(512, 300));
    in->release_mouse_button(mx::BUTTON_WHEEL_DOWN, mx::Vector2(512, 300));
    tree->step_frames(1);
    EXPECT_NE(cam->target_zoom, zoom0);
    testing::internal::GetCapturedStdout();
    in->release_all();
}

}  // namespace
