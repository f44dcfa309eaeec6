// The controllers demo's own steps, run without drawing: the scripted Right key drives the
// walker through its controller and the input queue, and the fighter's behaviour walks it
// the same way on every run.
#include "scenes/Demo/ControllersDemo.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/io/ProjectSettings.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"
#include "tests/support/GameTree.h"

namespace {

struct DemoRun {
    mx::Vector2 walker, fighter;
    std::vector<mx::String> targets;
};

DemoRun run_demo() {
    auto tree = std::make_unique<mx::SceneTree>();
    mx::test::add_global_var(*tree);
    testing::internal::CaptureStdout();
    mx::Node* scene = mx::test::add_scene(*tree, "scenes/Demo/ControllersDemo");
    DemoRun r;
    if (!scene) {
        testing::internal::GetCapturedStdout();
        return r;
    }
    auto* fighter = dynamic_cast<Sprite*>(scene->get_node("World/Units/RedFighter"));
    for (int i = 0; i < 60 * 5; ++i) {
        tree->step_frames(1);
        const mx::String t = mx::str(fighter->fkTargetPos);
        if (t != "Null" && (r.targets.empty() || r.targets.back() != t)) r.targets.push_back(t);
    }
    testing::internal::GetCapturedStdout();
    r.walker = dynamic_cast<Sprite*>(scene->get_node("World/Units/Walker"))->getPosition();
    r.fighter = fighter->getPosition();
    mx::Input::get_singleton()->release_all();
    return r;
}

TEST(ControllersDemo, TheKeysDriveTheWalkerAndTheBehaviourRepeatsItsWalk) {
    ASSERT_EQ(mx::ProjectSettings::get_singleton().load(), mx::OK);
    mx::ProjectSettings::get_singleton().register_input_actions();
    const DemoRun a = run_demo(), b = run_demo();
    // One second of Right at 120 pixels a second, then idle.
    EXPECT_NEAR(a.walker.x, 96 + 120, 4);
    EXPECT_EQ(a.walker.y, 416);
    EXPECT_FALSE(a.targets.empty()) << "the fighter wandered";
    EXPECT_EQ(a.targets, b.targets);
    EXPECT_EQ(a.fighter, b.fighter);
}

}  // namespace
