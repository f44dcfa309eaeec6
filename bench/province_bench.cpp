// Speed of the Vetera 4X province map: one month of cash flow with 1,000 owned villages and
// 200 armies (each holding three units added through the screen) on a 128 x 128 province
// map, against a plain loop adding the same six fields of the same cells and armies in the
// same run, and its growth from 100 to 1,000 owned villages; and 100 armies and 50 workers
// marching headless, in simulated seconds per wall second.
// Ends with one "goal <name>: <measured> (target <op> <value>) met|missed" line per goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchGoals.h"
#include "bench/CashFlowReference.h"
#include "bench/WarBenchScene.h"
#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/BellatroxVetera4X/UI_Screen_LevelStrategyMap.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"

using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

constexpr int CELLS = 1000;
constexpr int ARMIES = 200;
constexpr int MARCHING_ARMIES = 100, MARCHING_WORKERS = 50;
constexpr const char* RECRUITS[] = {"scenes/AppGames/Bellatrox/BellatroxVetera4X/Recruits/Scene_Recruit_Infantry",
                                    "scenes/AppGames/Bellatrox/BellatroxVetera4X/Recruits/Scene_Recruit_Archer",
                                    "scenes/AppGames/Bellatrox/BellatroxVetera4X/Recruits/Scene_Recruit_Cavalry"};

// The province scene on a 128 x 128 map with 1,000 owned villages (900 of them parked
// outside the tree until asked for) and 200 armies of three units each.
struct World {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    GameSession* session = nullptr;
    WarMap* map = nullptr;
    Node* buildings = nullptr;
    Node* units = nullptr;
    std::unique_ptr<Node> parked = std::make_unique<Node>();
    std::vector<Node*> marching;

    World() {
        mx::bench::QuietStdout quiet;
        g = mx::bench::load_province_scene(*tree);
        session = dynamic_cast<GameSession*>(g->gameSession.get());
        map = dynamic_cast<WarMap*>(g->map.get());
        map->map_size = Vector2(128, 128);
        buildings = g->mapBuildingsNodeContainer.get();
        units = g->unitArmyNodeContainer.get();
        auto* screen = dynamic_cast<UI_Screen_LevelStrategyMap*>(g->userInterface.get());
        auto* roman = dynamic_cast<Player*>(g->playersNodeContainer->get_node("ROMAN"));
        auto* celtic = dynamic_cast<Player*>(g->playersNodeContainer->get_node("CELTIC"));
        roman->disabledPayCost = celtic->disabledPayCost = true;
        auto village = mx::ResourceLoader::load_as<mx::PackedScene>(
            "scenes/AppGames/Bellatrox/BellatroxVetera4X/Scene_MapCell_Village");
        for (int i = 0; i < CELLS; ++i) {
            auto* c = dynamic_cast<MapCell*>(village->instance());
            c->set_name("V" + std::to_string(i));
            c->set_position(Vector2(64 * (i % 128), 64 * (20 + i / 128)));
            (i < 100 ? buildings : parked.get())->add_child(c);
            c->setPlayerOwnerOfTheCell(i % 2 ? celtic : roman);
        }
        std::vector<Node*> recruits;
        for (const char* r : RECRUITS) recruits.push_back(dynamic_cast<Node*>(g->getClassTemplateFromShareMem(r).to_object()));
        for (int i = 0; i < ARMIES; ++i) {
            Player* side = i % 2 ? celtic : roman;
            Node* army = map->buildMapSingleUnit("Army" + std::to_string(i), "Army", side, 40 + i / 64, 2 * (i % 64), Variant());
            const char* lists[] = {"UnitsInfantry", "UnitsArcher", "UnitsCavalry"};
            for (int k = 0; k < 3; ++k) screen->addUnitToArmy(recruits[size_t(k)], army, lists[k], side);
            if (i < MARCHING_ARMIES) marching.push_back(army);
        }
        for (int i = 0; i < MARCHING_WORKERS; ++i)
            marching.push_back(map->buildMapSingleUnit("W" + std::to_string(i), "Worker", roman, 60 + i / 25, 4 * (i % 25), Variant()));
        tree->step_frames(1);
    }

    // Exactly `n` villages in the buildings container.
    void villages(int n) {
        while (int(parked->get_child_count()) > CELLS - n) {
            Node* c = parked->get_child(0);
            parked->remove_child(c);
            buildings->add_child(c);
        }
        for (int i = buildings->get_child_count() - 1; i >= 0 && int(parked->get_child_count()) < CELLS - n; --i) {
            Node* c = buildings->get_child(i);
            if (c->get_name()[0] != 'V') continue;
            buildings->remove_child(c);
            parked->add_child(c);
        }
    }
};

World& world() {
    static World* w = new World();
    return *w;
}

void cash_flow(benchmark::State& state, int n) {
    World& w = world();
    w.villages(n);
    mx::bench::QuietStdout quiet;
    for (auto _ : state) w.session->execCashFlow();
}

void BM_MonthlyCashFlow100(benchmark::State& state) { cash_flow(state, 100); }
BENCHMARK(BM_MonthlyCashFlow100)->Unit(benchmark::kMicrosecond);

void BM_MonthlyCashFlow1000(benchmark::State& state) { cash_flow(state, CELLS); }
BENCHMARK(BM_MonthlyCashFlow1000)->Unit(benchmark::kMicrosecond);

// The reference: the same six fields of the same 1,000 villages and every actor added up.
void BM_PlainSixFieldSum1000(benchmark::State& state) {
    World& w = world();
    w.villages(CELLS);
    for (auto _ : state) mx::bench::plain_six_field_sum(w.buildings, w.units);
}
BENCHMARK(BM_PlainSixFieldSum1000)->Unit(benchmark::kMicrosecond);

// Ten simulated seconds of 100 armies and 50 workers marching to and fro.
void BM_March150(benchmark::State& state) {
    World& w = world();
    mx::bench::QuietStdout quiet;
    double wall = 0, simulated = 0;
    int leg = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < w.marching.size(); ++i) {
            Node* a = w.marching[i];
            const Vector2 at = a->get("position").to_vector2();
            a->call("setTargetPos", at + Vector2(leg % 2 ? -640 : 640, 0));
        }
        ++leg;
        const auto t0 = std::chrono::steady_clock::now();
        w.tree->step_frames(600);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += 10;
    }
    state.counters["sim_s_per_wall_s"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_March150)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        const double flow100 = r.time_of("BM_MonthlyCashFlow100");
        const double flow1000 = r.time_of("BM_MonthlyCashFlow1000");
        const double sum = r.time_of("BM_PlainSixFieldSum1000");
        goals.add("province_cash_flow_1000_villages_200_armies_vs_plain_sum", mx::bench::ratio(flow1000, sum), "<=", 3);
        goals.add("province_cash_flow_growth_100_to_1000_villages", mx::bench::ratio(flow1000, flow100), "<=", 12);
        goals.add("province_march_100_armies_50_workers_sim_s_per_wall_s", r.counter_of("BM_March150", "sim_s_per_wall_s"),
                  ">=", 20);
    });
}
