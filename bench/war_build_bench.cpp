// Speed of the war map's build: a 128 x 128 battle of forests, hills, mountains, closed
// cells and twelve cities, with 1,000 units of which 300 are of three restricted kinds (each
// kind with its own path engine), built from the battle dictionary, against the landed map
// building the same battle from the same dictionary, in the same run. The two maps name a
// unit's scene differently (the war map by its type key, the landed map by the scene path);
// everything else of the dictionary is shared.
// Ends with one "goal <name>: <measured> (target <op> <value>) met|missed" line per goal.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchGoals.h"
#include "bench/WarBenchScene.h"
#include "engine/canvas/Node2D.h"
#include "scenes/Demo/WarUnitsDemoSession.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/Map.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_Astar.h"

using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;

namespace {

constexpr int SIDE = 128;
const char* FIXTURES = "tests/src/AppGames/Bellatrox/fixtures/";

// The unit kinds: type key, scene, how many. The last three are restricted.
struct Kind {
    const char* key;
    std::string scene;
    int count;
};
const Kind KINDS[] = {
    {"Soldier_ROMAN", "scenes/AppGames/Bellatrox/BellatroxVetera/Scene_BL_Unit_Infantry_Roman", 700},
    {"Knight_NOFOREST", std::string(FIXTURES) + "Unit_Cavalry_NoForest", 100},
    {"Elephant_NOHILL", std::string(FIXTURES) + "Unit_Elephant_NoHill", 100},
    {"Archer_ORDINARY", std::string(FIXTURES) + "Unit_Archer_OrdinaryPlaces", 100},
};

// A city's cell: rows 24, 58 and 92, columns 10, 46, 82 and 118.
bool city_at(int r, int c) { return (r - 24) % 34 == 0 && r <= 92 && (c - 10) % 36 == 0; }

// The terrain of a cell off the units' rows and the cities, or "" for plain ground.
const char* terrain(int r, int c) {
    if (city_at(r, c)) return "";
    const int k = (r * 31 + c * 17) % 23;
    if (k == 0 || k == 7) return "Forest";
    if (k == 3) return "Hill";
    if (k == 11) return "Mountain";
    if (k == 19) return "GenericNotAccessible";
    return "";
}

// The battle dictionary; `war_keys` names the units' scenes by type key, else by path.
Dictionary battle(bool war_keys) {
    Dictionary content, cells, units, players;
    content["rows"] = SIDE;
    content["cols"] = SIDE;
    auto add = [](Dictionary& section, const char* element, const Dictionary& entry) {
        const String key = section.has(element) ? element + std::to_string(section.size()) : String(element);
        section[key] = entry;
    };
    for (const char* side : {"ROMAN", "CELTIC"}) {
        Dictionary p;
        p["name"] = String(side);
        p["extends"] = String(std::string("scenes/AppGames/Bellatrox/BellatroxVetera/Scene_BL_Player_") +
                              (side[0] == 'R' ? "Roman" : "Celtic"));
        add(players, "Player", p);
    }
    for (int i = 0; i < 12; ++i) {
        Dictionary city;
        const bool rome = i % 2 == 0;
        city["name"] = String("Urbs" + std::to_string(i));
        city["row"] = 24 + (i / 4) * 34;
        city["col"] = 10 + (i % 4) * 36;
        city["fkCategory"] = 1;
        city["extends"] = String(rome ? "StrategicROMAN" : "StrategicCELTIC");
        add(cells, "MapCell", city);
    }
    for (int r = 20; r < SIDE; ++r)
        for (int c = 0; c < SIDE; ++c) {
            const char* t = terrain(r, c);
            if (!*t) continue;
            Dictionary cell;
            cell["name"] = String("Unknown");
            cell["row"] = r;
            cell["col"] = c;
            cell["extends"] = String(t);
            add(cells, "MapCell", cell);
        }
    int n = 0;
    for (const Kind& k : KINDS)
        for (int i = 0; i < k.count; ++i, ++n) {
            Dictionary u;
            u["name"] = String("U" + std::to_string(n));
            u["row"] = 2 * (n / 125);
            u["col"] = n % 125;
            u["player"] = String(n % 2 ? "CELTIC" : "ROMAN");
            u["extends"] = war_keys ? String(k.key) : String(k.scene);
            add(units, "Unit", u);
        }
    content["MapCells"] = cells;
    content["Units"] = units;
    content["Players"] = players;
    Dictionary meta;
    meta["Content"] = content;
    return meta;
}

struct Battle {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;

    explicit Battle(const char* map_scene) {
        g = mx::bench::build_war_scene(*tree, map_scene, SIDE, SIDE, [](Node* world) {
            auto* session = new WarUnitsDemoSession();
            session->set_name("GameSession");
            world->add_child(session);
            auto* players = new mx::Node2D();
            players->set_name("Players");
            world->add_child(players);
        });
    }
};

// A war battle ready to build: the fixtures' kinds in its type table, the dictionary shared.
WarMap* war_map_of(Battle& b, const Dictionary& meta) {
    auto* war = dynamic_cast<WarMap*>(b.g->map.get());
    war->loadClassMappingDict();
    for (const Kind& k : KINDS) war->class_mapping_dict[k.key] = String(k.scene);
    b.g->sharedMemoryDictionary["GAME_METADATA"] = meta;
    return war;
}

Map* map_of(Battle& b, const Dictionary& meta) {
    b.g->sharedMemoryDictionary["GAME_METADATA"] = meta;
    return dynamic_cast<Map*>(b.g->map.get());
}

// Builds the battle once untimed, so that both benchmarks time warm scene caches, then
// times the build of a fresh battle scene per iteration.
template <class Prepare>
void time_builds(benchmark::State& state, const char* map_scene, const Dictionary& meta, Prepare prepare) {
    mx::bench::QuietStdout quiet;
    {
        Battle warm(map_scene);
        prepare(warm, meta)->build();
    }
    size_t engines = 0;
    int units = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Battle b(map_scene);
        auto* map = prepare(b, meta);
        state.ResumeTiming();
        map->build();
        engines = map->AI_Astar_local_engines.size();
        units = b.g->unitArmyNodeContainer.get()->get_child_count();
        state.PauseTiming();
        b.tree.reset();
        state.ResumeTiming();
    }
    state.counters["local_engines"] = double(engines);
    state.counters["units"] = units;
}

void BM_WarMapBuild128x128With1000UnitsThreeRestrictedKinds(benchmark::State& state) {
    time_builds(state, "src/AppGames/Bellatrox/WarMap", battle(true), war_map_of);
}
BENCHMARK(BM_WarMapBuild128x128With1000UnitsThreeRestrictedKinds)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: the landed map building the same battle.
void BM_MapBuild128x128With1000Units(benchmark::State& state) {
    time_builds(state, "src/AppGames/Map", battle(false), map_of);
}
BENCHMARK(BM_MapBuild128x128With1000Units)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        goals.add("war_build_128x128_1000_units_3_restricted_kinds_vs_map_build",
                  mx::bench::ratio(r.time_of("BM_WarMapBuild128x128With1000UnitsThreeRestrictedKinds"),
                                   r.time_of("BM_MapBuild128x128With1000Units")),
                  "<=", 2);
    });
}
