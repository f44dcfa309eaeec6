// The VR rig's nodes over the scripted device: a controller follows its pose, reports its
// buttons once per change and its axes, reads inactive without a running device; the camera
// follows the head; the OpenXR loader finds no headset runtime here and says so once.
#include "engine/vr/VRNodes.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneTree.h"
#include "engine/vr/OpenXRInterface.h"
#include "engine/vr/VRScriptedInterface.h"

namespace mx {
namespace {

TEST(VRNodesTest, ControllersFollowTheScriptedDeviceAndReportEachButtonChangeOnce) {
    SceneTree tree;
    auto* origin = new VROrigin3D();
    auto* cam = new VRCamera3D();
    auto* hand = new VRController3D();
    hand->set_controller_id(2);
    origin->add_child(cam);
    origin->add_child(hand);
    tree.get_root()->add_child(origin);
    std::vector<String> events;
    hand->connect_fn("button_pressed", hand, [&](const Array& a) { events.push_back("press " + a[0].to_string()); });
    hand->connect_fn("button_release", hand, [&](const Array& a) { events.push_back("release " + a[0].to_string()); });

    tree.step_frames(2);
    EXPECT_FALSE(hand->get_is_active()) << "no device running";
    auto vr = std::make_shared<VRScriptedInterface>("Scripted");
    VRServer::add_interface(vr);
    ASSERT_TRUE(vr->initialize());
    vr->set_active(2, true);
    vr->set_pose(2, Transform3D(Basis(), Vector3(0.3, 1.2, -0.4)));
    vr->set_head_pose(Transform3D(Basis(), Vector3(0, 1.7, 0)));
    vr->set_axis(2, 5, -0.5);
    vr->set_button(2, 15, true);
    vr->set_button(1, 2, true);  // the other hand's grip
    tree.step_frames(3);
    EXPECT_TRUE(hand->get_is_active());
    EXPECT_EQ(hand->get_translation(), Vector3(0.3, 1.2, -0.4));
    EXPECT_EQ(cam->get_translation(), Vector3(0, 1.7, 0));
    EXPECT_EQ(hand->get_joystick_axis(5), -0.5);
    EXPECT_EQ(hand->get_joystick_axis(99), 0);
    EXPECT_TRUE(hand->is_button_pressed(15));
    vr->set_button(2, 15, false);
    tree.step_frames(1);
    EXPECT_EQ(events, (std::vector<String>{"press 15", "release 15"}));
    vr->uninitialize();
    VRServer::remove_interface(vr);
    tree.step_frames(1);
    EXPECT_FALSE(hand->get_is_active());
}

TEST(VRNodesTest, TheOpenXRLoaderWithoutARuntimeAnswersFalseWithOneLine) {
    OpenXRInterface xr;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(xr.initialize());
    String out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(xr.is_initialized());
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("VR stays off"), String::npos) << out;
    EXPECT_FALSE(xr.get_last_error().empty());
    EXPECT_EQ(VRServer::get_primary_interface(), nullptr);
}

}  // namespace
}  // namespace mx
