// The first-person template level run headless with --screenshot: the sky above the
// horizon, the grass under the unit, the walls and each prop's colour where the head's
// camera sees it; and, run as a tree of its own, the unit walking ahead through its legs and
// turning with the pointer; the desktop hand picking up the ball, throwing it so that it
// lands and rests, switching the lantern, and E held and released teleporting the unit.
#include <gtest/gtest.h>

#include <memory>

#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "engine/io/ProjectSettings.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/spatial/Camera3D.h"
#include "engine/spatial/MeshInstance3D.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "engine/spatial/RigidBody3D.h"
#include "scenes/AppGames/3D/Prop_Lamp.h"
#include "src/controllers/3D/Hand_Controller.h"
#include "src/controllers/3D/Head_Controller.h"
#include "src/global_var.h"
#include "tests/support/DemoRun.h"
#include "tests/support/SceneLevel.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace mx;

constexpr const char* SCENE = "scenes/AppGames/3D/FpsTemplate";

bool near(const Color& a, const Color& b) { return test::colour_near(a, b); }

// The level in a tree of its own, three frames on; the pointer is let free afterwards.
struct Level : test::SceneLevel {
    Level() : SceneLevel(SCENE) {
        testing::internal::CaptureStdout();
        tree->step_frames(3);
        testing::internal::GetCapturedStdout();
    }
    ~Level() { Input::get_singleton()->set_mouse_mode(Input::MOUSE_MODE_VISIBLE); }
};

TEST(FpsTemplate, ScreenshotShowsTheLevelThroughTheHeadsCamera) {
    Ref<Image> shot = test::run_demo_screenshot(SCENE, 3, true);
    Input::get_singleton()->set_mouse_mode(Input::MOUSE_MODE_VISIBLE);
    ASSERT_TRUE(shot);
    Level level;
    ASSERT_TRUE(level.scene);
    test::ViewportGuard restore;
    Viewport::get_singleton()->set_size(shot->get_size());
    auto* cam = level.at<Camera3D>("World/Units/FpsPlayerUnit/Head/Camera");
    ASSERT_TRUE(cam);
    EXPECT_TRUE(cam->is_current());
    EXPECT_TRUE(near(shot->get_pixel(500, 20), Color(0.45, 0.7, 0.95))) << "the sky";
    // The grass just ahead of the unit's feet, lit from straight above.
    Vector3 eye = cam->get_global_translation();
    Vector2 grass = cam->unproject_position(Vector3(eye.x, 0, eye.z - 3));
    EXPECT_TRUE(near(shot->get_pixel(int(grass.x), int(grass.y)), Color(0.3, 0.65, 0.25))) << grass.x << "," << grass.y;
    // The north wall's face, lit only by the ambient light: grey, darker than the sky.
    Vector2 wall = cam->unproject_position(Vector3(4, 1.5, 2));
    Color w = shot->get_pixel(int(wall.x), int(wall.y));
    EXPECT_NEAR(w.r, w.g, 0.03);
    EXPECT_LT(w.r, 0.4);
    // Each prop's face shows its own hue.
    struct Prop {
        const char* name;
        int strongest;  // 0 red, 1 green, 2 blue
    } props[] = {{"Red", 0}, {"Blue", 2}, {"Yellow", -1}};
    for (const Prop& p : props) {
        auto* mesh = level.at<MeshInstance3D>((String("World/Props/") + p.name).c_str());
        ASSERT_TRUE(mesh) << p.name;
        Vector2 at = cam->unproject_position(mesh->get_global_translation() + Vector3(0, 0, mesh->get_size().z / 2));
        Color c = shot->get_pixel(int(at.x), int(at.y));
        const Color want = mesh->get_color();
        EXPECT_NEAR(c.r * want.g, c.g * want.r, 0.03) << p.name << " " << at.x << "," << at.y;
        EXPECT_NEAR(c.b * want.g, c.g * want.b, 0.03) << p.name;
        EXPECT_GT(c.r + c.g + c.b, 0.1) << p.name;
    }
}

TEST(FpsTemplate, TheUnitWalksAheadWithTheKeysAndTurnsWithThePointer) {
    ASSERT_EQ(ProjectSettings::get_singleton().load(), OK);  // the input map
    ProjectSettings::get_singleton().register_input_actions();
    Level level;
    ASSERT_TRUE(level.scene);
    auto* unit = level.at<Sprite3D>("World/Units/FpsPlayerUnit");
    auto* head = level.at<Head_Controller>("World/Units/FpsPlayerUnit/Head");
    ASSERT_TRUE(unit && head);
    Input* in = Input::get_singleton();
    EXPECT_EQ(in->get_mouse_mode(), Input::MOUSE_MODE_CAPTURED) << "the level captures the pointer";
    const Vector3 from = unit->getPosition();
    in->press_key(KEY_UP);
    level.tree->step_frames(60);
    in->release_key(KEY_UP);
    EXPECT_NEAR(unit->getPosition().z, from.z - 4, 0.2) << "a second ahead (north) at 4 units a second";
    EXPECT_NEAR(unit->getPosition().x, from.x, 1e-6);
    in->parse_input_event(InputEventMouseMotion::make(Vector2(10, 10), Vector2(-M_PI / 2 / 0.002, 0)));
    level.tree->step_frames(1);
    EXPECT_NEAR(unit->get_rotation().y, M_PI / 2, 1e-9) << "turned left, facing west";
    const Vector3 turned = unit->getPosition();
    in->press_key(KEY_UP);
    level.tree->step_frames(30);
    in->release_key(KEY_UP);
    EXPECT_LT(unit->getPosition().x, turned.x - 1.5) << "ahead is now west";
    in->release_all();
}

TEST(FpsTemplate, TheHandThrowsTheBallSwitchesTheLanternAndTeleports) {
    ASSERT_EQ(ProjectSettings::get_singleton().load(), OK);
    ProjectSettings::get_singleton().register_input_actions();
    Level level;
    ASSERT_TRUE(level.scene);
    auto* unit = level.at<Sprite3D>("World/Units/FpsPlayerUnit");
    auto* hand = level.at<Hand_Controller>("World/Units/FpsPlayerUnit/Hand_Controller");
    auto* ball = level.at<RigidBody3D>("World/Props/Ball");
    auto* lamp = level.at<Prop_Lamp>("World/Props/Lamp");
    ASSERT_TRUE(unit && hand && ball && lamp);
    Input* in = Input::get_singleton();
    auto tap = [&](int key) {
        in->press_key(key);
        level.tree->step_frames(2);
        in->release_key(key);
        level.tree->step_frames(2);
    };
    tap(KEY_R);
    ASSERT_EQ(hand->held_object(), ball) << "the ball lies within the hand's reach";
    const double ball_z = ball->get_global_translation().z;
    // Walking north with it, letting go on the way: it flies on, lands and rests.
    in->press_key(KEY_UP);
    level.tree->step_frames(20);
    in->press_key(KEY_R);
    level.tree->step_frames(2);
    in->release_key(KEY_R);
    in->release_key(KEY_UP);
    EXPECT_EQ(hand->held_object(), nullptr);
    EXPECT_LT(ball->get_linear_velocity().z, -2) << "thrown with the hand's speed";
    level.tree->step_frames(600);
    EXPECT_NEAR(ball->get_global_translation().y, 0.25, 0.05) << "on the grass";
    EXPECT_LT(ball->get_global_translation().z, ball_z - 3);
    EXPECT_LT(ball->get_linear_velocity().length(), 0.1);

    // The lantern: taken with R, switched with E while held.
    unit->set_global_translation(lamp->get_global_translation() + Vector3(-0.3, 0.35, 0.6));
    unit->set_rotation(Vector3());
    level.tree->step_frames(2);
    tap(KEY_R);
    ASSERT_EQ(hand->held_object(), lamp);
    EXPECT_FALSE(lamp->lit);
    tap(KEY_E);
    EXPECT_TRUE(lamp->lit);
    EXPECT_FALSE(hand->teleport_button_down) << "a held prop takes the trigger";
    tap(KEY_R);

    // E held aims at the grass ahead; letting go jumps there.
    level.tree->step_frames(30);
    const Vector3 before = unit->get_global_translation();
    in->press_key(KEY_E);
    level.tree->step_frames(2);
    ASSERT_FALSE(hand->teleport_pos.is_nil());
    auto* marker = level.at<MeshInstance3D>("Teleport_Mesh");
    ASSERT_TRUE(marker && marker->is_visible());
    in->release_key(KEY_E);
    level.tree->step_frames(2);
    EXPECT_FALSE(marker->is_visible());
    EXPECT_LT(unit->get_global_translation().z, before.z - 5) << "the unit stands over the marked point";
    in->release_all();
}

}  // namespace
