// Particles on the frame loop: emission spread over the cycle or all at once, one-shot runs
// that stop emitting after one lifetime and report when the last particle dies, continuous
// emission, gravity, and the squares they draw.
#include "engine/canvas/CPUParticles2D.h"

#include <gtest/gtest.h>

#include "tests/support/CanvasFixture.h"

namespace mx {
namespace {

class ParticlesTest : public test::CanvasFixture {
protected:
    CPUParticles2D* make(bool one_shot, double explosiveness) {
        auto* p = add<CPUParticles2D>();
        p->set_amount(4);
        p->set_lifetime(1.0);
        p->set_one_shot(one_shot);
        p->set_explosiveness(explosiveness);
        p->set_spread(0);
        p->set_gravity(Vector2());
        p->connect_fn("finished", nullptr, [this](const Array&) { finished.push_back(tree_->get_frame()); });
        return p;
    }
    void frames(int n) { tree_->step_frames(n); }
    std::vector<uint64_t> finished;
};

TEST_F(ParticlesTest, OneShotSpreadOverTheCycleThenStopsAndFinishes) {
    CPUParticles2D* p = make(true, 0.0);
    p->set_initial_velocity(60);
    frames(1);
    EXPECT_EQ(p->get_active_count(), 1);
    frames(29);  // t = 0.5: the particles of 0, 0.25 and 0.5 s fly
    EXPECT_EQ(p->get_active_count(), 3);
    auto pos = p->get_particle_positions();
    ASSERT_EQ(pos.size(), 3u);
    EXPECT_NEAR(pos[0].x, 30, 1e-6);  // 0.5 s at 60 px/s along +x
    EXPECT_NEAR(pos[2].x, 0, 1e-6);
    EXPECT_TRUE(p->is_emitting());
    frames(30);  // t = 1: one lifetime of emission, the first particle's end
    EXPECT_FALSE(p->is_emitting());
    EXPECT_EQ(p->get_active_count(), 3);
    frames(44);
    EXPECT_EQ(p->get_active_count(), 1);
    EXPECT_TRUE(finished.empty());
    frames(1);  // t = 1.75: the last one dies
    EXPECT_EQ(p->get_active_count(), 0);
    EXPECT_EQ(finished, std::vector<uint64_t>{105});
    frames(60);
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(p->get_active_count(), 0);

    p->restart();  // a second run behaves the same
    frames(105);
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(ParticlesTest, ExplosiveOneShotDrawsSquaresUntilItsLifetimeEnds) {
    CPUParticles2D* p = make(true, 1.0);
    p->set_position(Vector2(10, 20));
    p->set_scale_amount(4);
    p->set_color(Color(1, 0, 0, 1));
    frames(1);
    EXPECT_EQ(p->get_active_count(), 4);
    render();
    EXPECT_EQ(px(10, 20), 0xFF0000FFu);
    EXPECT_EQ(px(8, 18), 0xFF0000FFu);
    EXPECT_EQ(px(13, 20), 0x000000FFu);
    frames(58);
    EXPECT_EQ(p->get_active_count(), 4);
    frames(1);  // t = 1
    EXPECT_EQ(p->get_active_count(), 0);
    EXPECT_FALSE(p->is_emitting());
    EXPECT_EQ(finished, std::vector<uint64_t>{60});
    render();
    EXPECT_EQ(px(10, 20), 0x000000FFu);
}

TEST_F(ParticlesTest, ContinuousEmissionKeepsItsAmountAndGravityPulls) {
    CPUParticles2D* p = make(false, 0.0);
    p->set_gravity(Vector2(0, 100));
    frames(180);
    EXPECT_TRUE(p->is_emitting());
    EXPECT_EQ(p->get_active_count(), 4);
    EXPECT_TRUE(finished.empty());
    // The oldest particle has flown for 0.75 s: y = g t^2 / 2 = 28.1 (within a step's error).
    auto pos = p->get_particle_positions();
    double lowest = 0;
    for (Vector2 v : pos) lowest = std::max(lowest, double(v.y));
    EXPECT_NEAR(lowest, 28.1, 1.5);
    p->set_emitting(false);  // those in flight live on, then it reports
    frames(60);
    EXPECT_EQ(p->get_active_count(), 0);
    EXPECT_EQ(finished.size(), 1u);
}

}  // namespace
}  // namespace mx
