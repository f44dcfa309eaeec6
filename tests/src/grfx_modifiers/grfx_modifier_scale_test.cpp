// The scale pulse on the virtual clock: the swing around the scale taken when ready, its
// period, the phase kept in [-pi, pi), and no change without power.
#include "src/grfx_modifiers/grfx_modifier_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/scene/SceneTree.h"

namespace {

using mx::Vector2;
constexpr double pi = std::numbers::pi;

// One run of `frames` steps of `delta` seconds. Negative power and speed are allowed and covered.
struct PulseCase {
    double power, speed;
    Vector2 scale;
    int frames;
    double delta;
};

TEST(GrfxModifierScaleTest, ScaleIsTheReadyScalePlusSineOfThePhaseTimesPower) {
    const PulseCase cases[] = {
        {0.1, 1, Vector2(1, 1), 30, 0.05},   // 1.5 s: near the top of the swing
        {0.1, 1, Vector2(1, 1), 100, 0.05},  // past pi: the phase wrapped
        {0.5, 3, Vector2(2, 0.5), 77, 0.02},
        {0.0, 5, Vector2(1.5, 1.5), 50, 0.1},
        {-0.2, -2, Vector2(1, 3), 40, 0.03},
    };
    for (const PulseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "power " << c.power << " speed " << c.speed);
        mx::SceneTree tree;
        auto* node = new grfx_modifier_scale();
        node->set_scale(c.scale);
        node->power = c.power;
        node->speed = c.speed;
        // The node takes its base scale when it becomes ready, so the scale has to be set before
        // this call.
        tree.get_root()->add_child(node);
        tree.step_frames(c.frames, c.delta);
        // remainder() wraps to the nearest multiple of 2 pi, the same range the node keeps: 100
        // frames of 0.05 give 5, which becomes about -1.283.
        double phase = std::remainder(c.frames * c.delta * c.speed, 2 * pi);
        EXPECT_NEAR(node->time, phase, 1e-9);
        EXPECT_GE(node->time, -pi);
        EXPECT_LT(node->time, pi);
        // The swing is added equally to both axes, not multiplied, so (2, 0.5) keeps its
        // difference of 1.5.
        Vector2 want = c.scale + Vector2(1, 1) * (std::sin(phase) * c.power);
        EXPECT_NEAR(node->get_scale().x, want.x, 1e-9);
        EXPECT_NEAR(node->get_scale().y, want.y, 1e-9);
        if (c.power == 0) {
            // Exact, with no tolerance: zero power must not even leave a rounding error.
            EXPECT_EQ(node->get_scale(), c.scale);
        }
    }
}

TEST(GrfxModifierScaleTest, PowerPointOneSwingsBetweenPointNineAndOnePointOneOverTwoPi) {
    mx::SceneTree tree;
    auto* node = new grfx_modifier_scale();
    node->power = 0.1;
    tree.get_root()->add_child(node);
    double lo = 1, hi = 1, t = 0, first_peak = -1, second_peak = -1, last = 1;
    bool rising = true;
    // Peaks fall near 1.57 s and 7.85 s, so 8 seconds hold both, with the low point near 4.71 s
    // between them.
    for (int f = 0; f < 800; ++f) {  // 8 seconds at 10 ms
        tree.step_frames(1, 0.01);
        t += 0.01;
        double s = node->get_scale().x;
        EXPECT_EQ(node->get_scale().y, s);
        lo = std::min(lo, s);
        hi = std::max(hi, s);
        // A peak shows only on the first falling frame, hence the step back by 0.01.
        if (rising && s < last) {
            (first_peak < 0 ? first_peak : second_peak) = t - 0.01;
            if (second_peak > 0) break;
        }
        rising = s >= last;
        last = s;
    }
    EXPECT_NEAR(lo, 0.9, 1e-4);
    EXPECT_NEAR(hi, 1.1, 1e-4);
    // Each peak is known only to about one frame, so two frames are allowed.
    EXPECT_NEAR(second_peak - first_peak, 2 * pi, 0.02);
}

}  // namespace
