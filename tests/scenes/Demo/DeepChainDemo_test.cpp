// The deep-chain demo: five thousand nested squares, run headless as the program does with
// --screenshot; each sampled level shows its band's colour where the level's node is.
#include "scenes/Demo/DeepChainDemo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "tests/support/DemoRun.h"

namespace {

TEST(DeepChainDemo, EveryLevelIsDrawnWhereItsNodeIs) {
    // Where the levels are: the scene in a tree of its own.
    std::vector<mx::Vector2> where;
    {
        mx::SceneTree tree;
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/Demo/DeepChain");
        ASSERT_TRUE(packed);
        auto* demo = dynamic_cast<DeepChainDemo*>(packed->instance());
        ASSERT_NE(demo, nullptr);
        tree.get_root()->add_child(demo);
        ASSERT_EQ(demo->depth, 5000);
        for (mx::Node* n = demo; n->get_child_count() > 0;) {
            n = n->get_child(0);
            where.push_back(dynamic_cast<mx::Node2D*>(n)->get_global_position());
        }
    }
    ASSERT_EQ(where.size(), 5000u);

    mx::Ref<mx::Image> shot = mx::test::run_demo_screenshot("scenes/Demo/DeepChain", 2);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->get_width(), 1024);
    ASSERT_EQ(shot->get_height(), 600);
    for (int i = 0; i < 5000; i += (i < 4990 ? 250 : 1)) {
        int x = int(std::floor(where[size_t(i)].x)), y = int(std::floor(where[size_t(i)].y));
        ASSERT_TRUE(x >= 0 && x < 1024 && y >= 0 && y < 600) << "level " << i << " off the screen";
        EXPECT_EQ(shot->get_pixel_rgba32(x, y), DeepChainDemo::band_color(i, 5000).to_rgba32())
            << "level " << i << " at " << x << "," << y;
    }
    // Inside the innermost turn the background shows, as in the corner.
    EXPECT_EQ(shot->get_pixel_rgba32(512, 300), shot->get_pixel_rgba32(0, 0));
}

}  // namespace
