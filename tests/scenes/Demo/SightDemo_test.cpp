// The sight demo's own steps, run without drawing: the guard sees nobody at first, spots the
// intruder walking by, makes it its target and attacks it.
#include "scenes/Demo/SightDemo.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/SceneTree.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"
#include "tests/support/GameTree.h"

namespace {

TEST(SightDemo, TheGuardSpotsTheIntruderAndAttacksIt) {
    auto tree = std::make_unique<mx::SceneTree>();
    mx::test::add_global_var(*tree);
    testing::internal::CaptureStdout();
    mx::Node* scene = mx::test::add_scene(*tree, "scenes/Demo/SightDemo");
    ASSERT_TRUE(scene);
    auto* guard = dynamic_cast<Sprite*>(scene->get_node("World/Units/Guard"));
    auto* intruder = dynamic_cast<Sprite*>(scene->get_node("World/Units/Intruder"));
    ASSERT_TRUE(guard && intruder);
    tree->step_frames(30);
    EXPECT_TRUE(guard->aroundSprites.empty());
    EXPECT_FALSE(guard->isBusyBecauseAttacking());
    tree->step_frames(120);
    EXPECT_TRUE(guard->aroundSprites.has(mx::Variant(intruder)));
    EXPECT_TRUE(intruder->aroundSprites.has(mx::Variant(guard)));
    EXPECT_EQ(guard->fkSpriteToAttack.to_object(), intruder);
    tree->step_frames(60 * 10);
    mx::String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Guard has attacked Intruder"), mx::String::npos) << out;
}

}  // namespace
