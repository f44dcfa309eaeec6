// Seeded gradient noise with octaves; see Noise.h.
#include "engine/math/Noise.h"

#include <algorithm>
#include <cmath>

namespace mx {

namespace {

// splitmix64: a fixed generator, so a seed gives the same tables with every standard library.
uint64_t next_random(uint64_t& state) {
    // The state is taken by reference and moves on with each call, so the order of draws in
    // set_seed() is part of the result: one draw added or left out changes every table after it.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Runs from 0 to 1 with zero first and second derivatives at both ends, so neighbouring cells join
// without a visible crease.
inline real_t fade(real_t t) { return t * t * t * (t * (t * 6 - 15) + 10); }
inline real_t lerp(real_t a, real_t b, real_t t) { return a + (b - a) * t; }

// Lattice cell of a coordinate, wrapped to 0..255, and the offset inside it.
inline int lattice(real_t v, real_t& frac) {
    // floor, not truncation, keeps negative coordinates continuous: v = -0.25 gives cell -1 and
    // offset 0.75, and the cell wraps to 255. Wrapping before the int cast keeps large coordinates
    // from overflowing it.
    real_t f = std::floor(v);
    frac = v - f;
    real_t m = std::fmod(f, 256.0);
    if (m < 0) m += 256.0;
    return int(m);
}

constexpr real_t S = 0.70710678118654752440;  // 1/sqrt(2)

// Unit gradients: eight directions in 2D, the twelve cube edges in 3D.
inline real_t grad2(int h, real_t x, real_t y) {
    // Table values are 0..255, so each of the eight directions gets 32 of them. The diagonals need
    // S to have length 1 like the axes.
    switch (h & 7) {
        case 0: return x;
        case 1: return -x;
        case 2: return y;
        case 3: return -y;
        case 4: return (x + y) * S;
        case 5: return (-x + y) * S;
        case 6: return (x - y) * S;
        default: return (-x - y) * S;
    }
}

inline real_t grad3(int h, real_t x, real_t y, real_t z) {
    // 256 is not a multiple of 12: cases 0..3 get 22 table values and the others 21, a slight and
    // harmless bias.
    switch (h % 12) {
        case 0: return (x + y) * S;
        case 1: return (-x + y) * S;
        case 2: return (x - y) * S;
        case 3: return (-x - y) * S;
        case 4: return (x + z) * S;
        case 5: return (-x + z) * S;
        case 6: return (x - z) * S;
        case 7: return (-x - z) * S;
        case 8: return (y + z) * S;
        case 9: return (-y + z) * S;
        case 10: return (y - z) * S;
        default: return (-y - z) * S;
    }
}

// With unit gradients a layer stays within sqrt(n)/2 in n dimensions; these scale it to 1.
constexpr real_t SCALE_2D = 1.41421356237309504880;
constexpr real_t SCALE_3D = 1.15470053837925152902;

}  // namespace

Noise::Noise(int64_t seed) { set_seed(seed); }

void Noise::set_seed(int64_t seed) {
    seed_ = seed;
    // One state runs through all the layers, so each gets different tables. Every layer is filled
    // whatever octaves_ is, so set_octaves() needs no new seeding.
    uint64_t state = uint64_t(seed);
    for (Layer& l : layers_) {
        std::array<uint8_t, 256> p;
        for (int i = 0; i < 256; ++i) p[size_t(i)] = uint8_t(i);
        // Fisher-Yates shuffle from the top; swapping keeps p a permutation of 0..255.
        for (int i = 255; i > 0; --i) {
            int j = int(next_random(state) % uint64_t(i + 1));
            std::swap(p[size_t(i)], p[size_t(j)]);
        }
        // The table is stored twice so that sums of indices need no wrapping: the largest is 255 +
        // 255 + 1 = 511.
        for (int i = 0; i < 512; ++i) l.perm[size_t(i)] = p[size_t(i & 255)];
        // The top 53 bits over 2^53 give a value in [0, 1), so the offset lies in [0, 256), one
        // full turn of the lattice.
        l.ox = real_t(next_random(state) >> 11) / real_t(1ull << 53) * 256.0;
        l.oy = real_t(next_random(state) >> 11) / real_t(1ull << 53) * 256.0;
        l.oz = real_t(next_random(state) >> 11) / real_t(1ull << 53) * 256.0;
    }
}

void Noise::set_octaves(int octaves) { octaves_ = std::clamp(octaves, 1, MAX_OCTAVES); }

// NaN keeps the old period, and the lower bound keeps 1 / period_ at 10 or less.
void Noise::set_period(real_t period) { period_ = std::isnan(period) ? period_ : std::max<real_t>(period, 0.1); }

real_t Noise::layer_2d(const Layer& l, real_t x, real_t y) const {
    real_t xf, yf;
    int X = lattice(x, xf), Y = lattice(y, yf);
    const auto& p = l.perm;
    // X + 1 may be 256, which holds the same value as entry 0, so the pattern repeats without a
    // seam.
    int a = p[size_t(X)], b = p[size_t(X + 1)];
    // Each corner's gradient is applied to the offset from that corner, hence the - 1 on the far
    // sides.
    real_t n00 = grad2(p[size_t(a + Y)], xf, yf);
    real_t n10 = grad2(p[size_t(b + Y)], xf - 1, yf);
    real_t n01 = grad2(p[size_t(a + Y + 1)], xf, yf - 1);
    real_t n11 = grad2(p[size_t(b + Y + 1)], xf - 1, yf - 1);
    real_t u = fade(xf), v = fade(yf);
    return lerp(lerp(n00, n10, u), lerp(n01, n11, u), v) * SCALE_2D;
}

real_t Noise::layer_3d(const Layer& l, real_t x, real_t y, real_t z) const {
    real_t xf, yf, zf;
    int X = lattice(x, xf), Y = lattice(y, yf), Z = lattice(z, zf);
    const auto& p = l.perm;
    int a = p[size_t(X)] + Y, b = p[size_t(X + 1)] + Y;
    int aa = p[size_t(a)] + Z, ab = p[size_t(a + 1)] + Z;
    int ba = p[size_t(b)] + Z, bb = p[size_t(b + 1)] + Z;
    real_t u = fade(xf), v = fade(yf), w = fade(zf);
    // x0 to x3 are the cell's four edges along x, at (y, z) = (0,0), (1,0), (0,1), (1,1); they are
    // blended along y, then z.
    real_t x0 = lerp(grad3(p[size_t(aa)], xf, yf, zf), grad3(p[size_t(ba)], xf - 1, yf, zf), u);
    real_t x1 = lerp(grad3(p[size_t(ab)], xf, yf - 1, zf), grad3(p[size_t(bb)], xf - 1, yf - 1, zf), u);
    real_t x2 = lerp(grad3(p[size_t(aa + 1)], xf, yf, zf - 1), grad3(p[size_t(ba + 1)], xf - 1, yf, zf - 1), u);
    real_t x3 = lerp(grad3(p[size_t(ab + 1)], xf, yf - 1, zf - 1), grad3(p[size_t(bb + 1)], xf - 1, yf - 1, zf - 1), u);
    return lerp(lerp(x0, x1, v), lerp(x2, x3, v), w) * SCALE_3D;
}

real_t Noise::get_noise_2d(real_t x, real_t y) const {
    // NaN or infinity would reach the int cast in lattice(), so it is answered with 0 here.
    if (!std::isfinite(x) || !std::isfinite(y)) return 0;
    real_t sum = 0, weight = 0, amp = 1, freq = 1 / period_;
    for (int i = 0; i < octaves_; ++i) {
        const Layer& l = layers_[size_t(i)];
        sum += amp * layer_2d(l, x * freq + l.ox, y * freq + l.oy);
        // The absolute value keeps the divisor a true bound when persistence is negative. With the
        // defaults the weights are 1 + 0.5 + 0.25 = 1.75, for features of 64, 32 and 16 units.
        weight += std::fabs(amp);
        amp *= persistence_;
        freq *= lacunarity_;
    }
    return weight > 0 ? std::clamp(sum / weight, -1.0, 1.0) : 0.0;
}

// Sums layers as get_noise_2d() does, but with other gradients and the z offset, so z = 0 does not
// reproduce the 2D values.
real_t Noise::get_noise_3d(real_t x, real_t y, real_t z) const {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return 0;
    real_t sum = 0, weight = 0, amp = 1, freq = 1 / period_;
    for (int i = 0; i < octaves_; ++i) {
        const Layer& l = layers_[size_t(i)];
        sum += amp * layer_3d(l, x * freq + l.ox, y * freq + l.oy, z * freq + l.oz);
        weight += std::fabs(amp);
        amp *= persistence_;
        freq *= lacunarity_;
    }
    return weight > 0 ? std::clamp(sum / weight, -1.0, 1.0) : 0.0;
}

}  // namespace mx
