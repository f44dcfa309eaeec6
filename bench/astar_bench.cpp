// Path-finding speed: the engine's A* graph against Boost.Graph's astar_search on the same
// 512x512 eight-connected grid with 30% obstacles and 1,000 start-goal pairs.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/ai/AStar.h"

namespace {

constexpr int W = 512, H = 512, PAIRS = 1000;

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, double>>;
using Vertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

struct World {
    std::vector<bool> blocked;
    std::vector<std::pair<int, int>> pairs;  // cell indices x + W*y
    mx::AStar engine;
    BoostGraph boost_graph{W * H};
};

World& world() {
    static World* w = [] {
        auto* wd = new World();
        std::mt19937 rng(20240607);  // fixed: both sides and every run see the same grid
        wd->blocked.resize(W * H);
        for (int i = 0; i < W * H; ++i) wd->blocked[size_t(i)] = rng() % 100 < 30;
        wd->engine.reserve(W * H);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) wd->engine.add_point(x + W * y, mx::Vector3(x, y, 1));
        }
        auto weight = get(boost::edge_weight, wd->boost_graph);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                int a = x + W * y;
                if (wd->blocked[size_t(a)]) continue;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if ((!dx && !dy) || nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
                        int b = nx + W * ny;
                        if (wd->blocked[size_t(b)]) continue;
                        wd->engine.connect_points(a, b);
                        auto e = add_edge(Vertex(a), Vertex(b), wd->boost_graph).first;
                        weight[e] = std::sqrt(double(dx * dx + dy * dy));
                    }
                }
            }
        }
        while (int(wd->pairs.size()) < PAIRS) {
            int a = int(rng() % (W * H)), b = int(rng() % (W * H));
            if (!wd->blocked[size_t(a)] && !wd->blocked[size_t(b)]) wd->pairs.emplace_back(a, b);
        }
        return wd;
    }();
    return *w;
}

struct FoundGoal {};

class GoalVisitor : public boost::default_astar_visitor {
public:
    explicit GoalVisitor(Vertex goal) : goal_(goal) {}
    void examine_vertex(Vertex u, const BoostGraph&) {
        if (u == goal_) throw FoundGoal();
    }

private:
    Vertex goal_;
};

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
BENCHMARK(BM_EngineAStar)->Unit(benchmark::kMillisecond);

void BM_BoostAStar(benchmark::State& state) {
    World& w = world();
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

// Keeps the mean time per iteration of each benchmark for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.iterations > 0) seconds[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Both searches must find paths of the same cost for every pair.
bool costs_agree() {
    World& w = world();
    std::vector<Vertex> pred(W * H);
    std::vector<double> dist(W * H);
    std::vector<int> path;
    int agree = 0, unreachable = 0;
    for (auto [a, b] : w.pairs) {
        double ours = -1;
        w.engine.get_id_path(a, b, &ours);
        double theirs = boost_path(w, a, b, pred, dist, path);
        if (std::fabs(ours - theirs) <= 1e-9 * std::max(1.0, std::fabs(theirs))) {
            ++agree;
            unreachable += theirs < 0;
        } else {
            std::printf("cost mismatch from %d to %d: engine %.12f, boost %.12f\n", a, b, ours, theirs);
        }
    }
    std::printf("path costs agree on %d of %d pairs (%d without a path)\n", agree, PAIRS, unreachable);
    return agree == PAIRS;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!costs_agree()) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto e = reporter.seconds.find("BM_EngineAStar"), b = reporter.seconds.find("BM_BoostAStar");
    if (e != reporter.seconds.end() && b != reporter.seconds.end() && b->second > 0) {
        std::printf("engine / boost time ratio: %.3f (engine %.1f ms, boost %.1f ms for %d queries)\n",
                    e->second / b->second, e->second * 1e3, b->second * 1e3, PAIRS);
    }
    benchmark::Shutdown();
    return 0;
}
