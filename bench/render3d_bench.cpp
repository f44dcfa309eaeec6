// The 3D layer under load, headless: a 64 x 64 x 4 grid map (a floor, walls round it and
// pillars) with 200 walking 3D actors that slide along what they meet and snap to the floor.
// Measured: the physics and logic of one frame, and the 3D view of it at 1024 x 600.
// References from the same run: a plain loop testing each walker's swept box against every
// solid cell (what the world's cell look-up saves), and a frame that only clears and reads
// back (the fixed cost of getting pixels out of OpenGL).
// Goals: a frame's physics and logic under the plain loop's time and under a quarter of a
// 60 Hz frame; the 3D view at 30 frames a second or more, and within 12 times the bare frame.
// With --window (and a display) the view draws through SDL2's OpenGL context instead.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Print.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneTree.h"
#include "engine/spatial/Bodies3D.h"
#include "engine/spatial/Camera3D.h"
#include "engine/spatial/GridMap.h"
#include "engine/spatial/MeshInstance3D.h"
#include "engine/spatial/View3D.h"
#include "scenes/Demo/Demo3D.h"
#include "src/AppGames/3D/Sprite3D.h"

namespace mx {
namespace {

constexpr int SIDE = 64, LAYERS = 4, WALKERS = 200, W = 1024, H = 600;
const Vector3 CELL(2, 1, 2);

bool pillar(int x, int z) { return x % 6 == 3 && z % 6 == 3; }

// The level: Demo3D walks the bodies under "World/Units".
struct Level {
    std::unique_ptr<SceneTree> tree = std::make_unique<SceneTree>();
    Demo3D* demo = nullptr;
    GridMap* map = nullptr;
    Camera3D* camera = nullptr;

    Level() {
        demo = new Demo3D();
        demo->set_name("Demo3D");
        map = new GridMap();
        map->set_name("Map");
        map->set_cell_size(CELL);
        Array items;
        for (auto [name, color] : {std::pair{"grass", Color(0.3, 0.65, 0.25)}, std::pair{"stone", Color(0.55, 0.55, 0.6)}}) {
            Dictionary d;
            d["name"] = name;
            d["color"] = color;
            items.push_back(d);
        }
        map->set_mesh_library_value(items);
        map->fill(Vector3(0, 0, 0), Vector3(SIDE - 1, 0, SIDE - 1), 0);
        for (int y = 1; y < LAYERS; ++y) {
            map->fill(Vector3(0, y, 0), Vector3(SIDE - 1, y, 0), 1);
            map->fill(Vector3(0, y, SIDE - 1), Vector3(SIDE - 1, y, SIDE - 1), 1);
            map->fill(Vector3(0, y, 1), Vector3(0, y, SIDE - 2), 1);
            map->fill(Vector3(SIDE - 1, y, 1), Vector3(SIDE - 1, y, SIDE - 2), 1);
            for (int z = 1; z < SIDE - 1; ++z)
                for (int x = 1; x < SIDE - 1; ++x)
                    if (pillar(x, z)) map->set_cell_item(x, y, z, 1);
        }
        auto* world = new Node3D();
        world->set_name("World");
        demo->add_child(world);
        world->add_child(map);
        auto* actors = new Node3D();
        actors->set_name("Units");
        world->add_child(actors);
        // On free cells in rows, each turned its own way.
        int placed = 0;
        for (int z = 2; z < SIDE - 2 && placed < WALKERS; z += 3)
            for (int x = 2; x < SIDE - 2 && placed < WALKERS; x += 4) {
                if (pillar(x, z)) continue;
                auto* body = new Sprite3D();
                body->set_translation(Vector3(x * CELL.x + 1, 1 + 0.5, z * CELL.z + 1));
                body->set_rotation_degrees(Vector3(0, placed * 37 % 360, 0));
                auto* shape = new CollisionShape3D();
                shape->set_extents(Vector3(0.5, 0.5, 0.5));
                body->add_child(shape);
                auto* mesh = new MeshInstance3D();
                mesh->set_color(Color(0.3 + 0.7 * (placed % 7) / 6.0, 0.2 + 0.6 * (placed % 5) / 4.0, 0.9 - 0.7 * (placed % 3) / 2.0));
                body->add_child(mesh);
                actors->add_child(body);
                ++placed;
            }
        camera = new Camera3D();
        camera->set_translation(Vector3(SIDE, 60, SIDE * 2 + 40));
        camera->set_fov(60);
        camera->set_zfar(400);
        demo->add_child(camera);
        tree->get_root()->add_child(demo);
        camera->look_at(Vector3(SIDE, 0, SIDE));
        camera->make_current();
    }
};

Level& level() {
    static Level* l = new Level();
    return *l;
}

void BM_PhysicsAndLogic(benchmark::State& state) {
    Level& l = level();
    for (auto _ : state) l.tree->step_frames(1);
    state.counters["walkers"] = WALKERS;
}
BENCHMARK(BM_PhysicsAndLogic)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Each walker's box over one step tested against every solid cell's box.
void BM_ReferencePlainCellLoop(benchmark::State& state) {
    Level& l = level();
    std::vector<AABB3> cells;
    for (const auto& [k, item] : l.map->get_cells()) {
        int x, y, z;
        GridMap::unkey(k, x, y, z);
        AABB3 box;
        if (l.map->get_item_box(x, y, z, item, box)) cells.push_back(box.transformed(l.map->get_global_transform()));
    }
    std::vector<AABB3> swept;
    Node* actors = l.demo->get_node("World/Units");
    for (int i = 0; i < actors->get_child_count(); ++i) {
        AABB3 b;
        if (static_cast<CollisionObject3D*>(actors->get_child(i))->get_world_box(b)) swept.push_back(b.grown(0.1));
    }
    for (auto _ : state) {
        int hits = 0;
        for (const AABB3& s : swept)
            for (const AABB3& c : cells) hits += s.intersects(c);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["cells"] = double(cells.size());
}
BENCHMARK(BM_ReferencePlainCellLoop)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_RenderView(benchmark::State& state) {
    Level& l = level();
    l.camera->make_current();
    for (auto _ : state) benchmark::DoNotOptimize(View3D::get().render(W, H));
    state.counters["instances"] = View3D::get().stats().instances;
    state.counters["draw_calls"] = View3D::get().stats().draw_calls;
}
BENCHMARK(BM_RenderView)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// No current camera: the frame is only cleared and read back.
void BM_ReferenceBareFrame(benchmark::State& state) {
    Level& l = level();
    l.camera->clear_current();
    for (auto _ : state) benchmark::DoNotOptimize(View3D::get().render(W, H));
    l.camera->make_current();
}
BENCHMARK(BM_ReferenceBareFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Time per iteration of each benchmark, by name.
class Times : public benchmark::ConsoleReporter {
public:
    Times() : ConsoleReporter(OO_Tabular) {}
    std::vector<std::pair<std::string, double>> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                seconds.push_back({r.run_name.function_name, r.real_accumulated_time / double(r.iterations)});
        ConsoleReporter::ReportRuns(runs);
    }
    double of(const std::string& name) const {
        for (const auto& [n, s] : seconds)
            if (n == name) return s;
        return NAN;
    }
};

void goal(const char* name, double measured, const char* op, double target) {
    bool met = !std::isnan(measured) && (std::strcmp(op, "<") == 0 ? measured < target : measured >= target);
    std::printf("goal %s: %.2f (target %s %.2f) %s\n", name, measured, op, target, met ? "met" : "missed");
}

}  // namespace
}  // namespace mx

int main(int argc, char** argv) {
    using namespace mx;
    std::unique_ptr<Renderer> window;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--window") == 0) {
            // Made before the view's first frame, so the view takes SDL2's context.
            window = Renderer::create_window("render3d_bench", W, H);
            if (!window) std::printf("--window: no window can be opened here; measuring headless\n");
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!View3D::get().is_available()) {
        std::printf("no OpenGL context: nothing to measure\n");
        // Not measured: every goal missed.
        goal("physics_logic_vs_plain_cell_loop", NAN, "<", 1);
        goal("physics_logic_ms_per_frame", NAN, "<", 1000.0 / 60 / 4);
        goal("render_frames_per_second", NAN, ">=", 30);
        goal("render_vs_bare_frame", NAN, "<", 12);
        return 1;
    }
    std::printf("3D view through %s (%s)\n", View3D::get().get_renderer_name().c_str(), window ? "window" : "headless");
    Times times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const double physics = times.of("BM_PhysicsAndLogic"), plain = times.of("BM_ReferencePlainCellLoop");
    const double view = times.of("BM_RenderView"), bare = times.of("BM_ReferenceBareFrame");
    std::printf("a frame's physics and logic: %.3f ms for %d walkers (plain cell loop %.3f ms); the 3D view: %.1f ms "
                "(bare frame %.1f ms)\n",
                physics * 1e3, WALKERS, plain * 1e3, view * 1e3, bare * 1e3);
    std::fflush(stdout);
    goal("physics_logic_vs_plain_cell_loop", physics / plain, "<", 1);
    goal("physics_logic_ms_per_frame", physics * 1e3, "<", 1000.0 / 60 / 4);
    goal("render_frames_per_second", 1 / view, ">=", 30);
    goal("render_vs_bare_frame", view / bare, "<", 12);
    benchmark::Shutdown();
    return 0;
}
