// Path-finding speed: the engine's A* graph against Boost.Graph's astar_search on the same
// 512x512 eight-connected grid with 30% obstacles and 1,000 start-goal pairs (goal: at most
// 0.25 of Boost's time); the points the A* expands against a goal-stopping Dijkstra on the
// same graph (goal: at most a third); and short queries (paths under 30 cells) on that
// grid and on a 2,048x2,048 one holding it in its middle (goal: time per query grows at
// most 1.5 times).
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchGoals.h"
#include "engine/ai/AStar.h"

namespace {

// Searches one random grid, held both as the engine's graph and as a Boost graph with the same
// links. main first has check_costs solve the pairs with every search and stops on a mismatch, so
// times are taken only for searches that agree; then it runs the benchmarks and turns their times
// and the expansion counts into goals. world(), big_engine() and short_pairs() each build their
// data on the first call and keep it, the last two starting from world(). A cell is the number x +
// W*y, which to_big translates for the larger grid.
constexpr int W = 512, H = 512, PAIRS = 1000;

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, double>>;
using Vertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

// The Boost graph gets all W * H vertices up front, so a vertex descriptor is the cell number
// itself. Blocked cells stay in both graphs as points without links, which keeps the numbering
// free of gaps.
struct World {
    std::vector<bool> blocked;
    std::vector<std::pair<int, int>> pairs;  // cell indices x + W*y
    mx::AStar engine;
    BoostGraph boost_graph{W * H};
};

// Each free cell linked to its free neighbours, the same links on every side.
template <class Link>
void for_each_link(const std::vector<bool>& blocked, int w, int h, Link link) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int a = x + w * y;
            if (blocked[size_t(a)]) continue;
            // A link is reported once from each end, so a directed graph gets both directions.
            // Only the target cell is tested, so a diagonal step may pass between two blocked
            // cells. Straight links cost 1, diagonal ones the square root of 2.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if ((!dx && !dy) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    int b = nx + w * ny;
                    if (blocked[size_t(b)]) continue;
                    link(a, b, std::sqrt(double(dx * dx + dy * dy)));
                }
            }
        }
    }
}

// All points are added before the first link, since a link may name a cell further on in the scan.
// The cost that for_each_link offers is dropped here; check_costs confirms that the engine's own
// costs come to the same.
void build_engine(mx::AStar& g, const std::vector<bool>& blocked, int w, int h) {
    g.reserve(int64_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) g.add_point(x + w * y, mx::Vector3(x, y, 1));
    }
    for_each_link(blocked, w, h, [&g](int a, int b, double) { g.connect_points(a, b); });
}

World& world() {
    static World* w = [] {
        auto* wd = new World();
        std::mt19937 rng(20240607);  // fixed: both sides and every run see the same grid
        wd->blocked.resize(W * H);
        // Obstacles and pairs draw from the same generator in this order, so an extra draw here
        // would change the pairs as well.
        for (int i = 0; i < W * H; ++i) wd->blocked[size_t(i)] = rng() % 100 < 30;
        build_engine(wd->engine, wd->blocked, W, H);
        auto weight = get(boost::edge_weight, wd->boost_graph);
        for_each_link(wd->blocked, W, H, [&](int a, int b, double cost) {
            // add_edge returns the edge and a flag; the edge is the key under which its weight is
            // stored.
            weight[add_edge(Vertex(a), Vertex(b), wd->boost_graph).first] = cost;
        });
        // Draws again until both ends are free. Nothing requires a route between them, so pairs
        // without a path stay in and are counted by check_costs.
        while (int(wd->pairs.size()) < PAIRS) {
            int a = int(rng() % (W * H)), b = int(rng() % (W * H));
            if (!wd->blocked[size_t(a)] && !wd->blocked[size_t(b)]) wd->pairs.emplace_back(a, b);
        }
        return wd;
    }();
    return *w;
}

// The reference for how much a search explores: Dijkstra on the same links, stopping when
// it settles the goal. Links in compressed rows: those of cell a are first[a] .. first[a+1].
struct Dijkstra {
    // `first` has one entry more than there are cells, so the last cell also has an end. If cell 0
    // has two links and cell 1 none, it starts 0, 2, 2. `to` and `cost` run in parallel.
    std::vector<int> first, to;
    std::vector<double> cost, dist;
    std::vector<uint32_t> seen;  // the query that last reached a cell
    uint32_t query = 0;

    Dijkstra() {
        const World& w = world();
        std::vector<std::vector<std::pair<int, double>>> out(W * H);
        for_each_link(w.blocked, W, H, [&out](int a, int b, double c) { out[size_t(a)].emplace_back(b, c); });
        first.push_back(0);
        for (const auto& links : out) {
            for (auto [b, c] : links) {
                to.push_back(b);
                cost.push_back(c);
            }
            first.push_back(int(to.size()));
        }
        dist.assign(W * H, 0);
        seen.assign(W * H, 0);
    }

    // The cheapest cost, -1 when there is none; `settled` grows by the cells settled.
    double run(int from, int goal, int64_t& settled) {
        // A new number makes every `dist` entry stale at once, which spares clearing 262,144 cells
        // per query. It must grow before the first use, because `seen` starts out filled with 0.
        ++query;
        using Entry = std::pair<double, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        dist[size_t(from)] = 0;
        seen[size_t(from)] = query;
        open.push({0, from});
        while (!open.empty()) {
            auto [d, u] = open.top();
            open.pop();
            // The queue cannot lower an entry's cost, so a cheaper route pushes the cell again. If
            // a cell was pushed at 3.0 and then at 2.41, it settles at 2.41 and the 3.0 entry is
            // dropped here; otherwise it would be counted twice.
            if (d > dist[size_t(u)]) continue;
            // Counted before the goal test, so the goal itself is included. Without a path, the
            // count covers every cell reachable from the start.
            ++settled;
            if (u == goal) return d;
            for (int k = first[size_t(u)]; k < first[size_t(u) + 1]; ++k) {
                const int v = to[size_t(k)];
                const double nd = d + cost[size_t(k)];
                // A `dist` value means something only when its stamp is from this query. Equal
                // costs are skipped too, so no cell is queued twice at the same cost.
                if (seen[size_t(v)] == query && nd >= dist[size_t(v)]) continue;
                seen[size_t(v)] = query;
                dist[size_t(v)] = nd;
                open.push({nd, v});
            }
        }
        return -1;
    }
};

// Short queries: the big grid holds the bench grid in its middle, so both answer them alike.
constexpr int BIG = 2048, OFFSET = (BIG - W) / 2, SHORT_PAIRS = 2000;

mx::AStar& big_engine() {
    static mx::AStar* g = [] {
        const World& w = world();
        std::mt19937 rng(20241231);
        std::vector<bool> blocked(size_t(BIG) * BIG);
        for (int y = 0; y < BIG; ++y) {
            for (int x = 0; x < BIG; ++x) {
                const bool inner = x >= OFFSET && x < OFFSET + W && y >= OFFSET && y < OFFSET + H;
                // The generator is drawn from only for cells outside the copy, as the conditional
                // evaluates just one branch.
                blocked[size_t(x) + size_t(BIG) * size_t(y)] =
                    inner ? w.blocked[size_t(x - OFFSET + W * (y - OFFSET))] : rng() % 100 < 30;
            }
        }
        auto* e = new mx::AStar();
        build_engine(*e, blocked, BIG, BIG);
        return e;
    }();
    return *g;
}

// With OFFSET 768, cell 513 is (1, 1), which becomes (769, 769) and so 769 + 2048 * 769 = 1575681.
int to_big(int cell) { return cell % W + OFFSET + BIG * (cell / W + OFFSET); }

// Pairs of the bench grid, both ends at least 48 cells inside it, whose cheapest path has
// fewer than 30 cells: such a path cannot reach the bench grid's edge.
const std::vector<std::pair<int, int>>& short_pairs() {
    static const std::vector<std::pair<int, int>> pairs = [] {
        World& w = world();
        std::mt19937 rng(7);
        std::vector<std::pair<int, int>> out;
        while (int(out.size()) < SHORT_PAIRS) {
            // The start's coordinates run from 48 to 463, and the other end lies at most 20 away
            // on each axis, so `b` needs no bounds check. Fewer than 30 cells means at most 28
            // steps, costing at most about 39.6, while leaving the bench grid from such a start
            // takes 49 steps. The surroundings in the big grid therefore cannot offer a cheaper
            // route.
            const int x = 48 + int(rng() % (W - 96)), y = 48 + int(rng() % (H - 96));
            const int bx = x + int(rng() % 41) - 20, by = y + int(rng() % 41) - 20;
            const int a = x + W * y, b = bx + W * by;
            if (w.blocked[size_t(a)] || w.blocked[size_t(b)] || a == b) continue;
            const size_t n = w.engine.get_id_path(a, b).size();
            if (n >= 2 && n < 30) out.emplace_back(a, b);
        }
        return out;
    }();
    return pairs;
}

// Thrown to end astar_search, which would otherwise go on until its queue is empty. It carries
// nothing because the route is already in the predecessor map.
struct FoundGoal {};

class GoalVisitor : public boost::default_astar_visitor {
public:
    explicit GoalVisitor(Vertex goal) : goal_(goal) {}
    // Called when a vertex is taken off the queue. Its distance is final by then, given the
    // heuristic below; stopping when the goal is first discovered could return a cost that would
    // still drop.
    void examine_vertex(Vertex u, const BoostGraph&) {
        if (u == goal_) throw FoundGoal();
    }

private:
    Vertex goal_;
};

// Straight-line distance never exceeds the remaining cost, because each link costs its own length.
// From cell 0 to cell 1030, which is (6, 2), it gives 6.32, while the cheapest route on open
// ground costs 6.83.
class Distance : public boost::astar_heuristic<BoostGraph, double> {
public:
    explicit Distance(Vertex goal) : gx_(double(goal % W)), gy_(double(goal / W)) {}
    double operator()(Vertex v) const { return std::hypot(double(v % W) - gx_, double(v / W) - gy_); }

private:
    double gx_, gy_;
};

// Cost of the cheapest path with Boost, -1 when there is none; `path` gets its cells.
double boost_path(World& w, int from, int to, std::vector<Vertex>& pred, std::vector<double>& dist,
                  std::vector<int>& path) {
    path.clear();
    Vertex s = Vertex(from), g = Vertex(to);
    try {
        boost::astar_search(w.boost_graph, s, Distance(g),
                            boost::predecessor_map(boost::make_iterator_property_map(
                                                       pred.begin(), get(boost::vertex_index, w.boost_graph)))
                                .distance_map(boost::make_iterator_property_map(
                                    dist.begin(), get(boost::vertex_index, w.boost_graph)))
                                .visitor(GoalVisitor(g)));
    } catch (const FoundGoal&) {
        // Follows predecessors back from the goal, so `path` runs from goal to start. The test
        // comes after the push, so the start is included and a query from a cell to itself yields
        // one cell.
        for (Vertex v = g;; v = pred[v]) {
            path.push_back(int(v));
            if (v == s) break;
        }
        return dist[g];
    }
    return from == to ? 0 : -1;
}

void BM_EngineAStar(benchmark::State& state) {
    World& w = world();
    size_t steps = 0;
    for (auto _ : state) {
        for (auto [a, b] : w.pairs) {
            auto path = w.engine.get_id_path(a, b);
            steps += path.size();
            benchmark::DoNotOptimize(path.data());
        }
    }
    state.counters["steps"] = double(steps) / double(state.iterations());
}
// main looks the time up by the function's name; renaming it only here would leave the goal
// without a measurement, which counts as missed. The unit affects the printed table, not the
// seconds that the reporter keeps.
BENCHMARK(BM_EngineAStar)->Unit(benchmark::kMillisecond);

void BM_BoostAStar(benchmark::State& state) {
    World& w = world();
    // The buffers are allocated once, outside the timed loop, so Boost is not charged for
    // allocating them on each query.
    std::vector<Vertex> pred(W * H);
    std::vector<double> dist(W * H);
    std::vector<int> path;
    size_t steps = 0;
    for (auto _ : state) {
        for (auto [a, b] : w.pairs) {
            boost_path(w, a, b, pred, dist, path);
            steps += path.size();
            benchmark::DoNotOptimize(path.data());
        }
    }
    state.counters["steps"] = double(steps) / double(state.iterations());
}
BENCHMARK(BM_BoostAStar)->Unit(benchmark::kMillisecond);

void short_queries(benchmark::State& state, mx::AStar& g, bool big) {
    // Fetched before the loop, so the first call's search for suitable pairs is not timed.
    const auto& pairs = short_pairs();
    size_t steps = 0;
    for (auto _ : state) {
        for (auto [a, b] : pairs) {
            auto path = big ? g.get_id_path(to_big(a), to_big(b)) : g.get_id_path(a, b);
            steps += path.size();
            benchmark::DoNotOptimize(path.data());
        }
    }
    state.counters["steps"] = double(steps) / double(state.iterations());
    // The rate flag divides the query count by the time and the invert flag turns that over,
    // giving seconds per query: 20,000 queries in 0.1 s give 0.000005, or 5 us.
    state.counters["us_per_query"] = benchmark::Counter(double(state.iterations()) * double(pairs.size()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ShortQueries512(benchmark::State& state) { short_queries(state, world().engine, false); }
BENCHMARK(BM_ShortQueries512)->Unit(benchmark::kMillisecond);

void BM_ShortQueries2048(benchmark::State& state) { short_queries(state, big_engine(), true); }
BENCHMARK(BM_ShortQueries2048)->Unit(benchmark::kMillisecond);

struct Checks {
    bool agree = true;
    int64_t astar_expanded = 0, dijkstra_settled = 0;
};

// Boost and the Dijkstra reference must find paths of the same cost for every pair, and
// the big grid the same costs as the bench grid for the short pairs.
Checks check_costs() {
    World& w = world();
    std::vector<Vertex> pred(W * H);
    std::vector<double> dist(W * H);
    std::vector<int> path;
    Dijkstra dijkstra;
    Checks c;
    int agree = 0, unreachable = 0;
    // The searches add the same link costs in different orders, so sums may differ in the last
    // digits. The tolerance is relative with a floor: for a cost of 700 it is 7e-7. A -1 for no
    // path matches only another -1.
    auto same = [](double x, double y) { return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(y)); };
    for (auto [a, b] : w.pairs) {
        double ours = -1;
        w.engine.get_id_path(a, b, &ours);
        // Read right after the query, before another search on this graph replaces the count.
        c.astar_expanded += w.engine.get_last_expanded_count();
        double theirs = boost_path(w, a, b, pred, dist, path);
        double ref = dijkstra.run(a, b, c.dijkstra_settled);
        if (same(ours, theirs) && same(ours, ref)) {
            ++agree;
            unreachable += theirs < 0;
        } else {
            std::printf("cost mismatch from %d to %d: engine %.12f, boost %.12f, dijkstra %.12f\n", a, b, ours, theirs,
                        ref);
        }
    }
    std::printf("path costs agree on %d of %d pairs (%d without a path)\n", agree, PAIRS, unreachable);
    c.agree = agree == PAIRS;
    int short_agree = 0;
    for (auto [a, b] : short_pairs()) {
        // The different starting values make the comparison fail if neither call writes a cost.
        double small = -1, big = -2;
        w.engine.get_id_path(a, b, &small);
        big_engine().get_id_path(to_big(a), to_big(b), &big);
        short_agree += same(small, big);
    }
    std::printf("short paths: the %dx%d grid agrees on %d of %d costs\n", BIG, BIG, short_agree, SHORT_PAIRS);
    c.agree = c.agree && short_agree == SHORT_PAIRS;
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Runs even when a filter leaves out benchmarks, since the expansion goal needs its counts. It
    // also builds the grids and pairs before any timing starts.
    const Checks checks = check_costs();
    if (!checks.agree) return 1;
    std::printf("points expanded over the %d queries: engine A* %lld, goal-stopping Dijkstra %lld\n", PAIRS,
                (long long)checks.astar_expanded, (long long)checks.dijkstra_settled);
    mx::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Seconds for one iteration, which is the whole set of pairs, or -1 when the benchmark did not
    // run; hence the tests for > 0 before printing.
    const double engine = reporter.time_of("BM_EngineAStar"), boost = reporter.time_of("BM_BoostAStar");
    if (engine > 0 && boost > 0) {
        std::printf("engine / boost time ratio: %.3f (engine %.1f ms, boost %.1f ms for %d queries)\n", engine / boost,
                    engine * 1e3, boost * 1e3, PAIRS);
    }
    const double t512 = reporter.time_of("BM_ShortQueries512"), t2048 = reporter.time_of("BM_ShortQueries2048");
    if (t512 > 0 && t2048 > 0) {
        std::printf("short queries: %.2f us a query on %dx%d, %.2f us on %dx%d\n", t512 / SHORT_PAIRS * 1e6, W, H,
                    t2048 / SHORT_PAIRS * 1e6, BIG, BIG);
    }
    mx::bench::Goals goals;
    // ratio() gives NaN when either time is missing, so a filtered run still prints this goal, as
    // "none" and missed.
    goals.add("time_vs_boost", mx::bench::ratio(engine, boost), "<=", 0.25, 3);
    goals.add("short_query_time_2048_vs_512", mx::bench::ratio(t2048, t512), "<=", 1.5, 3);
    goals.add("expanded_vs_dijkstra", mx::bench::ratio(double(checks.astar_expanded), double(checks.dijkstra_settled)),
              "<=", 1.0 / 3.0, 3);
    // Missed goals show only in the printed lines; the exit code stays 0, and 1 is kept for
    // unrecognized arguments and cost mismatches.
    goals.print();
    benchmark::Shutdown();
    return 0;
}
