// Navigation speed and exactness: 1,000 shortest-path queries on a navigation polygon of
// 100 outlines (a 4000 x 4000 field and 99 holes). Each path length is compared with an
// exact reference computed here: Dijkstra on the visibility graph of every outline vertex,
// visibility tested against every edge.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <queue>
#include <random>
#include <vector>

#include "engine/physics2d/Navigation2D.h"
#include "engine/scene/SceneTree.h"

namespace {

using mx::Vector2;
using Ring = std::vector<Vector2>;
constexpr int QUERIES = 1000;
// CELL is a tenth of FIELD, to match the 10 x 10 grid in mesh(); change them together.
constexpr double FIELD = 4000, CELL = 400;

struct Mesh {
    std::vector<Ring> outlines;  // the field first, then the holes
    std::vector<std::pair<Vector2, Vector2>> queries;
};

// A hole in each cell of a 10 x 10 grid but one: a convex polygon of 4 to 8 corners at a
// random size and turn, well inside its cell, so no two touch.
const Mesh& mesh() {
    // Built once, on the first call, from a fixed seed, so the engine and the reference work on
    // the same holes and queries.
    static Mesh m = [] {
        Mesh w;
        std::mt19937 rng(424242);
        std::uniform_real_distribution<double> u(0, 1);
        w.outlines.push_back({{0, 0}, {FIELD, 0}, {FIELD, FIELD}, {0, FIELD}});
        for (int cy = 0; cy < 10; ++cy)
            for (int cx = 0; cx < 10; ++cx) {
                if (cx == 4 && cy == 4) continue;
                // The centre lies between 0.3 and 0.7 of the cell, at least 120 pixels from its
                // sides. The radius below stays within 110, which leaves 10 pixels to the side and
                // so 20 between holes of neighbouring cells. Larger radii or a wider spread could
                // make holes touch.
                Vector2 c((cx + 0.3 + 0.4 * u(rng)) * CELL, (cy + 0.3 + 0.4 * u(rng)) * CELL);
                double r = 60 + 50 * u(rng), turn = u(rng) * 6.283;
                int n = 4 + int(rng() % 5);
                Ring hole;
                for (int i = 0; i < n; ++i) {
                    // Corners at equal angles on one circle, in order, give a convex ring.
                    double a = turn + 6.283185307179586 * i / n;
                    // On a 1/1024-pixel grid, which the polygon clipper keeps exactly.
                    Vector2 p = c + Vector2(std::cos(a), std::sin(a)) * r;
                    // Rounding moves a coordinate by at most 1/2048 of a pixel, far too little to
                    // use up the gap between holes.
                    hole.push_back(Vector2(std::round(p.x * 1024) / 1024, std::round(p.y * 1024) / 1024));
                }
                w.outlines.push_back(hole);
            }
        // Ends on walkable ground: not inside any hole.
        auto inside_hole = [&](Vector2 p) {
            // Starts at 1 because outline 0 is the field itself.
            for (size_t i = 1; i < w.outlines.size(); ++i) {
                const Ring& h = w.outlines[i];
                bool in = false;
                // b trails a by one and starts at the last corner, so the closing side is tested
                // too. The division is reached only when the two y values differ, so it is never
                // by zero.
                for (size_t a = 0, b = h.size() - 1; a < h.size(); b = a++)
                    if ((h[a].y > p.y) != (h[b].y > p.y) &&
                        p.x < h[a].x + (p.y - h[a].y) * (h[b].x - h[a].x) / (h[b].y - h[a].y))
                        in = !in;
                if (in) return true;
            }
            return false;
        };
        // A pair is redrawn whole if either end falls in a hole, so the loop runs until there are
        // QUERIES usable pairs.
        while (int(w.queries.size()) < QUERIES) {
            Vector2 a(u(rng) * FIELD, u(rng) * FIELD), b(u(rng) * FIELD, u(rng) * FIELD);
            if (!inside_hole(a) && !inside_hole(b)) w.queries.emplace_back(a, b);
        }
        return w;
    }();
    return m;
}

// ---- the reference: brute force on every vertex and edge ---------------------------

struct Reference {
    std::vector<Vector2> vertices;
    std::vector<std::pair<Vector2, Vector2>> edges;
    // Indexed like vertices: graph[i] holds the number of each vertex visible from i and its
    // distance.
    std::vector<std::vector<std::pair<int, double>>> graph;

    // Twice the signed area of the triangle abc: the sign tells on which side of the line ab the
    // point c lies, and 0 means on it.
    static double orient(Vector2 a, Vector2 b, Vector2 c) { return (b - a).cross(c - a); }
    bool inside(Vector2 p) const {  // even-odd over every outline; the borders count as inside
        // The cross product is the distance from the line times the side's length, so scaling the
        // tolerance by the length accepts points within 1e-9 pixels. The dot product is 0 or less
        // only between the two ends. This comes first because even-odd counting can go either way
        // on a border.
        for (auto [a, b] : edges)
            if (std::fabs(orient(a, b, p)) <= 1e-9 * a.distance_to(b) && (p - a).dot(p - b) <= 0) return true;
        bool in = false;
        // A point on open ground crosses the field's outline an odd number of times and the holes'
        // an even number. Inside a hole one more odd count is added, and the total says outside.
        for (auto [a, b] : edges)
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
        return in;
    }
    // No edge crossed properly and the middle on walkable ground: with corners in general
    // position (random) that is exactly "the segment lies in the area", a side of a hole
    // included.
    bool visible(Vector2 p, Vector2 q) const {
        // The comparisons are strict, so touching a corner or running along a side does not block.
        // Otherwise a vertex could not see its own neighbours.
        for (auto [a, b] : edges) {
            double o1 = orient(p, q, a), o2 = orient(p, q, b), o3 = orient(a, b, p), o4 = orient(a, b, q);
            if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return false;
        }
        // Catches what the edge test lets through: the diagonal between two opposite corners of a
        // hole crosses no side properly, yet its middle lies in the hole.
        return inside((p + q) * 0.5);
    }
    explicit Reference(const std::vector<Ring>& outlines) {
        for (const Ring& r : outlines)
            for (size_t i = 0; i < r.size(); ++i) {
                vertices.push_back(r[i]);
                edges.emplace_back(r[i], r[(i + 1) % r.size()]);
            }
        // The loop above must be complete by now, because visible() tests against the whole edge
        // list.
        graph.resize(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i)
            for (size_t j = i + 1; j < vertices.size(); ++j)
                if (visible(vertices[i], vertices[j])) {
                    double d = vertices[i].distance_to(vertices[j]);
                    graph[i].emplace_back(int(j), d);
                    graph[j].emplace_back(int(i), d);
                }
    }
    // Around polygons a shortest path bends only at their corners, so searching the vertex graph
    // is enough. The start and the end are never added to the graph, which one Reference can
    // therefore reuse for many queries.
    double shortest(Vector2 s, Vector2 t) const {
        if (visible(s, t)) return s.distance_to(t);
        const int n = int(vertices.size());
        std::vector<double> dist(size_t(n), std::numeric_limits<double>::infinity());
        using Item = std::pair<double, int>;
        // std::greater puts the smallest distance on top; the default order would give the
        // largest.
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
        // Stands in for expanding the start: each vertex it sees enters the queue with its
        // straight distance.
        for (int i = 0; i < n; ++i)
            if (visible(s, vertices[size_t(i)])) {
                dist[size_t(i)] = s.distance_to(vertices[size_t(i)]);
                open.emplace(dist[size_t(i)], i);
            }
        double best = std::numeric_limits<double>::infinity();
        while (!open.empty()) {
            auto [d, i] = open.top();
            open.pop();
            // A vertex is queued again whenever its distance improves, so older entries with a
            // larger d are skipped. Distances only grow along a path, so an entry at or beyond the
            // best complete route cannot improve it.
            if (d > dist[size_t(i)] || d >= best) continue;
            if (visible(vertices[size_t(i)], t)) best = std::min(best, d + vertices[size_t(i)].distance_to(t));
            for (auto [j, w] : graph[size_t(i)])
                if (d + w < dist[size_t(j)]) {
                    dist[size_t(j)] = d + w;
                    open.emplace(dist[size_t(j)], j);
                }
        }
        // Still infinite if no vertex reached leads to the end; main counts that as no path.
        return best;
    }
};

// ---- the engine ------------------------------------------------------------------

struct EngineNav {
    mx::SceneTree tree;
    mx::Navigation2D* nav = new mx::Navigation2D();
    EngineNav() {
        tree.get_root()->add_child(nav);
        auto poly = std::make_shared<mx::NavigationPolygon>();
        // Keeps the order of mesh(), with the field before its holes.
        for (const Ring& r : mesh().outlines) poly->add_outline(r);
        auto* inst = new mx::NavigationPolygonInstance();
        inst->set_navigation_polygon(poly);
        nav->add_child(inst);
        nav->get_map();  // built before the timing
    }
};

// No points means no path and gives infinity, which keeps it apart from a path of length 0.
double length_of(const std::vector<Vector2>& p) {
    double l = 0;
    for (size_t i = 1; i < p.size(); ++i) l += p[i - 1].distance_to(p[i]);
    return p.empty() ? std::numeric_limits<double>::infinity() : l;
}

void BM_EngineSimplePath(benchmark::State& state) {
    EngineNav e;
    double total = 0;
    for (auto _ : state)
        for (auto [a, b] : mesh().queries) total += length_of(e.nav->get_simple_path(a, b));
    // Marks the sum as used, so that the compiler cannot drop the path queries.
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(int64_t(state.iterations()) * QUERIES);
}
BENCHMARK(BM_EngineSimplePath)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EngineBuild(benchmark::State& state) {
    for (auto _ : state) {
        // The constructor asks for the map, so building it is part of the time. The tree is also
        // torn down inside the loop and counts too.
        EngineNav e;
        benchmark::DoNotOptimize(e.nav);
    }
}
BENCHMARK(BM_EngineBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // A separate pass after the benchmarks, since the exactness check needs the length of each
    // single query, not a sum.
    EngineNav e;
    std::vector<double> ours;
    auto t0 = std::chrono::steady_clock::now();
    for (auto [a, b] : mesh().queries) ours.push_back(length_of(e.nav->get_simple_path(a, b)));
    double engine_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    // The reference's time includes building its graph and the comparison itself, so its figure
    // per query is the whole check spread over the 1,000 queries.
    t0 = std::chrono::steady_clock::now();
    Reference ref(mesh().outlines);
    double worst = 0;
    int unreachable = 0;
    for (size_t i = 0; i < mesh().queries.size(); ++i) {
        auto [a, b] = mesh().queries[i];
        double exact = ref.shortest(a, b);
        // Two infinite lengths agree and only add to the count. If just one side finds a path, the
        // worst error becomes infinite and the goal is missed. Skipping the rest avoids
        // calculating with infinities.
        if (std::isinf(exact) || std::isinf(ours[i])) {
            ++unreachable;
            if (std::isinf(exact) != std::isinf(ours[i])) worst = std::numeric_limits<double>::infinity();
            continue;
        }
        // Too short counts as much as too long. For an exact 2,000, an engine length of 2,000.001
        // gives 5e-7 and passes, while 2,000.01 gives 5e-6 and is printed.
        double rel = std::fabs(ours[i] - exact) / exact;
        if (rel > 1e-6) {
            std::printf("query %zu: engine %.9f, reference %.9f\n", i, ours[i], exact);
            // Only lengths were kept, so the path is asked for again to show which legs the
            // reference considers blocked.
            auto path = e.nav->get_simple_path(a, b);
            for (size_t k = 1; k < path.size(); ++k)
                if (!ref.visible(path[k - 1], path[k]))
                    std::printf("  leg (%.3f,%.3f)-(%.3f,%.3f) not visible to the reference\n", path[k - 1].x, path[k - 1].y, path[k].x, path[k].y);
        }
        worst = std::max(worst, rel);
    }
    double ref_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%d queries on %zu outlines: engine %.1f us per query, reference %.1f us per query (%d without a path)\n",
                QUERIES, mesh().outlines.size(), engine_s * 1e6 / QUERIES, ref_s * 1e6 / QUERIES, unreachable);
    std::printf("goal path_length_vs_exact: %.3g (target <= 1e-06 relative) %s\n", worst, worst <= 1e-6 ? "met" : "missed");
    benchmark::Shutdown();
    // The exit code is 0 whether or not the goal is met; the result is in the printed goal line.
    return 0;
}
