// Tests of the seeded gradient noise: determinism per seed, the [-1, 1] range at every
// octave count, smoothness, and the clamped settings.
#include "engine/math/Noise.h"

#include <gtest/gtest.h>

#include <cmath>

using mx::Noise;

// Seeds 1234 and 1235 are neighbours on purpose, so a seed that is mixed in too weakly would show
// up as equal land.
TEST(Noise, SameSeedAndSettingsGiveTheSameLand) {
    Noise a(1234), b(1234), c(1235);
    a.set_octaves(5);
    b.set_octaves(5);
    c.set_octaves(5);
    int differ = 0;
    for (int i = 0; i < 200; ++i) {
        double x = i * 7.3 - 500, y = i * -3.1 + 20;
        EXPECT_EQ(a.get_noise_2d(x, y), b.get_noise_2d(x, y));
        EXPECT_EQ(a.get_noise_3d(x, y, i), b.get_noise_3d(x, y, i));
        // The comparison adds 0 or 1. Two seeds may agree at a point by chance, so the check below
        // asks for more than 190 differences out of 200, not all of them.
        differ += a.get_noise_2d(x, y) != c.get_noise_2d(x, y);
    }
    EXPECT_GT(differ, 190);

    // Reseeding an existing generator gives the tables of a fresh one.
    c.set_seed(1234);
    // c still has its five octaves from above, so equality here depends on the reseeding alone.
    EXPECT_EQ(c.get_noise_2d(10.5, -3.25), a.get_noise_2d(10.5, -3.25));
}

// Fixed samples: saved maps keep only the seed and the octave count, so a change in the
// generator would change every saved world.
TEST(Noise, KnownValuesStayTheSame) {
    // Persistence and period stay at their defaults, so changing a default breaks these samples
    // just as changing the algorithm would. The tolerance leaves room for rounding in the last
    // bits.
    Noise n(42);
    n.set_octaves(5);
    EXPECT_NEAR(n.get_noise_2d(0, 0), -0.0053693406844066861, 1e-12);
    EXPECT_NEAR(n.get_noise_2d(100.5, -37.25), -0.3257233871122901, 1e-12);
    EXPECT_NEAR(n.get_noise_3d(12, 34, 56), -0.12957345761625216, 1e-12);
}

TEST(Noise, ValuesStayWithinMinusOneAndOneAndUseTheRange) {
    struct Case { int octaves; double persistence; double period; };
    // With weights multiplied by the persistence, -0.7 gives 1 and -0.7. Dividing by their plain
    // sum 0.3 instead of 1.7, the sum of their sizes, would leave the range.
    const Case cases[] = {{1, 0.5, 64}, {3, 0.5, 64}, {5, 0.8, 20}, {9, 1.5, 4}, {2, -0.7, 8}};
    for (const Case& k : cases) {
        Noise n(7);
        n.set_octaves(k.octaves);
        n.set_persistence(k.persistence);
        n.set_period(k.period);
        // Both start at the opposite end, so the first sample replaces them.
        double lo = 1, hi = -1;
        for (int i = 0; i < 20000; ++i) {
            // The index walks a grid of 200 columns and 100 rows: i = 201 is column 1, row 1, so x
            // is -135.63 and y is 5002.11.
            double x = (i % 200) * 1.37 - 137, y = (i / 200) * 2.11 + 5000;
            double v2 = n.get_noise_2d(x, y), v3 = n.get_noise_3d(x, y, x - y);
            ASSERT_GE(v2, -1.0);
            ASSERT_LE(v2, 1.0);
            ASSERT_GE(v3, -1.0);
            ASSERT_LE(v3, 1.0);
            lo = std::min(lo, v2);
            hi = std::max(hi, v2);
        }
        // A generator that returned zero everywhere would pass the range checks, so the samples
        // must also spread to both sides.
        EXPECT_LT(lo, -0.3) << k.octaves;
        EXPECT_GT(hi, 0.3) << k.octaves;
    }
}

TEST(Noise, NearbyPointsGiveNearbyValues) {
    Noise n(99);
    n.set_octaves(1);
    n.set_period(16);
    for (int i = 0; i < 500; ++i) {
        double x = i * 0.9, y = i * 0.37;
        EXPECT_LT(std::fabs(n.get_noise_2d(x, y) - n.get_noise_2d(x + 0.01, y)), 0.01);
        EXPECT_LT(std::fabs(n.get_noise_3d(x, y, 1) - n.get_noise_3d(x, y, 1.01)), 0.01);
    }
}

TEST(Noise, SettingsAreClampedAndBadCoordinatesGiveZero) {
    Noise n;
    n.set_octaves(0);
    EXPECT_EQ(n.get_octaves(), 1);
    n.set_octaves(40);
    EXPECT_EQ(n.get_octaves(), Noise::MAX_OCTAVES);
    n.set_period(0);
    EXPECT_GT(n.get_period(), 0);
    EXPECT_TRUE(std::isfinite(n.get_noise_2d(3.3, 4.4)));
    // NaN compares unequal to everything, so this fails if the bad coordinate leaks into the
    // result.
    EXPECT_EQ(n.get_noise_2d(NAN, 1), 0);
    EXPECT_EQ(n.get_noise_3d(1, INFINITY, 2), 0);
    EXPECT_TRUE(std::isfinite(n.get_noise_2d(1e18, -1e18)));
}
