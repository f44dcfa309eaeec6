// The 3D demo level run headless with --screenshot: the sky above the horizon, the land and
// the grid map's floor below it, each walker's colour on its top where it stands, and the
// canvas bar over the 3D view; later the knight alone where the two fighters stood. And the
// actors' own steps: walking ahead, landing, turning back at a wall; the fight to the rogue's
// death and release.
#include "scenes/Demo/Demo3D.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/canvas/Viewport.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/spatial/Area3D.h"
#include "engine/spatial/Bodies3D.h"
#include "engine/spatial/Camera3D.h"
#include "engine/spatial/MeshInstance3D.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "src/global_var.h"
#include "tests/support/DemoRun.h"
#include "tests/support/SceneLevel.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace mx;

constexpr const char* SCENE = "scenes/Demo/Demo3D";

bool near(const Color& a, const Color& b, double tol = 3 / 255.0) { return test::colour_near(a, b, tol); }

// The level in a tree of its own with global_var, for its camera and actors.
struct Level : test::SceneLevel {
    Level() : SceneLevel(SCENE) {}
};

TEST(Demo3D, ScreenshotShowsSkyFloorAndWalkers) {
    const int frames = 2;
    Ref<Image> shot = test::run_demo_screenshot(SCENE, frames);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->get_size(), Vector2(1024, 600));
    // The same level run as long, for where its camera looks and its walkers stand.
    Level level;
    ASSERT_TRUE(level.scene);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(level.scene);
    level.tree->step_frames(frames);
    testing::internal::GetCapturedStdout();
    test::ViewportGuard restore;
    Viewport::get_singleton()->set_size(shot->get_size());
    auto* cam = level.at<Camera3D>("Camera/Gimbal/Camera");
    ASSERT_TRUE(cam);
    // The horizon: a point far ahead at the eye's height.
    Vector3 eye = cam->get_global_translation();
    Vector3 ahead = -cam->get_global_transform().basis.get_axis(2);
    int horizon = int(cam->unproject_position(eye + Vector3(ahead.x, 0, ahead.z).normalized() * 1000).y);
    ASSERT_GT(horizon, 40);
    EXPECT_TRUE(near(shot->get_pixel(500, horizon - 8), Color(0.45, 0.7, 0.95))) << horizon;
    EXPECT_TRUE(near(shot->get_pixel(40, horizon + 50), Color(0.25, 0.45, 0.2)));
    // The grid map's grass, lit straight from above (ambient and sun add up to 1).
    Vector2 floor = cam->unproject_position(Vector3(10, 0, 26));
    EXPECT_TRUE(near(shot->get_pixel(int(floor.x), int(floor.y)), Color(0.3, 0.65, 0.25)));
    // Each walker's top shows its own colour.
    for (const char* name : {"World/Units/Red", "World/Units/Blue", "World/Units/Yellow", "World/Units/Knight"}) {
        auto* body = level.at<Node3D>(name);
        auto* mesh = level.at<MeshInstance3D>((String(name) + "/Mesh").c_str());
        ASSERT_TRUE(body && mesh) << name;
        Vector2 p = cam->unproject_position(body->get_global_translation() + Vector3(0, mesh->get_size().y / 2, 0));
        EXPECT_TRUE(near(shot->get_pixel(int(p.x), int(p.y)), mesh->get_color())) << name << " at " << p.x << "," << p.y;
    }
    // The canvas bar lies over the sky.
    Color bar = shot->get_pixel(600, 5);
    EXPECT_LT(bar.r + bar.g + bar.b, 0.7);
}

TEST(Demo3D, WalkersWalkLandAndTurnAtWalls) {
    testing::internal::CaptureStdout();  // the map's and the actors' trace lines
    Level level;
    ASSERT_TRUE(level.scene);
    auto* red = level.at<KinematicBody3D>("World/Units/Red");
    auto* blue = level.at<KinematicBody3D>("World/Units/Blue");
    ASSERT_TRUE(red && blue);
    Vector3 red0 = red->get_global_translation();
    // Half a second: Red walks west (its -z axis turned a quarter to the left) on the floor,
    // Blue falls from above the floor and lands on it.
    level.tree->step_frames(30);
    Vector3 red1 = red->get_global_translation();
    EXPECT_NEAR(red1.x, red0.x - 1.5, 0.05);
    EXPECT_NEAR(red1.z, red0.z, 1e-6);
    EXPECT_NEAR(red1.y, 0.6, 2 * KinematicBody3D::MARGIN);  // the gap a move leaves
    EXPECT_TRUE(blue->is_on_floor());
    EXPECT_NEAR(blue->get_global_translation().y, 0.6, 2 * KinematicBody3D::MARGIN);
    // Red reaches the west wall (the cells of x 0 end at 2) and walks back east.
    level.tree->step_frames(120);
    Vector3 red2 = red->get_global_translation();
    level.tree->step_frames(30);
    Vector3 red3 = red->get_global_translation();
    testing::internal::GetCapturedStdout();
    EXPECT_GE(red2.x, 2.6 - 1e-3);
    EXPECT_GT(red3.x, red2.x + 1);
}

TEST(Demo3D, TheKnightKillsTheRogueWhichIsReleased) {
    testing::internal::CaptureStdout();
    Level level;
    ASSERT_TRUE(level.scene);
    auto* knight = level.at<Sprite3D>("World/Units/Knight");
    auto* rogue = level.at<Sprite3D>("World/Units/Rogue");
    ASSERT_TRUE(knight && rogue);
    EXPECT_EQ(knight->getOwnerPlayer()->get_name(), "Knights");
    EXPECT_EQ(rogue->fkSpriteToAttack, Variant(knight));
    ObjectID rogue_id = rogue->get_instance_id();
    level.tree->step_frames(1);  // the sight areas see each other's actor, 2.5 units away
    EXPECT_TRUE(knight->aroundSprites.has(Variant(rogue)));
    EXPECT_TRUE(rogue->aroundSprites.has(Variant(knight)));
    level.tree->step_frames(69);
    String out = testing::internal::GetCapturedStdout();
    // Two strikes of 25 against 50 half a second apart, then the die animation and the release.
    EXPECT_NE(out.find("Knight has attacked Rogue inflicting damage of 25"), String::npos) << out;
    EXPECT_NE(out.find("Rogue:_updateAnimatedSprite(STATE_ACTION_DIE)"), String::npos);
    EXPECT_NE(out.find("Sprite Rogue called mem_free()!!!"), String::npos);
    ASSERT_NE(ObjectDB::get_instance(rogue_id), nullptr);  // freed only ten seconds later
    EXPECT_EQ(rogue->get_parent(), nullptr);
    EXPECT_TRUE(knight->isAliveUnit());
    EXPECT_LT(knight->lifePoints, 100);  // the rogue struck back, 15 a time
    EXPECT_EQ((100 - knight->lifePoints) % 15, 0);
    EXPECT_TRUE(knight->fkSpriteToAttack.is_nil());
    // The released rogue left the knight's sight area (the list keeps a dead actor until the
    // dead-actor listener takes it out).
    auto* sight = dynamic_cast<Area3D*>(knight->get_node("LookAroundArea"));
    ASSERT_TRUE(sight);
    EXPECT_FALSE(sight->overlaps_body(rogue));
}

TEST(Demo3D, ScreenshotAfterTheFightShowsTheKnightAlone) {
    const int frames = 70;
    Ref<Image> shot = test::run_demo_screenshot(SCENE, frames, true);
    ASSERT_TRUE(shot);
    testing::internal::CaptureStdout();
    Level level;
    level.tree->step_frames(frames);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(level.scene);
    test::ViewportGuard restore;
    Viewport::get_singleton()->set_size(shot->get_size());
    auto* cam = level.at<Camera3D>("Camera/Gimbal/Camera");
    auto* knight = level.at<Node3D>("World/Units/Knight");
    ASSERT_TRUE(cam && knight);
    Vector2 k = cam->unproject_position(knight->get_global_translation() + Vector3(0, 0.6, 0));
    EXPECT_TRUE(near(shot->get_pixel(int(k.x), int(k.y)), Color(0.95, 0.95, 0.95)))
        << k.x << "," << k.y << " " << str(Variant(shot->get_pixel(int(k.x), int(k.y))));
    // Where the rogue stood, the grass shows again.
    Vector2 r = cam->unproject_position(Vector3(20, 0, 28));
    EXPECT_TRUE(near(shot->get_pixel(int(r.x), int(r.y)), Color(0.3, 0.65, 0.25))) << r.x << "," << r.y;
}

}  // namespace
