// Speed of creation and of the game screen: building cells created one after another through
// the player's createMapCellIn on a 128 x 128 map (the distance test and the recompute of
// every side's production after each), 100 against 1,000 buildings; and one status refresh of
// the skeleton screen with three build toolbars against the three toolbars' own updateUI, in
// the same run. The program ends with one goal line per goal.
#include <benchmark/benchmark.h>

#include "bench/BenchGoals.h"
#include "engine/canvas/Node2D.h"
#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "scenes/UI/Counter/Counter_Toolbar.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/GenreSkeletons/UI_Screen_Skeleton.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"

using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

constexpr const char* CELL = "src/AppGames/MapCell";

// A scene with the session, one side, the containers, a 128 x 128 map, the skeleton screen
// and three build toolbars whose six slots each name a class.
struct World {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    GameSession* session = nullptr;
    Player* side = nullptr;
    Map* map = nullptr;
    Node* tmpl = nullptr;
    UI_Screen_Skeleton* screen = nullptr;
    std::vector<Counter_Toolbar*> bars;

    // The node named and added under the parent.
    static Node* add(Node* parent, Node* n, const char* name) {
        n->set_name(name);
        if (parent) parent->add_child(n);
        return n;
    }
    World() {
        mx::bench::QuietStdout quiet;
        mx::Clock::set_virtual(true);
        mx::Paths::set_resource_root(MOTORIX_SOURCE_DIR);
        g = new global_var();
        g->set_name("global_var");
        tree->get_root()->add_child(g);
        Node* scene = add(nullptr, new Node(), "Scene");
        Node* world = add(scene, new mx::Node2D(), "World");
        session = new GameSession();
        session->DEBUG = false;
        add(world, session, "GameSession");
        Node* players = add(world, new Node(), "Players");
        side = new Player();
        side->cpu = false;
        add(players, side, "Red");
        add(world, new mx::Node2D(), "Units");
        add(world, new mx::Node2D(), "Objects");
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/Map");
        add(world, packed->instance(), "Map");
        Node* ui = add(scene, new UI_Screen_Skeleton(), "UserInterface");
        Node* layer = add(ui, new Node(), "UserInterfaceCanvasLayer");
        auto bar_scene = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/Counter/Counter_Toolbar");
        for (const char* name : {"Counter_Toolbar", "Counter_Toolbar2", "Counter_Toolbar3"}) {
            auto* bar = dynamic_cast<Counter_Toolbar*>(bar_scene->instance());
            for (int i = 0; i < Counter_Toolbar::SLOTS; ++i) bar->objectToCreateSceneClass[i] = Variant(CELL);
            add(layer, bar, name);
            bars.push_back(bar);
        }
        tree->get_root()->add_child(scene);
        tree->step_frames(1);
        g->setTreeNodes();
        map = dynamic_cast<Map*>(g->map.get());
        map->map_size = Vector2(128, 128);
        session->currentPlayer = side;
        screen = dynamic_cast<UI_Screen_Skeleton*>(ui);
        tmpl = dynamic_cast<Node*>(g->getClassTemplateFromShareMem(CELL).to_object());
        tmpl->set("placeCheckDistFromBuildings", true);
    }
    void clear() {
        Node* box = g->mapBuildingsNodeContainer.get();
        while (box->get_child_count() > 0) {
            Node* c = box->get_child(box->get_child_count() - 1);
            box->remove_child(c);
            c->free();
        }
    }
    // n buildings three cells apart, row by row.
    void build(int n) {
        for (int i = 0; i < n; ++i) {
            const Vector2 cell(3 * (i % 42), 3 * (i / 42));
            side->createMapCellIn(Variant(CELL), tmpl, cell * 64 + Vector2(10, 10));
        }
    }
};

World& world() {
    static World* w = new World();
    return *w;
}

void series(benchmark::State& state, int n) {
    World& w = world();
    mx::bench::QuietStdout quiet;
    for (auto _ : state) {
        state.PauseTiming();
        w.clear();
        state.ResumeTiming();
        w.build(n);
    }
    if (w.g->mapBuildingsNodeContainer->get_child_count() != n) state.SkipWithError("a building was refused");
}
void BM_Build100(benchmark::State& state) { series(state, 100); }
BENCHMARK(BM_Build100)->Unit(benchmark::kMillisecond);
void BM_Build1000(benchmark::State& state) { series(state, 1000); }
BENCHMARK(BM_Build1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StatusRefresh(benchmark::State& state) {
    World& w = world();
    mx::bench::QuietStdout quiet;
    for (auto _ : state) w.screen->_on_GameSession__on_UpdateUI();
}
BENCHMARK(BM_StatusRefresh)->Unit(benchmark::kMicrosecond);

// The reference: the three toolbars' own refresh.
void BM_ToolbarsUpdateUI(benchmark::State& state) {
    World& w = world();
    mx::bench::QuietStdout quiet;
    for (auto _ : state)
        for (Counter_Toolbar* b : w.bars) b->updateUI();
}
BENCHMARK(BM_ToolbarsUpdateUI)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        goals.add("skeleton_build_growth_100_to_1000_buildings",
                  mx::bench::ratio(r.time_of("BM_Build1000"), r.time_of("BM_Build100")), "<=", 12);
        goals.add("skeleton_status_refresh_3_toolbars_vs_their_updateUI",
                  mx::bench::ratio(r.time_of("BM_StatusRefresh"), r.time_of("BM_ToolbarsUpdateUI")), "<=", 2);
    });
}
