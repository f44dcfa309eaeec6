// The deep-chain demo: five thousand nested squares drawn headless at the project's window
// size; each sampled level shows its band's colour where the level's node is.
#include "scenes/Demo/DeepChainDemo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas/Viewport.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "tests/support/TestEnv.h"

namespace {

TEST(DeepChainDemo, EveryLevelIsDrawnWhereItsNodeIs) {
    mx::test::ViewportGuard keep_viewport;
    constexpr int W = 1024, H = 600;
    auto renderer = mx::Renderer::create_headless(W, H);
    ASSERT_TRUE(renderer);
    mx::Viewport* vp = mx::Viewport::get_singleton();
    // The viewport is one shared singleton, so the size, the identity transform and the clear
    // colour are set here and not taken from whatever ran before. With the identity transform a
    // node's global position is also its pixel.
    vp->set_size(mx::Vector2(W, H));
    vp->set_canvas_transform(mx::Transform2D());
    vp->set_clear_color(mx::Color(0, 0, 0, 1));

    mx::SceneTree tree;
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/Demo/DeepChain");
    ASSERT_TRUE(packed);
    auto* demo = dynamic_cast<DeepChainDemo*>(packed->instance());
    ASSERT_NE(demo, nullptr);
    tree.get_root()->add_child(demo);
    ASSERT_EQ(demo->depth, 5000);
    tree.step_frames(1);
    vp->render(tree.get_root(), renderer.get());
    mx::Ref<mx::Image> frame = renderer->read_pixels();
    ASSERT_TRUE(frame);

    std::vector<mx::Node2D*> levels;
    // Follows the first child down from the demo node, which is not stored itself. So levels[0] is
    // the outermost square, and an index here is the same level number that band_color takes
    // below.
    for (mx::Node* n = demo; n->get_child_count() > 0;) {
        n = n->get_child(0);
        levels.push_back(dynamic_cast<mx::Node2D*>(n));
    }
    ASSERT_EQ(levels.size(), 5000u);
    for (int i = 0; i < 5000; i += (i < 4990 ? 250 : 1)) {
        // Rounding down matters at the edges: -0.5 becomes -1 and fails the range check, where a
        // plain cast to int would give 0 and pass.
        mx::Vector2 at = levels[size_t(i)]->get_global_position();
        int x = int(std::floor(at.x)), y = int(std::floor(at.y));
        ASSERT_TRUE(x >= 0 && x < W && y >= 0 && y < H) << "level " << i << " off the screen";
        EXPECT_EQ(frame->get_pixel_rgba32(x, y), DeepChainDemo::band_color(i, 5000).to_rgba32())
            << "level " << i << " at " << x << "," << y;
    }
    // Between the turns of the spiral the background shows.
    EXPECT_EQ(frame->get_pixel_rgba32(W / 2, 300), 0x000000ffu);
}

}  // namespace
