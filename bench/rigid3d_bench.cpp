// 3D rigid bodies: props (half balls, half crates) falling onto a 64 x 64 grid-map floor for
// 600 steps, the engine's scene tree against a bare Bullet world holding the same bodies and
// the same floor boxes (with the engine's default materials), in the same run; and the
// engine's time at 100 and 1,000 props.
// Ends with one "goal <name>: <measured> (target <op> <value>) met|missed" line per goal.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "bench/BenchGoals.h"
#include "engine/scene/SceneTree.h"
#include "engine/spatial/GridMap.h"
#include "engine/spatial/RigidBody3D.h"

namespace {

using mx::Vector3;
// At the 1/60 s step of the Bullet side, 600 steps are ten simulated seconds. GRID is the floor's
// side in cells of one unit, so 64 x 64 makes 4,096 floor boxes.
constexpr int STEPS = 600, GRID = 64;

struct Prop {
    Vector3 at;
    bool ball;
};
// The seed is fixed, so both sides get the same props for the same n, and a shorter list is the
// beginning of a longer one. Changing the seed or the draws changes the workload of both sides
// alike.
std::vector<Prop> props(int n) {
    std::mt19937 rng(20261231);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Prop> out;
    // x and z stay within 2 to 62, two units clear of the floor's edge, and y within 1 to 9. Draws
    // of 0.5 give (32, 5, 32). Even indices are balls, so an even n splits in half.
    for (int i = 0; i < n; ++i) out.push_back({Vector3(2 + u(rng) * (GRID - 4), 1 + u(rng) * 8, 2 + u(rng) * (GRID - 4)), i % 2 == 0});
    return out;
}

double engine_run(int n) {
    mx::SceneTree tree;
    auto* grid = new mx::GridMap();
    grid->set_cell_size(Vector3(1, 1, 1));
    mx::Dictionary floor;
    floor["name"] = "floor";
    mx::Array items;
    items.push_back(floor);
    grid->set_mesh_library_value(items);
    // Layer -1 of cells one unit high puts the floor's top at y = 0, where bullet_run has it too.
    grid->fill(Vector3(0, -1, 0), Vector3(GRID - 1, -1, GRID - 1), 0);
    tree.get_root()->add_child(grid);
    for (const Prop& p : props(n)) {
        auto* b = new mx::RigidBody3D();
        auto* s = new mx::CollisionShape3D();
        if (p.ball) s->set_radius(0.25);
        else s->set_extents(Vector3(0.25, 0.25, 0.25));
        b->add_child(s);
        b->set_translation(p.at);
        tree.get_root()->add_child(b);
    }
    tree.step_frames(1);  // the world is built at the first step
    auto t0 = std::chrono::steady_clock::now();
    // The first step was taken before the clock started, so 599 are timed, as in bullet_run.
    tree.step_frames(STEPS - 1);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The world keeps pointers to the four objects declared before it, so they must outlive it. Keep
// this order of declaration.
double bullet_run(int n) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.8f, 0));
    // Bullet takes half extents: 0.5 makes a cell of one unit, and its centre at y = -0.5 puts the
    // top at 0. All floor objects share this one shape.
    btBoxShape cell(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    for (int x = 0; x < GRID; ++x)
        for (int z = 0; z < GRID; ++z) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&cell);
            o->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(x + 0.5f, -0.5f, z + 0.5f)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            world.addCollisionObject(o.get());
            statics.push_back(std::move(o));
        }
    btSphereShape ball(0.25f);
    btBoxShape crate(btVector3(0.25f, 0.25f, 0.25f));
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (const Prop& p : props(n)) {
        btCollisionShape* shape = p.ball ? static_cast<btCollisionShape*>(&ball) : &crate;
        btVector3 inertia;
        // Fills in the inertia for a mass of 1. With zero inertia a body would fall but not turn,
        // so crates could not tumble.
        shape->calculateLocalInertia(1, inertia);
        // Without a motion state, the body takes its start from m_startWorldTransform, set on the
        // next line.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btMatrix3x3::getIdentity(), btVector3(btScalar(p.at.x), btScalar(p.at.y), btScalar(p.at.z)));
        auto body = std::make_unique<btRigidBody>(info);
        // The engine's defaults: damping, and rolling resistance on balls.
        body->setDamping(0.1f, 0.1f);
        if (p.ball) {
            body->setRollingFriction(0.02f);
            body->setSpinningFriction(0.02f);
        }
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
    }
    // With 0 as the maximum of substeps, Bullet advances exactly once by the time given, so one
    // call is one step. This first one is left untimed to match engine_run.
    world.stepSimulation(1.0f / 60, 0);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 1; i < STEPS; ++i) world.stepSimulation(1.0f / 60, 0);
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Bodies and floor objects are declared after the world and so destroyed before it. They are
    // taken out here, after the time is read, so that the world's destructor meets no dangling
    // pointers.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
    return t;
}

// Only the seconds returned by the run count. Building and tearing down the world stay out of the
// figure, which is why the registration needs UseManualTime.
void BM_EngineFalling(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(engine_run(int(state.range(0))));
}
BENCHMARK(BM_EngineFalling)->Arg(100)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BulletFalling(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(bullet_run(int(state.range(0))));
}
BENCHMARK(BM_BulletFalling)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        // The library adds these suffixes to the name of a run, as in
        // "BM_EngineFalling/500/iterations:2/manual_time". If Iterations(2) or UseManualTime
        // changes in the registrations, this text must change with it.
        auto run = [&r](const char* name) { return r.time_of_run(std::string(name) + "/iterations:2/manual_time"); };
        goals.add("falling_500_vs_bare_bullet", mx::bench::ratio(run("BM_EngineFalling/500"), run("BM_BulletFalling/500")),
                  "<=", 1.25);
        // Ten times the props may cost up to 12 times the time, which leaves a fifth above linear
        // growth.
        goals.add("falling_growth_100_to_1000",
                  mx::bench::ratio(run("BM_EngineFalling/1000"), run("BM_EngineFalling/100")), "<=", 12.0);
    });
}
