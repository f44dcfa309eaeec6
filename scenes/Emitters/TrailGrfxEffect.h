// `TrailGrfxEffect`: a trail that follows its parent node and sways in a noisy wind. The
// line is drawn at world positions: each tick it adds the parent's position (or, when not
// emitting, drops its oldest point), and every older point ages, drifts with `gravity`,
// jitters more the older it is and is blown by `wind` scaled by a sway read from the noise.
#pragma once

#include <random>
#include <vector>

#include "engine/canvas/Line2D.h"
#include "engine/core/Object.h"
#include "engine/math/Noise.h"

class TrailGrfxEffect : public mx::Line2D {
    MX_CLASS(TrailGrfxEffect, mx::Line2D)
public:
    bool emitting = true;
    double wildness = 3.0;
    mx::Vector2 gravity{0, -1};
    mx::Vector2 wind{15, 5};
    int max_points = 30;  // the line holds at most max_points + 1 points
    double tick_speed = 0.05;

    double tick = 0;
    double wild_speed = 0.01;
    std::vector<double> point_age;
    mx::Noise noise;
    double wind_sway = 0;
    double turbulence = 2.0;
    double tile_move_time = 0;
    mx::WeakRef<mx::Node2D> parent;

    // Seeds the noise and the jitter (the same seed gives the same trail).
    void set_seed(int64_t seed);
    int64_t get_seed() const { return seed_; }

private:
    void _ready();
    void _process(double delta);
    void drop_oldest();
    int64_t seed_ = 0;
    std::mt19937_64 rng_;
};
