// Projectiles and physics items: 300 projectiles bouncing among 100 physics items in a walled
// arena for 300 frames, every contact reported to the scripts' handlers. The frame (the
// scripts' per-frame and force steps, the contact handlers and the physics step) against the
// physics step alone: the same bodies as plain rigid bodies with their contact reports on,
// stepped by the world as the tree's fixed-rate step calls it, in the same run.
// Times are the thread's processor time. The run ends with one goal line per goal.
#include <benchmark/benchmark.h>

#include <ctime>
#include <random>
#include <vector>

#include "bench/BenchGoals.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Bullet.h"
#include "src/AppGames/ObjectPhysic.h"
#include "src/global_var.h"

namespace {

using mx::Vector2;

// The thread's processor time in seconds: steadier than the wall clock on a loaded machine.
double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr int PROJECTILES = 300, ITEMS = 100, FRAMES = 300;
constexpr double W = 1600, H = 1000;

// Where everything starts, the same for both sides: fixed seed.
struct Start {
    std::vector<Vector2> items;
    std::vector<std::pair<Vector2, Vector2>> shots;  // position, direction
};
const Start& start() {
    static Start s = [] {
        Start st;
        for (int i = 0; i < ITEMS; ++i) st.items.push_back(Vector2(150 + (i % 10) * 140, 100 + (i / 10) * 85));
        std::mt19937 rng(20261231);
        std::uniform_real_distribution<double> u(0, 1);
        for (int i = 0; i < PROJECTILES; ++i) {
            Vector2 p(40 + u(rng) * (W - 80), 40 + u(rng) * (H - 80));
            double a = u(rng) * 6.283185307179586;
            st.shots.push_back({p, Vector2(std::cos(a), std::sin(a))});
        }
        return st;
    }();
    return s;
}

mx::Ref<mx::Shape2D> box(Vector2 extents) {
    auto r = std::make_shared<mx::RectangleShape2D>();
    r->set_extents(extents);
    return r;
}

mx::Ref<mx::Shape2D> circle(double radius) {
    auto c = std::make_shared<mx::CircleShape2D>();
    c->set_radius(radius);
    return c;
}

template <class T>
T* body(mx::Node* parent, Vector2 at, const mx::Ref<mx::Shape2D>& shape) {
    auto* b = new T();
    b->set_position(at);
    auto* cs = new mx::CollisionShape2D();
    cs->set_name("CollisionShape2D");
    cs->set_shape(shape);
    b->add_child(cs);
    parent->add_child(b);
    return b;
}

void walls(mx::Node* parent) {
    body<mx::StaticBody2D>(parent, Vector2(W / 2, -10), box(Vector2(W / 2, 10)));
    body<mx::StaticBody2D>(parent, Vector2(W / 2, H + 10), box(Vector2(W / 2, 10)));
    body<mx::StaticBody2D>(parent, Vector2(-10, H / 2), box(Vector2(10, H / 2)));
    body<mx::StaticBody2D>(parent, Vector2(W + 10, H / 2), box(Vector2(10, H / 2)));
}

// The projectiles keep flying: no time-out, no freeing on impact, no explosion; they bounce.
void set_up_projectile(Bullet* b) {
    b->timeTriggerMs_FreeMem = -1;
    b->onCollision_FreeMem = false;
    b->onCollision_Explosion = false;
    b->set_bounce(1);
    b->set_linear_damp(0);
}

struct ScriptWorld {
    mx::SceneTree tree;
    global_var* gv = nullptr;
    int contacts = 0;
};

// The scene with the scripts: the items from their template, the projectiles launched along
// their directions from their start (a plain node stands for the shooter).
std::unique_ptr<ScriptWorld> script_world() {
    auto w = std::make_unique<ScriptWorld>();
    w->gv = new global_var();
    w->gv->set_name("global_var");
    w->tree.get_root()->add_child(w->gv);
    auto* scene = new mx::Node2D();
    scene->set_name("Scene");
    auto* world = new mx::Node2D();
    world->set_name("World");
    scene->add_child(world);
    auto* objects = new mx::Node2D();
    objects->set_name("Objects");
    world->add_child(objects);
    auto* bullets = new mx::Node2D();
    bullets->set_name("Bullets");
    world->add_child(bullets);
    w->tree.get_root()->add_child(scene);
    w->gv->objectsNodeContainer = objects;
    w->gv->bulletsNodeContainer = bullets;
    w->gv->GAME_PAUSE = false;
    walls(world);
    auto item = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/ObjectPhysicCrate");
    auto shot = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/Bullet");
    for (Vector2 at : start().items) {
        auto* o = dynamic_cast<ObjectPhysic*>(item->instance());
        o->set_position(at);
        objects->add_child(o);
    }
    auto* gun = new mx::Node2D();
    world->add_child(gun);
    for (const auto& [at, dir] : start().shots) {
        auto* b = dynamic_cast<Bullet*>(shot->instance());
        set_up_projectile(b);
        bullets->add_child(b);
        gun->set_position(at);
        b->fireDirection(gun, dir);
    }
    return w;
}

// The same bodies without scripts: plain rigid bodies with the templates' shapes, masses,
// layers, masks, bounce and friction, and their contact reports on.
std::unique_ptr<mx::SceneTree> plain_world() {
    auto tree = std::make_unique<mx::SceneTree>();
    auto* scene = new mx::Node2D();
    tree->get_root()->add_child(scene);
    walls(scene);
    auto report = [](mx::RigidBody2D* b) {
        b->set_contact_monitor(true);
        b->set_max_contacts_reported(4);
        b->set_gravity_scale(0);
    };
    for (Vector2 at : start().items) {
        auto* o = body<mx::RigidBody2D>(scene, at, box(Vector2(12, 12)));
        report(o);
        o->set_mass(5);
        o->set_friction(0.2);
        o->set_collision_mask(1023);
    }
    for (const auto& [at, dir] : start().shots) {
        auto* b = body<mx::RigidBody2D>(scene, at, circle(4));
        report(b);
        b->set_friction(0);
        b->set_bounce(1);
        b->set_linear_damp(0);
        b->set_continuous_collision_detection_mode(1);
        b->set_collision_layer(0);
        b->set_collision_mask(1);
        b->set_rotation_degrees(0);
        b->set_linear_velocity(dir * 800);
    }
    return tree;
}

void BM_ProjectileFrame(benchmark::State& state) {
    for (auto _ : state) {
        mx::bench::QuietStdout quiet;
        auto w = script_world();
        w->tree.step_frames(1);  // untimed: the shapes reach the world
        const double t0 = cpu_seconds();
        w->tree.step_frames(FRAMES);
        state.SetIterationTime((cpu_seconds() - t0) / FRAMES);
    }
}
BENCHMARK(BM_ProjectileFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PhysicsStepAlone(benchmark::State& state) {
    for (auto _ : state) {
        auto tree = plain_world();
        tree->step_frames(1);
        mx::PhysicsWorld2D* world = mx::PhysicsWorld2D::of(tree.get());
        const double t0 = cpu_seconds();
        for (int i = 0; i < FRAMES; ++i) world->step(1.0 / 60);
        state.SetIterationTime((cpu_seconds() - t0) / FRAMES);
    }
}
BENCHMARK(BM_PhysicsStepAlone)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    mx::Paths::set_resource_root(MOTORIX_SOURCE_DIR);
    mx::Paths::set_user_dir(MOTORIX_BINARY_DIR "/bench/projectile_bench_user");
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& g) {
        g.add("frame_300_projectiles_100_items_vs_physics_step",
              mx::bench::ratio(r.time_of("BM_ProjectileFrame"), r.time_of("BM_PhysicsStepAlone")), "<=", 1.5);
    });
}
