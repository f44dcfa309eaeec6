// Simple particles: emission over a cycle, flight under gravity, one-shot runs, drawing.
#include "engine/canvas/CPUParticles2D.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace mx {

// Simulates a fixed pool of particles on the CPU and records them for drawing. advance() is the
// heart: it moves the living particles, spawns those whose phase falls inside the step, ends or
// repeats the emission cycle and emits "finished" when a stopped run dies out. The internal
// process notification drives it, and refresh_processing() turns that off while nothing emits or
// lives. Positions are kept in node or world space depending on local_coords_, so spawning,
// reading and drawing all branch on that flag.
MX_REGISTER_CLASS(CPUParticles2D)

namespace {
constexpr double EPS = 1e-9;
}

void CPUParticles2D::_bind(ClassBinder<CPUParticles2D>& b) {
    b.property("emitting", &CPUParticles2D::is_emitting, &CPUParticles2D::set_emitting);
    b.property("amount", &CPUParticles2D::get_amount, &CPUParticles2D::set_amount);
    b.property("lifetime", &CPUParticles2D::get_lifetime, &CPUParticles2D::set_lifetime);
    b.property("one_shot", &CPUParticles2D::get_one_shot, &CPUParticles2D::set_one_shot);
    b.property("explosiveness", &CPUParticles2D::get_explosiveness, &CPUParticles2D::set_explosiveness);
    b.property("speed_scale", &CPUParticles2D::get_speed_scale, &CPUParticles2D::set_speed_scale);
    b.property("local_coords", &CPUParticles2D::get_use_local_coordinates, &CPUParticles2D::set_use_local_coordinates);
    b.property("direction", &CPUParticles2D::get_direction, &CPUParticles2D::set_direction);
    b.property("spread", &CPUParticles2D::get_spread, &CPUParticles2D::set_spread);
    b.property("initial_velocity", &CPUParticles2D::get_initial_velocity, &CPUParticles2D::set_initial_velocity);
    b.property("initial_velocity_random", &CPUParticles2D::get_initial_velocity_random,
               &CPUParticles2D::set_initial_velocity_random);
    b.property("gravity", &CPUParticles2D::get_gravity, &CPUParticles2D::set_gravity);
    b.property("color", &CPUParticles2D::get_color, &CPUParticles2D::set_color);
    b.property("scale_amount", &CPUParticles2D::get_scale_amount, &CPUParticles2D::set_scale_amount);
    b.property("texture", &CPUParticles2D::get_texture, &CPUParticles2D::set_texture);
    b.property("seed", &CPUParticles2D::get_seed, &CPUParticles2D::set_seed);
    b.method("restart", &CPUParticles2D::restart);
    b.method("is_emitting", &CPUParticles2D::is_emitting);
    b.method("set_emitting", &CPUParticles2D::set_emitting);
    b.method("get_active_count", &CPUParticles2D::get_active_count);
    b.method("advance", &CPUParticles2D::advance);
    b.signal("finished");
}

// Turning emission on starts a new cycle but leaves older particles flying; turning it off lets
// the living ones finish, as refresh_processing() keeps the steps coming until the last has died.
void CPUParticles2D::set_emitting(bool on) {
    if (on == emitting_) return;
    emitting_ = on;
    if (on) {
        cycle_ = 0;
        fresh_ = true;
    }
    refresh_processing();
}

void CPUParticles2D::set_amount(int n) {
    amount_ = std::max(1, n);
    // The empty pool makes the next advance() resize it and seed the generator again, so changing
    // the amount also restarts the random sequence.
    particles_.clear();
    cycle_ = 0;
    fresh_ = true;
    update();
}

void CPUParticles2D::set_lifetime(double seconds) {
    if (!(seconds > 0)) {
        print_error("CPUParticles2D.lifetime: must be above 0");
        return;
    }
    lifetime_ = seconds;
}

void CPUParticles2D::set_explosiveness(double e) { explosiveness_ = std::clamp(e, 0.0, 1.0); }
void CPUParticles2D::set_initial_velocity_random(double r) { velocity_random_ = std::clamp(r, 0.0, 1.0); }

void CPUParticles2D::set_use_local_coordinates(bool on) {
    if (on == local_coords_) return;
    local_coords_ = on;
    // Living particles keep their place on the screen.
    Transform2D g = get_global_transform();
    for (Particle& p : particles_) {
        if (on) {
            p.pos = g.xform_inv(p.pos);
            p.vel = g.basis_xform_inv(p.vel);
        } else {
            p.pos = g.xform(p.pos);
            p.vel = g.basis_xform(p.vel);
        }
    }
}

void CPUParticles2D::restart() {
    particles_.clear();
    rng_.seed(uint64_t(seed_));
    cycle_ = 0;
    fresh_ = true;
    emitting_ = true;
    was_alive_ = false;
    refresh_processing();
    update();
}

int CPUParticles2D::get_active_count() const {
    return int(std::count_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.alive; }));
}

std::vector<Vector2> CPUParticles2D::get_particle_positions() const {
    std::vector<Vector2> out;
    Transform2D inv = local_coords_ ? Transform2D() : get_global_transform().affine_inverse();
    for (const Particle& p : particles_)
        if (p.alive) out.push_back(inv.xform(p.pos));
    return out;
}

// Due time of particle i within the cycle, always below the lifetime. With 8 particles, a lifetime
// of 1 and explosiveness 0, particle 2 is due at 0.25; explosiveness 0.5 halves that to 0.125.
double CPUParticles2D::phase_of(int i) const { return double(i) / amount_ * lifetime_ * (1.0 - explosiveness_); }

// Draws two random values, angle first and speed second; changing their number or order changes
// what a given seed produces. With a velocity of 100 and a randomness of 0.3 the speed falls
// between 70 and 100.
void CPUParticles2D::spawn(Particle& p) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double angle = direction_.angle() + (unit(rng_) * 2 - 1) * spread_ * 3.14159265358979323846 / 180.0;
    double speed = velocity_ * (1.0 - unit(rng_) * velocity_random_);
    p.vel = Vector2(std::cos(angle), std::sin(angle)) * speed;
    p.pos = Vector2();
    p.age = 0;
    p.alive = true;
    // In world mode the node's transform is applied once here, so later movement of the node does
    // not drag the particle along.
    if (!local_coords_) {
        Transform2D g = get_global_transform();
        p.pos = g.get_origin();
        p.vel = g.basis_xform(p.vel);
    }
}

void CPUParticles2D::move(Particle& p, double dt) {
    if (!p.alive || dt <= 0) return;
    // Velocity changes before position, so the path depends slightly on the step size: from rest
    // under gravity 98, a step of 0.1 gives a speed of 9.8 and a fall of 0.98.
    p.vel += gravity_ * dt;
    p.pos += p.vel * dt;
    p.age += dt;
    if (p.age + EPS >= lifetime_) p.alive = false;
}

void CPUParticles2D::advance(double delta) {
    double d = delta * speed_scale_;
    if (d <= 0) return;
    if (int(particles_.size()) != amount_) {
        if (particles_.empty()) rng_.seed(uint64_t(seed_));
        particles_.resize(size_t(amount_));
    }
    bool any_before = false;
    // Older particles move before any are spawned, since a new one is moved separately by just its
    // share of the step.
    for (Particle& p : particles_) {
        any_before = any_before || p.alive;
        move(p, d);
    }
    if (emitting_) {
        double t0 = cycle_, t1 = cycle_ + d;
        bool incl = fresh_;
        fresh_ = false;
        // Each round covers one stretch of a cycle. With lifetime 1, 8 particles, cycle_ 0.9 and a
        // step of 0.2, the first round finds no phase between 0.9 and 1; the second has t1 = 0.1
        // and spawns particle 0, already 0.1 seconds old.
        for (int round = 0;; ++round) {
            double end = std::min(t1, lifetime_);
            for (int i = 0; i < amount_; ++i) {
                double ph = phase_of(i);
                // The window's start counts only in a fresh or wrapped cycle; otherwise a phase
                // lying on t0 was served by the step before and would spawn twice.
                bool due = (incl ? ph + EPS >= t0 : ph > t0 + EPS) && ph <= end + EPS;
                if (!due) continue;
                Particle& p = particles_[size_t(i)];
                any_before = true;  // counts for "finished" even if it dies within this step
                spawn(p);
                move(p, t1 - ph);
            }
            if (t1 + EPS < lifetime_) {
                cycle_ = t1;
                break;
            }
            // The cycle is over.
            if (one_shot_ || round > 1000) {
                emitting_ = false;
                cycle_ = 0;
                fresh_ = true;
                break;
            }
            t1 -= lifetime_;
            t0 = 0;
            incl = true;
        }
    }
    bool any = get_active_count() > 0;
    if (any || any_before) update();
    // was_alive_ covers particles that set_amount() removed between steps: nothing lived when this
    // step began, yet the run still has to report its end.
    bool ended = !emitting_ && !any && (any_before || was_alive_);
    was_alive_ = any;
    refresh_processing();
    if (ended) emit_signal("finished");
}

void CPUParticles2D::refresh_processing() { set_process_internal(emitting_ || get_active_count() > 0); }

void CPUParticles2D::_notification(int what) {
    Node2D::_notification(what);
    // emitting_ starts out true without its setter having run, so processing has to be switched on
    // here.
    if (what == NOTIFICATION_ENTER_TREE) refresh_processing();
    else if (what == NOTIFICATION_INTERNAL_PROCESS) advance(get_process_delta_time());
}

void CPUParticles2D::_draw_self() {
    Transform2D inv = local_coords_ ? Transform2D() : get_global_transform().affine_inverse();
    Vector2 tex_size = texture_ ? texture_->get_size() * scale_ : Vector2();
    real_t side = real_t(scale_);
    for (const Particle& p : particles_) {
        if (!p.alive) continue;
        Vector2 at = inv.xform(p.pos);
        if (texture_) draw_texture_rect(texture_, Rect2(at - tex_size * 0.5, tex_size), false, color_);
        else draw_rect(Rect2(at - Vector2(side, side) * 0.5, Vector2(side, side)), color_);
    }
}

}  // namespace mx
