// The effects demo run headless with --screenshot: both trails are drawn where the same
// scene stepped in a test tree puts their points, the star at its pulsed size, and the
// water's light bands bend from strip to strip.
#include <gtest/gtest.h>

#include <set>

#include "engine/canvas/Polygon2D.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "scenes/Emitters/TrailGrfxEffect.h"
#include "src/grfx_modifiers/grfx_modifier_scale.h"
#include "tests/support/DemoRun.h"

namespace {

using mx::Color;
using mx::Vector2;

constexpr int FRAMES = 90;  // 18 ticks of the trails (each frame of the run is drawn whole)

struct Trail {
    mx::String path;
    std::vector<Vector2> points;
    Color color;
    Vector2 head;  // what is drawn over the newest points
};

TEST(EffectsDemoTest, ScreenshotShowsTheTrailsStarAndWaterWhereTheEffectsPutThem) {
    std::vector<Trail> trails = {{"Comet/Trail", {}, {}, {}}, {"Torch/Trail", {}, {}, {}}};
    double star_scale = 0;
    Color star_color;
    {
        auto scene = std::dynamic_pointer_cast<mx::PackedScene>(mx::ResourceLoader::load("scenes/Demo/EffectsDemo"));
        ASSERT_TRUE(scene);
        mx::SceneTree tree;
        mx::Node* demo = scene->instance();
        tree.get_root()->add_child(demo);
        tree.step_frames(FRAMES);
        for (Trail& t : trails) {
            auto* line = demo->get_node_as<TrailGrfxEffect>(t.path);
            ASSERT_TRUE(line);
            t.points = line->get_points();
            t.color = line->get_default_color();
            t.head = line->parent->get_global_position();
        }
        auto* star = demo->get_node_as<grfx_modifier_scale>("Star");
        star_scale = star->get_scale().x;
        star_color = demo->get_node_as<mx::Polygon2D>("Star/Shape")->get_color();
        mx::ResourceLoader::clear_cache();
    }
    ASSERT_EQ(trails[0].points.size(), 18u);
    ASSERT_EQ(trails[1].points.size(), 18u);
    double length = 0;
    for (size_t i = 0; i + 1 < trails[0].points.size(); ++i) length += trails[0].points[i].distance_to(trails[0].points[i + 1]);
    EXPECT_GT(length, 300);  // a long line behind the comet
    EXPECT_LT(trails[1].points.front().y, trails[1].points.back().y - 30);          // drifted up

    mx::Ref<mx::Image> a = mx::test::run_demo_screenshot("scenes/Demo/EffectsDemo", FRAMES);
    ASSERT_TRUE(a);
    for (const Trail& t : trails) {
        SCOPED_TRACE(t.path);
        int checked = 0;
        for (size_t i = 0; i + 1 < t.points.size(); ++i) {
            Vector2 mid = (t.points[i] + t.points[i + 1]) / 2;
            if (mid.distance_to(t.head) < 25 || t.points[i].distance_to(t.points[i + 1]) < 1) continue;
            EXPECT_EQ(a->get_pixel_rgba32(int(mid.x), int(mid.y)), t.color.to_rgba32()) << mx::str(mx::Variant(mid));
            ++checked;
        }
        EXPECT_GE(checked, 6);
    }
    // The star's top point at its pulsed size: inside just below the tip, sky just above.
    double tip = 110 - 40 * star_scale;
    EXPECT_EQ(a->get_pixel_rgba32(140, int(tip + 4)), star_color.to_rgba32());
    EXPECT_EQ(a->get_pixel_rgba32(140, int(tip - 3)), Color(0.06, 0.08, 0.18, 1).to_rgba32());
    // The water's first light band starts at a different x in different strips.
    std::set<int> band_starts;
    for (int y = 445; y < 600; y += 10) {
        for (int x = 150; x < 400; ++x) {  // the second band
            if (a->get_pixel(x, y).r > 0.4) {
                band_starts.insert(x);
                break;
            }
        }
    }
    EXPECT_GE(band_starts.size(), 5u);
}

}  // namespace
