// The trail effect.
#include "scenes/Emitters/TrailGrfxEffect.h"

#include <cmath>

#include "engine/core/Print.h"

// Moves a line of points that trails behind the parent node. Frames add up until the tick time has
// passed; then one step adds a point or drops the oldest, and shifts all but the newest. The point
// list of the line and point_age run in parallel, index 0 being the oldest, so both must be
// changed together. Noise gives a slow sway and the random generator a small jitter.
MX_REGISTER_CLASS(TrailGrfxEffect)
void TrailGrfxEffect::_bind(mx::ClassBinder<TrailGrfxEffect>& b) {
    b.ready(&TrailGrfxEffect::_ready);
    b.process(&TrailGrfxEffect::_process);
    b.property("emitting", &TrailGrfxEffect::emitting);
    b.property("wildness", &TrailGrfxEffect::wildness);
    b.property("gravity", &TrailGrfxEffect::gravity);
    b.property("wind", &TrailGrfxEffect::wind);
    b.property("max_points", &TrailGrfxEffect::max_points);
    b.property("tick_speed", &TrailGrfxEffect::tick_speed);
    b.property("wild_speed", &TrailGrfxEffect::wild_speed);
    b.property("turbulence", &TrailGrfxEffect::turbulence);
    b.property("seed", &TrailGrfxEffect::get_seed, &TrailGrfxEffect::set_seed);
}

void TrailGrfxEffect::set_seed(int64_t seed) {
    seed_ = seed;
    noise.set_seed(seed);
    rng_.seed(uint64_t(seed));
}

void TrailGrfxEffect::_ready() {
    noise.set_octaves(5);
    // Seeds the generator even when no seed was set, so the default of 0 also gives a repeatable
    // jitter.
    rng_.seed(uint64_t(seed_));
    parent = dynamic_cast<mx::Node2D*>(get_parent());
    if (!parent) mx::print_error("TrailGrfxEffect \"" + get_name() + "\": the parent is no 2D node; nothing to follow");
    set_as_toplevel(true);  // drawn at world positions, not in the parent's frame
    clear_points();
    point_age.clear();
}

// Removes the point and its age together; otherwise every later age would belong to the wrong
// point.
void TrailGrfxEffect::drop_oldest() {
    if (get_point_count() == 0) return;
    remove_point(0);
    if (!point_age.empty()) point_age.erase(point_age.begin());
}

void TrailGrfxEffect::_process(double delta) {
    // The noise offset grows by 20 a second and wraps at 2000, after 100 seconds. fmod keeps the
    // sign, so a negative result is lifted back into the range.
    tile_move_time = std::fmod(tile_move_time + 20 * delta, 2000.0);
    if (tile_move_time < 0) tile_move_time += 2000.0;
    // With tick_speed 0.05 and frames of 0.02, three frames bring tick to 0.06 and the fourth does
    // the step.
    if (!(tick > tick_speed)) {
        tick += delta;
        return;
    }
    tick = 0;
    point_age.resize(size_t(get_point_count()), 0.0);  // points added from outside start young
    mx::Node2D* p = parent.get();
    if (emitting && p) {
        // Checked before adding: with max_points 30, a line of 31 drops to 30 and the new point
        // makes it 31 again.
        if (get_point_count() > max_points) drop_oldest();
        add_point(p->get_global_position());
        point_age.push_back(0.0);
    } else {
        drop_oldest();
    }
    // The distribution needs its lower bound not above its upper one, so a negative wild_speed is
    // taken by its size.
    const double bound = std::abs(wild_speed);
    std::uniform_real_distribution<double> jitter(-bound, bound);
    const double drift = tile_move_time * turbulence;
    // Stops short of the last point, which keeps the position it was added at until a newer one
    // follows it.
    for (int i = 0; i + 1 < get_point_count(); ++i) {
        double& age = point_age[size_t(i)];
        age += 5 * delta;
        mx::Vector2 pt = get_point_position(i);
        double sample = noise.get_noise_2d(pt.x + drift, pt.y + drift);
        // Moves the sway a fifth of the way to its target and carries it on to the next point, so
        // neighbours bend alike. From 0, a sample of 0.4 at age 2 has the target 0.4 and gives
        // 0.08.
        wind_sway += (sample * age / 2 - wind_sway) * 0.2;
        mx::Vector2 j(jitter(rng_), jitter(rng_));
        set_point_position(i, pt + gravity + j * (wildness * age) + wind * wind_sway);
    }
}
