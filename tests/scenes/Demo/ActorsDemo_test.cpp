// The actors demo's own steps, run without drawing: the walkers reach the far bank along
// their A* paths, and the fighters and the archer wear each other down.
#include "scenes/Demo/ActorsDemo.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/SceneTree.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"
#include "tests/support/GameTree.h"

namespace {

TEST(ActorsDemo, WalkersCrossTheRiverAndTheFightersFight) {
    auto tree = std::make_unique<mx::SceneTree>();
    global_var* gv = mx::test::add_global_var(*tree);
    testing::internal::CaptureStdout();
    mx::Node* scene = mx::test::add_scene(*tree, "scenes/Demo/ActorsDemo");
    ASSERT_TRUE(scene);
    tree->step_frames(60 * 30);
    mx::String out = testing::internal::GetCapturedStdout();
    auto* map = dynamic_cast<Map*>(gv->map.get());
    ASSERT_TRUE(map);
    auto at = [&](const char* name) { return dynamic_cast<Sprite*>(scene->get_node(mx::String("World/Units/") + name)); };
    EXPECT_EQ(map->world_to_map(at("WalkerWest")->getPosition()), mx::Vector2(12, 6));
    EXPECT_EQ(map->world_to_map(at("WalkerEast")->getPosition()), mx::Vector2(3, 8));
    EXPECT_NE(out.find("RedFighter has attacked BlueFighter inflicting damage of 10"), mx::String::npos) << out;
    EXPECT_NE(out.find("BlueFighter has attacked RedFighter inflicting damage of 10"), mx::String::npos);
    EXPECT_NE(out.find("RedArcher has attacked BlueFighter inflicting damage of 7"), mx::String::npos);
    // Two against one: the blue fighter falls first and is released.
    EXPECT_NE(out.find("Sprite BlueFighter called mem_free()!!!"), mx::String::npos) << out;
    EXPECT_EQ(scene->get_node("World/Units/BlueFighter"), nullptr);
    EXPECT_TRUE(at("RedFighter")->isAliveUnit());
    EXPECT_FALSE(at("RedFighter")->isBusyBecauseAttacking());
}

}  // namespace
