// Speed of the war map's queries: 100,000 line-of-fire and adjacent-cell queries against a
// plain line walk and neighbour scan over the same grid, and one dynamic-obstacle update
// over the map's engine and five local engines against six plain engine updates, in the
// same run. The program ends with one goal line per goal.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchGoals.h"
#include "bench/WarBenchScene.h"
#include "engine/canvas/Node2D.h"
#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_Astar.h"

using mx::Node;
using mx::Variant;
using mx::Vector2;

namespace {

constexpr int SIDE = 128;
constexpr int QUERIES = 100000;

// One battle scene and a plain copy of its obstacles, so both sides of a comparison see the same
// ground. `war` is borrowed from the scene and is gone once `tree` is reset; `locals` shares
// ownership of the engines with the map's own list.
struct Field {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    WarMap* war = nullptr;
    // Row by row, so row 1, column 6 is at 1 * 128 + 6 = 134.
    std::vector<char> blocked = std::vector<char>(SIDE * SIDE, 0);
    std::vector<std::shared_ptr<Lib_AI_Astar>> locals;
    Unit* tmpl = nullptr;

    explicit Field(int local_engines) {
        global_var* g = mx::bench::build_war_scene(*tree, "src/AppGames/Bellatrox/WarMap", SIDE, SIDE, [](Node* world) {
            auto* players = new mx::Node2D();
            players->set_name("Players");
            world->add_child(players);
        });
        war = dynamic_cast<WarMap*>(g->map.get());
        // Stays outside the scene tree, so resetting the tree does not free it; the destructor
        // must.
        tmpl = new Unit();
        for (int i = 0; i < local_engines; ++i) {
            auto e = std::make_shared<Lib_AI_Astar>();
            e->spriteTemplate = Variant(tmpl);
            locals.push_back(e);
            war->AI_Astar_local_engines.push_back(Variant(std::static_pointer_cast<mx::Object>(e)));
        }
        // One cell in seven blocked, the same in the plain grid.
        for (int r = 0; r < SIDE; ++r)
            for (int c = 0; c < SIDE; ++c)
                if ((r * 31 + c * 17) % 7 == 0) {
                    // Vectors hold the column as x and the row as y, the reverse of `getLoc(row,
                    // column)`. List, cell flag and plain grid must agree, or the two benchmarks
                    // would answer different questions.
                    war->obstacles.push_back(Vector2(c, r));
                    war->getLoc(r, c)->isAccessible_ = false;
                    blocked[size_t(r * SIDE + c)] = 1;
                }
        // Comes after the engines and obstacles are added, so that the setup finds both in place.
        war->setupPathEngines();
    }
    ~Field() {
        tree.reset();
        tmpl->free();
    }
};

struct Query {
    int r1, c1, r2, c2;
};

// The fixed seed gives both benchmarks the same list. An end lies at most 6 rows and 6 columns
// from its start and is clamped to the grid: row 125 plus 6 becomes 127. Starts may be blocked,
// and may equal their ends.
std::vector<Query> queries() {
    std::vector<Query> q;
    std::srand(7);
    for (int i = 0; i < QUERIES; ++i) {
        const int r = std::rand() % SIDE, c = std::rand() % SIDE;
        q.push_back({r, c, std::clamp(r + std::rand() % 13 - 6, 0, SIDE - 1), std::clamp(c + std::rand() % 13 - 6, 0, SIDE - 1)});
    }
    return q;
}

void BM_WarMapLineOfFireAndAdjacent(benchmark::State& state) {
    mx::bench::QuietStdout quiet;
    Field f(0);
    const auto q = queries();
    for (auto _ : state) {
        int n = 0;
        for (const Query& k : q) {
            n += f.war->isFreePath(k.r1, k.c1, k.r2, k.c2, false, false, true, true, true);
            // The comparison binds before `+=`, so a found cell adds one.
            n += f.war->findAdjacentCell(f.war->getLoc(k.r1, k.c1), nullptr, nullptr, 1) != nullptr;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_WarMapLineOfFireAndAdjacent)->Unit(benchmark::kMillisecond);

// The reference: the same line walk and neighbour scan over a plain grid of flags.
void BM_PlainLineWalkAndNeighbourScan(benchmark::State& state) {
    mx::bench::QuietStdout quiet;
    Field f(0);
    const auto q = queries();
    for (auto _ : state) {
        int n = 0;
        for (const Query& k : q) {
            // The line comes from the war map here too; just the test of its cells is plain. A
            // result that is no array counts as not free.
            Variant path = f.war->getLinearPath(k.r1, k.c1, k.r2, k.c2);
            bool free = path.is_array();
            if (free) {
                const mx::Array cells = path.to_array();
                // Skips the first and last cells, so a blocked start or end does not close the
                // line, and a line of two cells is free.
                for (int i = 1; i + 1 < cells.size() && free; ++i) {
                    const Vector2 p = cells[i].to_vector2();
                    free = !f.blocked[size_t(int(p.y) * SIDE + int(p.x))];
                }
            }
            n += free;
            static const int steps[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
            for (const auto& s : steps) {
                const int r = k.r1 + s[0], c = k.c1 + s[1];
                // The bounds are tested before the index: row 1, column -1 would otherwise read
                // entry 127, the end of row 0. The first free neighbour ends the scan, so a query
                // adds at most one here.
                if (r >= 0 && c >= 0 && r < SIDE && c < SIDE && !f.blocked[size_t(r * SIDE + c)]) {
                    ++n;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PlainLineWalkAndNeighbourScan)->Unit(benchmark::kMillisecond);

// One cell blocked and freed again over the map's engine and five local engines.
void BM_DynamicUpdateFiveLocalEngines(benchmark::State& state) {
    mx::bench::QuietStdout quiet;
    Field f(5);
    // Free at the start, as 64 * 31 + 65 * 17 = 3089 leaves 2 when divided by 7. Each iteration
    // blocks it and frees it again, so the next begins from the same state.
    MapCell* cell = f.war->getLoc(64, 65);
    for (auto _ : state) {
        f.war->updateMapObstacleDynamicCell(cell, false, nullptr);
        f.war->updateMapObstacleDynamicCell(cell, true, nullptr);
    }
}
BENCHMARK(BM_DynamicUpdateFiveLocalEngines);

// The reference: six engines each updating the same cell, blocked and freed.
void BM_SixEngineUpdates(benchmark::State& state) {
    mx::bench::QuietStdout quiet;
    Field f(5);
    // The map's engine and the five local ones, held as plain pointers that are good as long as
    // `f` lives.
    std::vector<Lib_AI_Astar*> engines = {f.war->AI_Astar.get()};
    for (auto& e : f.locals) engines.push_back(e.get());
    for (auto _ : state) {
        // Column first, then row: the cell that `getLoc(64, 65)` names in the benchmark above.
        for (Lib_AI_Astar* e : engines) e->astar_update_single_cell(65, 64, false);
        for (Lib_AI_Astar* e : engines) e->astar_update_single_cell(65, 64, true);
    }
}
BENCHMARK(BM_SixEngineUpdates);

}  // namespace

int main(int argc, char** argv) {
    // Both goals are ratios of times from one run, so they depend less on the machine's speed. The
    // times are looked up by benchmark name, so a renamed function must be renamed here too.
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& goals) {
        goals.add("war_line_of_fire_and_adjacent_100000_vs_plain_walk",
                  mx::bench::ratio(r.time_of("BM_WarMapLineOfFireAndAdjacent"), r.time_of("BM_PlainLineWalkAndNeighbourScan")),
                  "<=", 2);
        goals.add("war_dynamic_update_5_local_engines_vs_6_engine_updates",
                  mx::bench::ratio(r.time_of("BM_DynamicUpdateFiveLocalEngines"), r.time_of("BM_SixEngineUpdates")), "<=", 1.2);
    });
}
