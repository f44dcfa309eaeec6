// The physics demo run without drawing: walkers come from the spawner, collect coins and are
// shot down; the gunner's spawned shots push the crates; and ten minutes on the virtual
// clock end, once the spawners stop, with the tree as it began.
#include "scenes/Demo/ActorsPhysicsDemo.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/SceneTree.h"
#include "scenes/MapPosition/Scene_SpriteSpawner.h"
#include "src/AppGames/ObjectPhysic.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"
#include "tests/support/GameTree.h"

namespace {

int count_nodes(const mx::Node* n) {
    int c = 1;
    for (const mx::Node* ch : n->get_children()) c += count_nodes(ch);
    return c;
}

class ActorsPhysicsDemoTest : public testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<mx::SceneTree>();
        gv = mx::test::add_global_var(*tree);
        testing::internal::CaptureStdout();
        scene = mx::test::add_scene(*tree, "scenes/Demo/ActorsPhysicsDemo");
        ASSERT_TRUE(scene);
        tree->step_frames(1);
        log = testing::internal::GetCapturedStdout();
    }
    // Runs the virtual clock on by `seconds` in frames of `step` seconds; what they printed.
    mx::String run(double seconds, double step = 1.0 / 60) {
        testing::internal::CaptureStdout();
        tree->step_frames(int(seconds / step + 0.5), step);
        return testing::internal::GetCapturedStdout();
    }
    Scene_SpriteSpawner* spawner(const char* path) { return dynamic_cast<Scene_SpriteSpawner*>(scene->get_node(path)); }
    static int count(const mx::String& text, const mx::String& what) {
        int n = 0;
        for (size_t at = text.find(what); at != mx::String::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    std::unique_ptr<mx::SceneTree> tree;
    global_var* gv = nullptr;
    mx::Node* scene = nullptr;
    mx::String log;
};

TEST_F(ActorsPhysicsDemoTest, WalkersComeCollectCoinsAndAreShotWhileShotsPushTheCrates) {
    auto* crate = dynamic_cast<ObjectPhysic*>(scene->get_node("World/Objects/CrateA"));
    ASSERT_TRUE(crate);
    const mx::Vector2 crate_at = crate->get_position();
    auto* car = dynamic_cast<mx::Node2D*>(scene->get_node("World/Units/Car"));
    const mx::Vector2 car_at = car->get_position();
    mx::String out = run(40);
    EXPECT_GE(spawner("World/Spawner")->spritesSpawned, 6);
    EXPECT_GE(count(out, "BlueWalker_"), 1);
    EXPECT_GE(count(out, " died"), 3) << out;  // shot down by the archer
    EXPECT_GE(spawner("World/Units/Gunner/Gun")->spritesSpawned, 19);
    EXPECT_GE(spawner("World/Objects/Coins")->spritesSpawned, 3);  // each after the last was collected
    EXPECT_GT((crate->get_position() - crate_at).length(), 20);     // knocked by the gunner's shots
    EXPECT_GT((car->get_position() - car_at).length(), 100);        // on its lap
    auto* archer = dynamic_cast<Sprite*>(scene->get_node("World/Units/Archer"));
    EXPECT_TRUE(archer->isAliveUnit());
    EXPECT_GE(count(out, "Object ObjectCoin_"), 1);  // a collected coin freed after its ten seconds
}

TEST_F(ActorsPhysicsDemoTest, TenMinutesEndWithTheTreeAsItBeganOnceTheSpawnersStop) {
    const int nodes = count_nodes(tree->get_root());
    int peak = nodes;
    for (int minute = 0; minute < 10; ++minute) {
        run(60, 0.1);
        peak = std::max(peak, count_nodes(tree->get_root()));
    }
    Scene_SpriteSpawner* walkers = spawner("World/Spawner");
    Scene_SpriteSpawner* coins = spawner("World/Objects/Coins");
    Scene_SpriteSpawner* gun = spawner("World/Units/Gunner/Gun");
    EXPECT_GT(walkers->spritesSpawned, 90);
    EXPECT_GT(gun->spritesSpawned, 290);
    EXPECT_GT(coins->spritesSpawned, 20);
    EXPECT_GT(peak, nodes + 20);
    // The coins stop first, so that a walker still collects the last one; then the rest.
    coins->disabled = true;
    run(12, 0.1);
    walkers->disabled = true;
    gun->disabled = true;
    run(60, 0.1);  // the last walkers are shot, every disposal ends
    EXPECT_EQ(gv->bulletsNodeContainer->get_child_count(), 0);
    EXPECT_EQ(count_nodes(tree->get_root()), nodes);
}

}  // namespace
