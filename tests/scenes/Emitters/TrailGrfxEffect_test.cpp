// The trail on the virtual clock: ticks, the point limit, the shrinking when it stops
// emitting, the drift and sway of a still parent, the line a moving parent leaves, and the
// tick's formula point by point.
#include "scenes/Emitters/TrailGrfxEffect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/SceneTree.h"
#include "tests/support/AddNode.h"

namespace {

using mx::Vector2;

constexpr double DT = 0.02;  // with tick_speed 0.05 a tick comes every 4th frame

class TrailTest : public testing::Test {
protected:
    void SetUp() override {
        parent_ = mx::test::add_node<mx::Node2D>(tree_.get_root(), "Torch");
        parent_->set_position(Vector2(100, 200));
        trail_ = new TrailGrfxEffect();
        trail_->set_name("Trail");
    }
    void start() { parent_->add_child(trail_); }
    void ticks(int n) { tree_.step_frames(4 * n, DT); }
    mx::SceneTree tree_;
    mx::Node2D* parent_ = nullptr;
    TrailGrfxEffect* trail_ = nullptr;
};

TEST_F(TrailTest, ReadyDetachesTheLineAndTicksComeEveryTickSpeed) {
    trail_->add_point(Vector2(1, 1));
    start();
    EXPECT_TRUE(trail_->is_set_as_toplevel());
    EXPECT_EQ(trail_->get_point_count(), 0);
    EXPECT_EQ(trail_->noise.get_octaves(), 5);
    tree_.step_frames(3, DT);  // tick 0.02, 0.04, 0.06: not yet past 0.05 before the third
    EXPECT_EQ(trail_->get_point_count(), 0);
    tree_.step_frames(1, DT);
    EXPECT_EQ(trail_->get_point_count(), 1);
    EXPECT_EQ(trail_->tick, 0);
    tree_.step_frames(4, DT);
    EXPECT_EQ(trail_->get_point_count(), 2);
    // The parent's transform does not move the line: the points stay in world space.
    parent_->set_position(Vector2(400, 0));
    EXPECT_EQ(trail_->get_global_transform().xform(Vector2(3, 4)), Vector2(3, 4));
}

TEST_F(TrailTest, AStillParentPilesItsPointsThatDriftUpAndSway) {
    trail_->wildness = 0;
    trail_->wind = Vector2();
    start();
    ticks(40);
    ASSERT_EQ(trail_->get_point_count(), 31);  // never more than max_points + 1
    // Point i (oldest first) has lived through 30 - i later ticks, one pixel up each.
    for (int i = 0; i < 31; ++i) EXPECT_EQ(trail_->get_point_position(i), Vector2(100, 200 - (30 - i))) << i;

    // With the wind, the older points are blown aside, the newest stays on the parent.
    TrailGrfxEffect* windy = mx::test::add_node<TrailGrfxEffect>(parent_, "Windy");
    ticks(40);
    ASSERT_EQ(windy->get_point_count(), 31);
    EXPECT_EQ(windy->get_point_position(30), Vector2(100, 200));
    double spread = 0;
    for (int i = 0; i < 30; ++i) spread = std::max(spread, std::abs(windy->get_point_position(i).x - 100));
    EXPECT_GT(spread, 1.0);
}

TEST_F(TrailTest, AMovingParentLeavesALineBehindIt) {
    trail_->wildness = 0;
    trail_->wind = Vector2();
    trail_->gravity = Vector2();
    start();
    for (int t = 0; t < 10; ++t) {
        parent_->set_position(Vector2(100 + 10 * t, 200));
        ticks(1);
    }
    ASSERT_EQ(trail_->get_point_count(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(trail_->get_point_position(i), Vector2(100 + 10 * i, 200));
}

TEST_F(TrailTest, SwitchedOffItShrinksOnePointATickThenStaysEmpty) {
    start();
    ticks(12);
    ASSERT_EQ(trail_->get_point_count(), 12);
    trail_->emitting = false;
    for (int left = 11; left >= 0; --left) {
        ticks(1);
        EXPECT_EQ(trail_->get_point_count(), left);
        EXPECT_EQ(trail_->point_age.size(), size_t(left));
    }
    ticks(3);
    EXPECT_EQ(trail_->get_point_count(), 0);
    trail_->emitting = true;  // and grows again
    ticks(2);
    EXPECT_EQ(trail_->get_point_count(), 2);
}

TEST_F(TrailTest, OneTickMovesEachOlderPointByGravityJitterAndTheCarriedSway) {
    trail_->wild_speed = 0;  // no jitter: the move is exact
    trail_->gravity = Vector2(0.5, -2);
    start();
    ticks(3);
    ASSERT_EQ(trail_->get_point_count(), 3);
    std::vector<Vector2> before = trail_->get_points();
    std::vector<double> ages = trail_->point_age;
    double sway = trail_->wind_sway;
    double move_time = trail_->tile_move_time;
    ticks(1);  // three frames of ticking time, then the tick itself on the fourth
    move_time = std::fmod(move_time + 4 * 20 * DT, 2000.0);
    mx::Noise noise;
    noise.set_octaves(5);
    ASSERT_EQ(trail_->get_point_count(), 4);
    for (int i = 0; i < 3; ++i) {
        double age = ages[size_t(i)] + 5 * DT;
        double sample = noise.get_noise_2d(before[size_t(i)].x + move_time * 2, before[size_t(i)].y + move_time * 2);
        sway += (sample * age / 2 - sway) * 0.2;
        Vector2 want = before[size_t(i)] + trail_->gravity + trail_->wind * sway;
        EXPECT_NEAR(trail_->get_point_position(i).x, want.x, 1e-9) << i;
        EXPECT_NEAR(trail_->get_point_position(i).y, want.y, 1e-9) << i;
        EXPECT_DOUBLE_EQ(trail_->point_age[size_t(i)], age);
    }
    EXPECT_DOUBLE_EQ(trail_->wind_sway, sway);
    EXPECT_EQ(trail_->get_point_position(3), Vector2(100, 200));
    EXPECT_EQ(trail_->point_age[3], 0.0);
}

TEST_F(TrailTest, JitterStaysWithinItsBoundScaledByWildnessAndAge) {
    trail_->gravity = Vector2();
    trail_->wind = Vector2();
    start();
    ticks(10);
    std::vector<Vector2> before = trail_->get_points();
    std::vector<double> ages = trail_->point_age;
    ticks(1);
    bool moved = false;
    for (int i = 0; i + 1 < int(before.size()); ++i) {
        double bound = 0.01 * 3.0 * (ages[size_t(i)] + 5 * DT) + 1e-12;
        Vector2 d = trail_->get_point_position(i) - before[size_t(i)];
        EXPECT_LE(std::abs(d.x), bound);
        EXPECT_LE(std::abs(d.y), bound);
        moved = moved || d != Vector2();
    }
    EXPECT_TRUE(moved);
}

TEST_F(TrailTest, TheNoiseScrollWrapsAndAParentlessTrailStaysEmpty) {
    start();
    tree_.step_frames(1, 99.0);
    EXPECT_NEAR(trail_->tile_move_time, 1980, 1e-9);
    tree_.step_frames(1, 2.0);
    EXPECT_NEAR(trail_->tile_move_time, 20, 1e-9);

    testing::internal::CaptureStderr();
    auto* loose = mx::test::add_node<TrailGrfxEffect>(tree_.get_root(), "Loose");  // under a plain node
    EXPECT_NE(testing::internal::GetCapturedStderr().find("TrailGrfxEffect \"Loose\": the parent is no 2D node"),
              std::string::npos);
    tree_.step_frames(20, DT);
    EXPECT_EQ(loose->get_point_count(), 0);
}

}  // namespace
