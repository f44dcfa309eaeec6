// 2D physics speed. Falling: 1,000 dynamic boxes and circles onto 200 static boxes for 600
// steps, the engine's scene tree against Box2D driven directly with the same bodies, in the
// same run. Sliding: kinematic bodies moving and sliding inside a walled tile layer (one
// static box per wall cell), time per step at 100, 500 and 1,000 bodies.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/KinematicBody2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/SceneTree.h"

namespace {

using mx::Vector2;
constexpr int STEPS = 600, DYNAMIC = 1000, STATIC = 200;

// The falling scene, the same for both sides: fixed seed.
struct Body {
    Vector2 pos, extents;  // extents.y == 0: a circle of radius extents.x
};
struct Falling {
    std::vector<Body> statics, dynamics;
};
const Falling& falling() {
    static Falling f = [] {
        Falling w;
        std::mt19937 rng(20261231);
        std::uniform_real_distribution<double> u(0, 1);
        // 200 static boxes: a floor of 100 and two staggered rows of pegs above it.
        for (int i = 0; i < STATIC; ++i) {
            if (i < 100) w.statics.push_back({Vector2(-2000 + i * 40, 400), Vector2(20, 20)});
            else w.statics.push_back({Vector2(-1950 + (i - 100) % 50 * 80 + (i >= 150 ? 40 : 0), i >= 150 ? 250 : 150), Vector2(8, 8)});
        }
        for (int i = 0; i < DYNAMIC; ++i) {
            Vector2 p(-1900 + u(rng) * 3800, -100 - u(rng) * 2000);
            if (i % 2) w.dynamics.push_back({p, Vector2(4 + u(rng) * 6, 0)});
            else w.dynamics.push_back({p, Vector2(4 + u(rng) * 6, 4 + u(rng) * 6)});
        }
        return w;
    }();
    return f;
}

mx::Ref<mx::Shape2D> shape_of(const Body& b) {
    if (b.extents.y == 0) {
        auto c = std::make_shared<mx::CircleShape2D>();
        c->set_radius(b.extents.x);
        return c;
    }
    auto r = std::make_shared<mx::RectangleShape2D>();
    r->set_extents(b.extents);
    return r;
}

template <class T>
T* add(mx::Node* parent, const Body& b) {
    auto* n = new T();
    n->set_position(b.pos);
    auto* cs = new mx::CollisionShape2D();
    cs->set_shape(shape_of(b));
    n->add_child(cs);
    parent->add_child(n);
    return n;
}

// Seconds for STEPS steps of the engine's world, after an untimed first step that builds
// the shapes. Timed is the world's step as the tree's fixed-rate step calls it: Box2D's
// step with the engine's work around it (nodes handed in, positions written back, events).
double engine_falling_seconds() {
    mx::SceneTree tree;
    auto* scene = new mx::Node2D();
    tree.get_root()->add_child(scene);
    for (const Body& b : falling().statics) add<mx::StaticBody2D>(scene, b);
    for (const Body& b : falling().dynamics) add<mx::RigidBody2D>(scene, b);
    tree.step_frames(1);
    mx::PhysicsWorld2D* world = mx::PhysicsWorld2D::of(&tree);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < STEPS; ++i) world->step(1.0 / 60);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Box2D with what the engine gives it: metres, the same damping, density from the mass,
// friction 1, no bounce, 8 velocity and 3 position iterations; positions read back.
double box2d_falling_seconds() {
    const double ppm = mx::PhysicsWorld2D::PIXELS_PER_METRE;
    auto m = [ppm](double px) { return float(px / ppm); };
    b2World world(b2Vec2(0, m(mx::PhysicsWorld2D::DEFAULT_GRAVITY)));
    std::vector<b2Body*> moving;
    auto make = [&](const Body& b, bool dynamic) {
        b2BodyDef def;
        def.type = dynamic ? b2_dynamicBody : b2_staticBody;
        def.position.Set(m(b.pos.x), m(b.pos.y));
        def.linearDamping = float(mx::PhysicsWorld2D::DEFAULT_LINEAR_DAMP);
        def.angularDamping = float(mx::PhysicsWorld2D::DEFAULT_ANGULAR_DAMP);
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fd;
        b2CircleShape circle;
        b2PolygonShape box;
        double area;
        if (b.extents.y == 0) {
            circle.m_radius = m(b.extents.x);
            fd.shape = &circle;
            area = b2_pi * double(circle.m_radius) * circle.m_radius;
        } else {
            box.SetAsBox(m(b.extents.x), m(b.extents.y));
            fd.shape = &box;
            area = 4.0 * m(b.extents.x) * m(b.extents.y);
        }
        fd.friction = 1;
        fd.density = dynamic ? float(1.0 / area) : 1.0f;
        body->CreateFixture(&fd);
        if (dynamic) moving.push_back(body);
    };
    for (const Body& b : falling().statics) make(b, false);
    for (const Body& b : falling().dynamics) make(b, true);
    world.Step(1.0f / 60, 8, 3);
    auto t0 = std::chrono::steady_clock::now();
    double sum = 0;
    for (int i = 0; i < STEPS; ++i) {
        world.Step(1.0f / 60, 8, 3);
        for (b2Body* b : moving) sum += b->GetPosition().y;
    }
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_EngineFalling(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(engine_falling_seconds());
}
BENCHMARK(BM_EngineFalling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Box2DFalling(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(box2d_falling_seconds());
}
BENCHMARK(BM_Box2DFalling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// A walled tile layer of 64 x 64 cells of 32 pixels: the border and one cell in eight
// inside are walls, each a static box; bodies sit on free cells and move at random.
constexpr int CELLS = 64;
constexpr double CELL = 32;

void BM_KinematicSlide(benchmark::State& state) {
    const int count = int(state.range(0));
    std::mt19937 rng(7);
    std::vector<bool> wall(CELLS * CELLS);
    for (int y = 0; y < CELLS; ++y)
        for (int x = 0; x < CELLS; ++x)
            wall[size_t(y * CELLS + x)] = x == 0 || y == 0 || x == CELLS - 1 || y == CELLS - 1 || rng() % 8 == 0;
    mx::SceneTree tree;
    auto* scene = new mx::Node2D();
    tree.get_root()->add_child(scene);
    auto cell_shape = std::make_shared<mx::RectangleShape2D>();
    cell_shape->set_extents(Vector2(CELL / 2, CELL / 2));
    for (int y = 0; y < CELLS; ++y)
        for (int x = 0; x < CELLS; ++x) {
            if (!wall[size_t(y * CELLS + x)]) continue;
            auto* s = new mx::StaticBody2D();
            s->set_position(Vector2((x + 0.5) * CELL, (y + 0.5) * CELL));
            auto* cs = new mx::CollisionShape2D();
            cs->set_shape(cell_shape);
            s->add_child(cs);
            scene->add_child(s);
        }
    auto body_shape = std::make_shared<mx::CircleShape2D>();
    body_shape->set_radius(6);
    std::vector<mx::KinematicBody2D*> bodies;
    std::vector<Vector2> velocity;
    while (int(bodies.size()) < count) {
        int c = int(rng() % (CELLS * CELLS));
        if (wall[size_t(c)]) continue;
        auto* k = new mx::KinematicBody2D();
        k->set_position(Vector2((c % CELLS + 0.5) * CELL, (c / CELLS + 0.5) * CELL));
        k->set_collision_layer(2);  // the bodies slide along the walls, not along each other
        k->set_collision_mask(1);
        auto* cs = new mx::CollisionShape2D();
        cs->set_shape(body_shape);
        k->add_child(cs);
        scene->add_child(k);
        bodies.push_back(k);
        double a = double(rng() % 6283) / 1000.0;
        velocity.push_back(Vector2(std::cos(a), std::sin(a)) * 150.0);
    }
    tree.step_frames(1);
    for (auto _ : state) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            Vector2 v = bodies[i]->move_and_slide(velocity[i]);
            // A wall turns it back, so every body keeps meeting walls.
            if (bodies[i]->get_slide_count() > 0) {
                Vector2 n = bodies[i]->get_slide_collision(0)->get_normal();
                velocity[i] = velocity[i] - n * (2 * velocity[i].dot(n));
            }
            benchmark::DoNotOptimize(v);
        }
        tree.step_frames(1);
    }
    state.counters["bodies"] = count;
}
BENCHMARK(BM_KinematicSlide)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

class GoalReporter : public benchmark::ConsoleReporter {
public:
    GoalReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.iterations > 0) seconds[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

void goal(const char* name, double measured, const char* op, double target, const char* unit) {
    bool met = !std::isnan(measured) && (std::string(op) == "<=" ? measured <= target : measured >= target);
    std::printf("goal %s: %.3f%s (target %s %.2f%s) %s\n", name, measured, unit, op, target, unit, met ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& s = reporter.seconds;
    {
        // The machine is shared: the two sides take turns and each keeps its best run.
        double e = 1e9, b = 1e9;
        for (int i = 0; i < 5; ++i) {
            e = std::min(e, engine_falling_seconds());
            b = std::min(b, box2d_falling_seconds());
        }
        std::printf("falling, %d steps, best of 5 taking turns: engine %.1f ms, Box2D %.1f ms\n", STEPS, e * 1e3, b * 1e3);
        goal("falling_step_vs_box2d", e / b, "<=", 1.10, "x");
    }
    if (s.count("BM_KinematicSlide/100") && s.count("BM_KinematicSlide/500") && s.count("BM_KinematicSlide/1000")) {
        double t100 = s["BM_KinematicSlide/100"], t500 = s["BM_KinematicSlide/500"], t1000 = s["BM_KinematicSlide/1000"];
        std::printf("sliding, time per step: %.1f us (100 bodies), %.1f us (500), %.1f us (1000)\n", t100 * 1e6,
                    t500 * 1e6, t1000 * 1e6);
        goal("slide_growth_100_to_1000", t1000 / t100, "<=", 12.0, "x");
    } else {
        goal("slide_growth_100_to_1000", NAN, "<=", 12.0, "x");  // not run: missed
    }
    benchmark::Shutdown();
    return 0;
}
