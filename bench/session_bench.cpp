// Speed of the game session: informing 1,000 dead-actor listeners of which 500 are freed
// (the pass drops the empty entries with their lines and tells every live one once) against
// a plain loop calling spriteIsDead by name on the 500 live ones, and its growth from 100
// to 1,000 listeners; and the monthly cash flow over 16,384 building cells and 1,000 actors
// against a plain loop adding the same six fields, in the same run. The program ends with
// one goal line per goal.
#include <benchmark/benchmark.h>

#include "bench/BenchGoals.h"
#include "bench/CashFlowReference.h"
#include "engine/canvas/Node2D.h"
#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/AppGames/Sprite.h"
#include "src/global_var.h"

using mx::Array;
using mx::Node;
using mx::Variant;

// A listener that counts what it hears.
class BenchListener : public mx::Node {
    MX_CLASS(BenchListener, mx::Node)
public:
    int64_t heard = 0;
    void spriteIsDead(mx::Node*) { ++heard; }
};
MX_REGISTER_CLASS(BenchListener)
void BenchListener::_bind(mx::ClassBinder<BenchListener>& b) { b.method("spriteIsDead", &BenchListener::spriteIsDead); }

namespace {

constexpr int CELLS = 16384;
constexpr int ACTORS = 1000;
constexpr int SIDES = 4;

// The session under "Scene/World" with its containers, four sides, 16,384 owned building
// cells and 1,000 owned actors, and 1,000 listeners of which 500 are freed.
struct World {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    GameSession* session = nullptr;
    Node* buildings = nullptr;
    Node* units = nullptr;
    std::vector<Player*> sides;
    Array live_listeners;          // the 500 live ones
    Array listeners_100, listeners_1000;  // half of each freed, interleaved
    Node* dead_sprite = nullptr;

    World() {
        mx::bench::QuietStdout quiet;
        mx::Clock::set_virtual(true);
        mx::Paths::set_resource_root(MOTORIX_SOURCE_DIR);
        g = new global_var();
        g->set_name("global_var");
        tree->get_root()->add_child(g);
        auto* scene = new Node();
        scene->set_name("Scene");
        auto* world = new mx::Node2D();
        world->set_name("World");
        scene->add_child(world);
        session = new GameSession();
        session->set_name("GameSession");
        session->DEBUG = false;
        world->add_child(session);
        auto* players = new Node();
        players->set_name("Players");
        world->add_child(players);
        for (int i = 0; i < SIDES; ++i) {
            auto* p = new Player();
            p->set_name("Side" + std::to_string(i));
            players->add_child(p);
            sides.push_back(p);
        }
        units = new mx::Node2D();
        units->set_name("Units");
        world->add_child(units);
        auto* objects = new mx::Node2D();
        objects->set_name("Objects");
        world->add_child(objects);
        buildings = new mx::Node2D();
        buildings->set_name("MapBuildings");
        world->add_child(buildings);
        tree->get_root()->add_child(scene);
        g->mapBuildingsNodeContainer = buildings;
        g->unitArmyNodeContainer = units;
        g->playersNodeContainer = players;
        tree->step_frames(1);

        for (int i = 0; i < CELLS; ++i) {
            auto* c = new MapCell();
            c->set_name("C" + std::to_string(i));
            c->money = 1 + i % 5;
            c->resource_Food = i % 3;
            c->resource_Wood = i % 2;
            c->resource_Mineral = i % 7;
            c->resource_Production = 1;
            c->resource_House = i % 4 == 0;
            buildings->add_child(c);
            c->setPlayerOwnerOfTheCell(sides[size_t(i / (CELLS / SIDES))]);
        }
        auto walker = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/SpriteWalker");
        for (int i = 0; i < ACTORS; ++i) {
            auto* s = dynamic_cast<Sprite*>(walker->instance());
            s->set_name("A" + std::to_string(i));
            s->set_position(mx::Vector2(32 + 64 * (i % 30), 32 + 64 * (i / 30)));
            units->add_child(s);
            s->ownerPlayer = Variant(sides[size_t(i % SIDES)]);
            s->money = 2;
            s->resource_Food = 1;
            s->lifePoints = 80;
            s->lifePointsDefault = 100;
        }
        auto listeners = [&](int n, Array& out) {
            for (int i = 0; i < n; ++i) {
                auto* l = new BenchListener();
                l->set_name("L" + std::to_string(n) + "_" + std::to_string(i));
                scene->add_child(l);
                out.push_back(Variant(l));
                if (n == 1000 && i % 2 == 1) live_listeners.push_back(Variant(l));
            }
            for (int i = 0; i < n; i += 2) as_node(out[i])->free();
            // Freed first, then live, alternating: entries 0, 2, 4, ... are empty.
        };
        listeners(100, listeners_100);
        listeners(1000, listeners_1000);
        dead_sprite = new Node();
        dead_sprite->set_name("Dead");
        scene->add_child(dead_sprite);
    }
    static Node* as_node(const Variant& v) { return dynamic_cast<Node*>(v.to_object()); }
};

World& world() {
    static World* w = new World();
    return *w;
}

// The session's pass over a list refilled before each round.
void inform(benchmark::State& state, const Array& full) {
    World& w = world();
    mx::bench::QuietStdout quiet;
    for (auto _ : state) {
        state.PauseTiming();
        w.session->spriteDeadListeners = full.duplicate();
        state.ResumeTiming();
        w.session->spriteDeadListenersInform(w.dead_sprite);
    }
}

void BM_InformListeners1000(benchmark::State& state) { inform(state, world().listeners_1000); }
BENCHMARK(BM_InformListeners1000)->Unit(benchmark::kMicrosecond);

void BM_InformListeners100(benchmark::State& state) { inform(state, world().listeners_100); }
BENCHMARK(BM_InformListeners100)->Unit(benchmark::kMicrosecond);

// The reference: spriteIsDead by name on the 500 live listeners.
void BM_PlainCallsOnLiveListeners(benchmark::State& state) {
    World& w = world();
    const Variant arg(w.dead_sprite);
    for (auto _ : state) {
        state.PauseTiming();
        Array list = w.live_listeners.duplicate();
        state.ResumeTiming();
        for (const Variant& v : list)
            if (mx::Object* o = v.to_object()) o->call("spriteIsDead", arg);
    }
}
BENCHMARK(BM_PlainCallsOnLiveListeners)->Unit(benchmark::kMicrosecond);

void BM_MonthlyCashFlow(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.session->execCashFlow();
    benchmark::DoNotOptimize(w.sides[0]->money);
}
BENCHMARK(BM_MonthlyCashFlow)->Unit(benchmark::kMicrosecond);

// The reference: the same six fields of every cell and actor added up.
void BM_PlainSixFieldSum(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) mx::bench::plain_six_field_sum(w.buildings, w.units);
}
BENCHMARK(BM_PlainSixFieldSum)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        const double inform1000 = r.time_of("BM_InformListeners1000");
        const double inform100 = r.time_of("BM_InformListeners100");
        const double plain = r.time_of("BM_PlainCallsOnLiveListeners");
        const double flow = r.time_of("BM_MonthlyCashFlow");
        const double sum = r.time_of("BM_PlainSixFieldSum");
        goals.add("session_inform_1000_listeners_500_freed_vs_plain_calls", mx::bench::ratio(inform1000, plain), "<=", 2);
        goals.add("session_inform_growth_100_to_1000", mx::bench::ratio(inform1000, inform100), "<=", 12);
        goals.add("session_cash_flow_16384_cells_1000_actors_vs_plain_sum", mx::bench::ratio(flow, sum), "<=", 3);
    });
}
