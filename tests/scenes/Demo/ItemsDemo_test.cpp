// The items demo's own steps, run without drawing: the walker collects the coin and carries
// the potion and the sword; the items off its way stay.
#include "scenes/Demo/ItemsDemo.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/SceneTree.h"
#include "scenes/UI/Inventory/InventoryHorizontal.h"
#include "src/AppGames/Object.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"
#include "tests/support/GameTree.h"

namespace {

// Five seconds at 60 steps a second. The walker has to be at its goal by then, as its position is
// checked only once, after the last step.
constexpr int FRAMES = 300;

TEST(ItemsDemo, TheWalkerCollectsTheCoinAndCarriesThePotionAndTheSword) {
    auto tree = std::make_unique<mx::SceneTree>();
    global_var* gv = mx::test::add_global_var(*tree);
    testing::internal::CaptureStdout();
    mx::Node* scene = mx::test::add_scene(*tree, "scenes/Demo/ItemsDemo");
    ASSERT_TRUE(scene);
    // Looked up before the run, so the checks below compare the very nodes the scene began with,
    // wherever they hang in the tree afterwards. The coin is still read after the run, so it must
    // not be freed within these frames.
    mx::Node* potion = scene->get_node("World/Objects/Potion");
    mx::Node* sword = scene->get_node("World/Objects/Sword");
    auto* coin = dynamic_cast<::Object*>(scene->get_node("World/Objects/Coin"));
    ASSERT_TRUE(potion && sword && coin);
    tree->step_frames(FRAMES);
    testing::internal::GetCapturedStdout();
    auto* w = dynamic_cast<Sprite*>(scene->get_node("World/Units/Walker"));
    ASSERT_TRUE(w);
    EXPECT_LT((w->getPosition() - mx::Vector2(352, 416)).length(), 3);
    // Arrays compare element by element: the potion has to come first, and the coin must not be in
    // the bag.
    EXPECT_EQ(w->objectBag, (mx::Array{mx::Variant(potion), mx::Variant(sword)}));
    EXPECT_FALSE(coin->isAliveUnit());
    EXPECT_EQ(scene->get_node("World/Players/You")->get("gamePoints"), mx::Variant(10));
    auto* bar = dynamic_cast<InventoryHorizontal*>(gv->inventory_node.get());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->slots().size(), 2u);
    EXPECT_TRUE(dynamic_cast<::Object*>(scene->get_node("World/Objects/Trap"))->isAliveUnit());
    // This coin still being alive ties the 10 points to the collected one.
    EXPECT_TRUE(dynamic_cast<::Object*>(scene->get_node("World/Objects/CoinAside"))->isAliveUnit());
}

}  // namespace
