// Simple particles: `amount` particles per cycle of `lifetime` seconds, spread over the
// cycle (explosiveness 0) or all at its start (explosiveness 1), each flying from the node
// along `direction` turned by up to `spread` degrees either way, at `initial_velocity`
// (less up to `initial_velocity_random` of it), pulled by `gravity`, drawn as a square of
// `scale_amount` pixels in `color` or as `texture` centred on the particle.
//
// A one-shot run emits one cycle: after one lifetime `emitting` turns false by itself, the
// particles in flight live out their lifetime, and "finished" is emitted when the last one
// dies. Particles move on the tree's per-frame step; the random numbers come from `seed`
// (restart() starts the sequence again), so runs repeat exactly.
#pragma once

#include <random>
#include <vector>

#include "engine/canvas/Node2D.h"

namespace mx {

class Texture;

class CPUParticles2D : public Node2D {
    MX_CLASS(CPUParticles2D, Node2D)
public:
    bool is_emitting() const { return emitting_; }
    void set_emitting(bool on);
    int get_amount() const { return amount_; }
    void set_amount(int n);  // at least 1
    double get_lifetime() const { return lifetime_; }
    void set_lifetime(double seconds);  // above 0
    bool get_one_shot() const { return one_shot_; }
    void set_one_shot(bool on) { one_shot_ = on; }
    double get_explosiveness() const { return explosiveness_; }
    void set_explosiveness(double e);  // 0..1
    double get_speed_scale() const { return speed_scale_; }
    void set_speed_scale(double s) { speed_scale_ = s < 0 ? 0 : s; }
    bool get_use_local_coordinates() const { return local_coords_; }
    void set_use_local_coordinates(bool on);

    Vector2 get_direction() const { return direction_; }
    void set_direction(Vector2 d) { direction_ = d; }
    double get_spread() const { return spread_; }  // degrees
    void set_spread(double deg) { spread_ = deg; }
    double get_initial_velocity() const { return velocity_; }
    void set_initial_velocity(double v) { velocity_ = v; }
    double get_initial_velocity_random() const { return velocity_random_; }
    void set_initial_velocity_random(double r);  // 0..1
    Vector2 get_gravity() const { return gravity_; }
    void set_gravity(Vector2 g) { gravity_ = g; }
    Color get_color() const { return color_; }
    void set_color(const Color& c) { color_ = c; update(); }
    double get_scale_amount() const { return scale_; }
    void set_scale_amount(double s) { scale_ = s; update(); }
    Ref<Texture> get_texture() const { return texture_; }
    void set_texture(const Ref<Texture>& t) { texture_ = t; update(); }
    int64_t get_seed() const { return seed_; }
    void set_seed(int64_t s) { seed_ = s; }

    // Clears the particles and starts a new cycle (emitting).
    void restart();
    int get_active_count() const;
    // Positions of the living particles in the node's space.
    std::vector<Vector2> get_particle_positions() const;

    // Advances by `delta` seconds as a frame would.
    void advance(double delta);

protected:
    void _notification(int what) override;
    void _draw_self() override;

private:
    struct Particle {
        Vector2 pos, vel;
        double age = 0;
        bool alive = false;
    };
    void spawn(Particle& p);
    void move(Particle& p, double dt);
    double phase_of(int i) const;
    void refresh_processing();

    bool emitting_ = true;
    int amount_ = 8;
    double lifetime_ = 1.0;
    bool one_shot_ = false;
    double explosiveness_ = 0;
    double speed_scale_ = 1.0;
    bool local_coords_ = true;
    Vector2 direction_{1, 0};
    double spread_ = 45;
    double velocity_ = 0;
    double velocity_random_ = 0;
    Vector2 gravity_{0, 98};
    Color color_{1, 1, 1, 1};
    double scale_ = 1.0;
    Ref<Texture> texture_;
    int64_t seed_ = 0;

    std::vector<Particle> particles_;
    std::mt19937_64 rng_;
    double cycle_ = 0;        // seconds into the emission cycle
    bool fresh_ = true;       // a new cycle: particles at phase 0 are due now
    bool was_alive_ = false;  // some particle lived at the last step (for "finished")
};

}  // namespace mx
