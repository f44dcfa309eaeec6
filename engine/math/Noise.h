// Seeded gradient noise with octaves for terrain and effects: values in [-1, 1], the same
// for the same seed, settings and coordinates on every run and machine.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/MathTypes.h"

namespace mx {

// Perlin-style gradient noise. One sample sums `octaves` layers: layer i is read at
// coordinates × lacunarity^i / period and weighted by persistence^i; the sum is divided by
// the total weight, so the result stays in [-1, 1]. Each layer has its own permutation and
// offset drawn from the seed, so the layers do not all vanish at the same lattice points.
class Noise {
public:
    static constexpr int MAX_OCTAVES = 9;

    explicit Noise(int64_t seed = 0);

    void set_seed(int64_t seed);
    int64_t get_seed() const { return seed_; }
    // Clamped to 1 .. MAX_OCTAVES.
    void set_octaves(int octaves);
    int get_octaves() const { return octaves_; }
    // Size of the largest features in coordinate units; at least 0.1.
    void set_period(real_t period);
    real_t get_period() const { return period_; }
    // Weight factor from one layer to the next.
    void set_persistence(real_t persistence) { persistence_ = persistence; }
    real_t get_persistence() const { return persistence_; }
    // Frequency factor from one layer to the next.
    void set_lacunarity(real_t lacunarity) { lacunarity_ = lacunarity; }
    real_t get_lacunarity() const { return lacunarity_; }

    real_t get_noise_2d(real_t x, real_t y) const;
    real_t get_noise_3d(real_t x, real_t y, real_t z) const;
    real_t get_noise_2dv(const Vector2& v) const { return get_noise_2d(v.x, v.y); }
    real_t get_noise_3dv(const Vector3& v) const { return get_noise_3d(v.x, v.y, v.z); }

private:
    struct Layer {
        std::array<uint8_t, 512> perm;
        real_t ox, oy, oz;
    };
    real_t layer_2d(const Layer& l, real_t x, real_t y) const;
    real_t layer_3d(const Layer& l, real_t x, real_t y, real_t z) const;

    int64_t seed_ = 0;
    int octaves_ = 3;
    real_t period_ = 64.0;
    real_t persistence_ = 0.5;
    real_t lacunarity_ = 2.0;
    std::array<Layer, MAX_OCTAVES> layers_{};
};

}  // namespace mx
