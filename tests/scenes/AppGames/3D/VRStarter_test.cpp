// The VR starter level: with a VR device (the scripted one) the VR origin's camera draws the
// yard, the ten red targets, both hands and the counter; a target knocked off its pedestal
// counts down once; without a device the first-person unit plays it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/spatial/Camera3D.h"
#include "engine/spatial/MeshInstance3D.h"
#include "engine/vr/VRScriptedInterface.h"
#include "scenes/AppGames/3D/SpheresCounter.h"
#include "scenes/AppGames/3D/Target_Sphere.h"
#include "scenes/AppGames/3D/VRStarterLevel.h"
#include "tests/support/DemoRun.h"
#include "tests/support/SceneLevel.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace mx;

constexpr const char* SCENE = "scenes/AppGames/3D/VRStarter";

// A scripted headset standing at the origin, hands held out, for one test.
struct Headset {
    // Being a Ref-style shared pointer, the device is held both here and by VRServer once added,
    // and the test can go on scripting it.
    std::shared_ptr<VRScriptedInterface> vr = std::make_shared<VRScriptedInterface>("OpenVR");
    // Poses and active flags are set before the device is registered, so a level never sees it
    // half prepared. Hand 1 is at x -0.25 and hand 2 at 0.25, both 0.25 below the head (1.6 -
    // 1.35) and 0.45 in front of it, which puts them in the camera's view. Declare a Headset
    // before the Level that uses it: the level then starts with the device present and is
    // destroyed before the device is removed.
    Headset() {
        vr->set_head_pose(Transform3D(Basis(), Vector3(0, 1.6, 0)));
        vr->set_pose(1, Transform3D(Basis(), Vector3(-0.25, 1.35, -0.45)));
        vr->set_pose(2, Transform3D(Basis(), Vector3(0.25, 1.35, -0.45)));
        vr->set_active(1, true);
        vr->set_active(2, true);
        VRServer::add_interface(vr);
    }
    // Nothing in this struct initializes the device, but a level run in between can have started
    // it, so it is shut down before being removed. The pointer is freed as well, since the mouse
    // mode outlives the level.
    ~Headset() {
        vr->uninitialize();
        VRServer::remove_interface(vr);
        Input::get_singleton()->set_mouse_mode(Input::MOUSE_MODE_VISIBLE);
    }
};

struct Level : test::SceneLevel {
    // The base class loads the scene before capturing begins, so only what is printed during the
    // stepped frames is swallowed.
    explicit Level(int frames = 3) : SceneLevel(SCENE) {
        testing::internal::CaptureStdout();
        tree->step_frames(frames);
        testing::internal::GetCapturedStdout();
    }
};

TEST(VRStarter, TheHeadsetSeesTheTargetsTheHandsAndTheCounter) {
    Headset headset;
    // The screenshot run loads its own copy of the scene, so the headset has to be registered
    // already. The Level below is a second copy, stepped the same 3 frames, and serves to work out
    // where each object should appear in the picture.
    Ref<Image> shot = test::run_demo_screenshot(SCENE, 3, true);
    ASSERT_TRUE(shot);
    Level level;
    ASSERT_TRUE(level.scene);
    test::ViewportGuard restore;
    // unproject_position gives coordinates for the current viewport size, so that size must match
    // the picture or the sampled pixels would miss their objects.
    Viewport::get_singleton()->set_size(shot->get_size());
    auto* cam = level.at<Camera3D>("World/VROrigin/Player_Camera");
    ASSERT_TRUE(cam && cam->is_current()) << "the VR origin took over";
    EXPECT_EQ(level.scene->get_node("World/Units/FpsPlayerUnit"), nullptr) << "the first-person unit is parked";
    auto* counter = level.at<SpheresCounter>("UI/SpheresCounter");
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->get_text(), "Spheres left: 10");
    for (const char* path : {"World/Targets/Sphere5", "World/Targets/Sphere6"}) {
        auto* s = level.at<Node3D>(path);
        Vector2 at = cam->unproject_position(s->get_global_translation());
        Color c = shot->get_pixel(int(at.x), int(at.y));
        // A margin over green rather than a plain red threshold: red 0.5 with green 0.1 passes,
        // while a bright grey of 0.7 in both fails.
        EXPECT_GT(c.r, c.g + 0.3) << path << " shows red at " << at.x << "," << at.y;
    }
    for (const char* path : {"World/VROrigin/Left_Controller/Hand", "World/VROrigin/Right_Controller/Hand"}) {
        auto* h = level.at<MeshInstance3D>(path);
        ASSERT_TRUE(h) << path;
        Vector2 at = cam->unproject_position(h->get_global_translation());
        Color c = shot->get_pixel(int(at.x), int(at.y));
        EXPECT_GT(c.r, 0.6) << path << " " << at.x << "," << at.y;
        // Together with the brightness check this asks for a warm tone, so a light grey or white
        // surface at that spot does not pass for a hand.
        EXPECT_GT(c.r, c.b + 0.15) << path;
    }
}

TEST(VRStarter, AKnockedTargetCountsDownOnceAndNoDeviceMeansFirstPerson) {
    {
        // The block ends the headset's life, so the level made after it finds no device.
        Headset headset;
        Level level;
        ASSERT_TRUE(level.scene);
        auto* root = dynamic_cast<VRStarterLevel*>(level.scene);
        auto* target = level.at<Target_Sphere>("World/Targets/Sphere3");
        ASSERT_TRUE(root && target);
        target->apply_central_impulse(Vector3(1.2, 0.6, 0));
        // Long enough for the pushed sphere to leave its pedestal and drop; at 60 frames a second
        // this is 4 seconds.
        level.tree->step_frames(240);
        EXPECT_TRUE(target->fallen);
        EXPECT_EQ(root->spheres_left, 9);
        EXPECT_EQ(level.at<SpheresCounter>("UI/SpheresCounter")->get_text(), "Spheres left: 9");
        // The sphere stays fallen during this extra second, so a level that counted on every frame
        // would drop below 9 here.
        level.tree->step_frames(60);
        EXPECT_EQ(root->spheres_left, 9) << "a fallen target reports once";
        // Adds 1 for each target not fallen, so 10 targets less the pushed one gives 9. A
        // neighbour knocked over, or one slipping off by itself, would lower the sum.
        int standing = 0;
        for (int i = 1; i <= 10; ++i)
            standing += !level.at<Target_Sphere>(("World/Targets/Sphere" + std::to_string(i)).c_str())->fallen;
        EXPECT_EQ(standing, 9) << "the others rest on their pedestals";
    }
    Level level;
    ASSERT_TRUE(level.scene);
    auto* cam = level.at<Camera3D>("World/Units/FpsPlayerUnit/Head/Camera");
    ASSERT_TRUE(cam);
    EXPECT_TRUE(cam->is_current()) << "VR asked for, no device: the first-person camera";
    // There is no Headset in this part to free the pointer on destruction, so it is done by hand
    // for the tests that follow.
    Input::get_singleton()->set_mouse_mode(Input::MOUSE_MODE_VISIBLE);
}

}  // namespace
