// Tests of the weighted A* graph: one-way links, 3D step costs, point removal, id storage,
// and agreement with a plain Dijkstra search on random weighted grids.
#include "engine/ai/AStar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <random>

using mx::AStar;
using mx::Vector3;

TEST(AStar, LinksAreOneWayUnlessAskedForBoth) {
    AStar g;
    g.add_point(1, {0, 0, 1});
    g.add_point(2, {1, 0, 1});
    g.add_point(3, {2, 0, 1});
    EXPECT_TRUE(g.connect_points(1, 2));
    EXPECT_TRUE(g.connect_points(2, 3, true));
    EXPECT_TRUE(g.are_points_connected(1, 2));
    EXPECT_FALSE(g.are_points_connected(2, 1));
    EXPECT_TRUE(g.are_points_connected(3, 2));

    EXPECT_EQ(g.get_id_path(1, 3), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_TRUE(g.get_id_path(3, 1).empty());

    // Connecting twice keeps one link; disconnecting one way leaves the other.
    EXPECT_TRUE(g.connect_points(1, 2));
    EXPECT_EQ(g.get_point_connection_count(1), 1);
    g.disconnect_points(3, 2);
    EXPECT_TRUE(g.are_points_connected(2, 3));
    EXPECT_FALSE(g.are_points_connected(3, 2));
    g.disconnect_points(3, 2);  // absent link: nothing happens

    // Refused links.
    EXPECT_FALSE(g.connect_points(1, 1));
    EXPECT_FALSE(g.connect_points(1, 99));
}

TEST(AStar, StepCostIsThe3DDistanceSoWeightChangesCost) {
    AStar g;
    // 0 -> 1 -> 3 changes weight twice; 0 -> 2 -> 3 stays flat but is longer in the plane.
    g.add_point(0, {0, 0, 1});
    g.add_point(1, {1, 0, 4});
    g.add_point(3, {2, 0, 1});
    g.add_point(2, {1, 1, 1});
    g.connect_points(0, 1);
    g.connect_points(1, 3);
    g.connect_points(0, 2);
    g.connect_points(2, 3);
    double cost = 0;
    EXPECT_EQ(g.get_id_path(0, 3, &cost), (std::vector<int64_t>{0, 2, 3}));
    EXPECT_NEAR(cost, 2 * std::sqrt(2.0), 1e-12);

    // Moving a point updates the costs of the links into and out of it.
    g.add_point(1, {1, 0, 1});
    EXPECT_EQ(g.get_id_path(0, 3, &cost), (std::vector<int64_t>{0, 1, 3}));
    EXPECT_NEAR(cost, 2.0, 1e-12);
    EXPECT_EQ(g.get_point_path(0, 3), (std::vector<Vector3>{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}));
}

TEST(AStar, RemovingAPointDropsEveryLinkAndTheIdCanReturn) {
    AStar g;
    for (int i = 0; i < 4; ++i) g.add_point(i, {double(i), 0, 0});
    for (int i = 0; i < 3; ++i) g.connect_points(i, i + 1, true);
    g.remove_point(2);
    EXPECT_FALSE(g.has_point(2));
    EXPECT_EQ(g.get_point_count(), 3);
    EXPECT_EQ(g.get_point_connections(1), (std::vector<int64_t>{0}));
    EXPECT_TRUE(g.get_point_connections(3).empty());
    EXPECT_TRUE(g.get_id_path(0, 3).empty());

    g.add_point(2, {2, 0, 0});
    EXPECT_TRUE(g.get_point_connections(2).empty());
    g.connect_points(1, 2);
    g.connect_points(2, 3);
    EXPECT_EQ(g.get_id_path(0, 3), (std::vector<int64_t>{0, 1, 2, 3}));
}

TEST(AStar, APointWithManyLinksKeepsTheirOrderThroughRemovals) {
    AStar g;
    g.add_point(100, {0, 0, 0});
    std::vector<int64_t> expect;
    for (int i = 0; i < 12; ++i) {
        g.add_point(i, {double(i + 1), 0, 0});
        g.connect_points(100, i);
        expect.push_back(i);
    }
    EXPECT_EQ(g.get_point_connections(100), expect);
    for (int64_t gone : {0, 5, 11, 3}) {
        g.disconnect_points(100, gone);
        expect.erase(std::find(expect.begin(), expect.end(), gone));
        EXPECT_EQ(g.get_point_connections(100), expect);
    }
    EXPECT_EQ(g.get_id_path(100, 7), (std::vector<int64_t>{100, 7}));
    g.remove_point(100);
    g.add_point(100, {0, 0, 0});
    EXPECT_EQ(g.get_point_connection_count(100), 0);
}

// More than eight links into one point: removing the point still finds every one of them.
TEST(AStar, RemovingAPointWithManyLinksIntoItDropsThemAll) {
    AStar g;
    g.add_point(100, {0, 0, 0});
    for (int i = 0; i < 12; ++i) g.add_point(i, {double(i + 1), 0, 0});
    for (int i = 0; i < 12; ++i) {
        g.connect_points(i, 100);
        g.connect_points(i, (i + 1) % 12);
    }
    g.disconnect_points(4, 100);
    g.remove_point(9);  // one source gone while the point has its most links
    for (int i = 0; i < 12; ++i) {
        if (i != 9) {
            EXPECT_EQ(g.are_points_connected(i, 100), i != 4) << i;
        }
    }
    g.remove_point(100);
    for (int i = 0; i < 12; ++i) {
        if (i == 9) continue;
        const std::vector<int64_t> left = g.get_point_connections(i);
        EXPECT_EQ(left, i == 8 ? std::vector<int64_t>{} : std::vector<int64_t>{(i + 1) % 12}) << i;
    }
    g.add_point(100, {0, 0, 0});
    g.connect_points(0, 100);
    EXPECT_EQ(g.get_id_path(11, 100), (std::vector<int64_t>{11, 0, 100}));
    g.remove_point(100);
    EXPECT_EQ(g.get_point_connections(0), (std::vector<int64_t>{1}));
}

TEST(AStar, SparseAndNegativeIdsLiveBesideDenseOnes) {
    AStar g;
    const int64_t ids[] = {-5, 0, 7, int64_t(1) << 40, 3};
    for (int64_t id : ids) g.add_point(id, {double(id % 100), 0, 0});
    for (int64_t id : ids) EXPECT_TRUE(g.has_point(id)) << id;
    EXPECT_FALSE(g.has_point(-4));
    EXPECT_FALSE(g.has_point(8));
    g.connect_points(-5, int64_t(1) << 40);
    g.connect_points(int64_t(1) << 40, 3);
    EXPECT_EQ(g.get_id_path(-5, 3), (std::vector<int64_t>{-5, int64_t(1) << 40, 3}));
    g.remove_point(int64_t(1) << 40);
    EXPECT_TRUE(g.get_id_path(-5, 3).empty());
    EXPECT_EQ(g.get_point_count(), 4);
}

TEST(AStar, PathEndsAndUnknownPoints) {
    AStar g;
    g.add_point(4, {0, 0, 0});
    double cost = 5;
    EXPECT_EQ(g.get_id_path(4, 4, &cost), (std::vector<int64_t>{4}));
    EXPECT_EQ(cost, 0);
    EXPECT_TRUE(g.get_id_path(4, 5, &cost).empty());
    EXPECT_EQ(cost, -1);
    EXPECT_TRUE(g.get_point_path(9, 9).empty());
    EXPECT_TRUE(g.get_point_connections(9).empty());
    EXPECT_FALSE(g.are_points_connected(4, 9));
}

// On an open eight-connected grid the estimate is exact along the best paths and ties go to
// the deeper point, so a search takes only its path's points off the open list.
TEST(AStar, OnAnOpenGridTheSearchExpandsOnlyItsPath) {
    const int W = 64, H = 64;
    AStar g;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) g.add_point(x + W * y, {double(x), double(y), 1});
    }
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if ((dx || dy) && nx >= 0 && ny >= 0 && nx < W && ny < H) g.connect_points(x + W * y, nx + W * ny);
                }
            }
        }
    }
    const int queries[][4] = {{0, 0, 63, 20}, {5, 60, 50, 3}, {10, 10, 10, 50}, {40, 2, 3, 9}};
    for (const auto& q : queries) {
        double cost = 0;
        std::vector<int64_t> path = g.get_id_path(q[0] + W * q[1], q[2] + W * q[3], &cost);
        const double dx = std::abs(q[2] - q[0]), dy = std::abs(q[3] - q[1]);
        EXPECT_NEAR(cost, std::max(dx, dy) + (std::sqrt(2.0) - 1) * std::min(dx, dy), 1e-9);
        EXPECT_EQ(g.get_last_expanded_count(), int64_t(path.size())) << q[0] << "," << q[1];
    }
    g.get_id_path(7, 7);
    EXPECT_EQ(g.get_last_expanded_count(), 0);
}

// A link that is neither along an axis nor a diagonal may cost less than the grid distance
// it spans; the cheapest path through it must still be found, also once points move so.
TEST(AStar, LinksAcrossTheGridDirectionsKeepTheCheapestPath) {
    // 0 -> 1 -> 3 costs 1 + sqrt(5); 0 -> 2 -> 3 a little more.
    const Vector3 at[] = {{0, 0, 0}, {1, 0, 0}, {1.5, 0.9, 0}, {3, 1, 0}};
    for (bool moved : {false, true}) {
        AStar g;
        for (int i = 0; i < 4; ++i) g.add_point(i, at[i]);
        if (moved) {
            // Every link starts along an axis, then two points move off.
            g.add_point(2, {2, 0, 0});
            g.add_point(3, {3, 0, 0});
        }
        g.connect_points(0, 1);
        g.connect_points(1, 3);
        g.connect_points(0, 2);
        g.connect_points(2, 3);
        if (moved) {
            g.add_point(2, at[2]);
            g.add_point(3, at[3]);
        }
        double cost = 0;
        EXPECT_EQ(g.get_id_path(0, 3, &cost), (std::vector<int64_t>{0, 1, 3})) << moved;
        EXPECT_NEAR(cost, 1 + std::sqrt(5.0), 1e-12);
    }
}

// Dijkstra on the same links: the reference for the cheapest cost.
static double dijkstra(const AStar& g, int n, int64_t from, int64_t to) {
    std::vector<double> dist(size_t(n), INFINITY);
    using E = std::pair<double, int64_t>;
    std::priority_queue<E, std::vector<E>, std::greater<E>> q;
    dist[size_t(from)] = 0;
    q.push({0, from});
    while (!q.empty()) {
        auto [d, u] = q.top();
        q.pop();
        if (d > dist[size_t(u)]) continue;
        if (u == to) return d;
        for (int64_t v : g.get_point_connections(u)) {
            double nd = d + g.get_point_position(u).distance_to(g.get_point_position(v));
            if (nd < dist[size_t(v)]) {
                dist[size_t(v)] = nd;
                q.push({nd, v});
            }
        }
    }
    return -1;
}

TEST(AStar, CheapestCostMatchesDijkstraOnRandomWeightedGrids) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        const int W = 24, H = 18;
        AStar g;
        std::vector<bool> blocked(size_t(W * H));
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                blocked[size_t(x + W * y)] = rng() % 100 < 25;
                g.add_point(x + W * y, {double(x), double(y), double(1 + rng() % 4)});
            }
        }
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                if (blocked[size_t(x + W * y)]) continue;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if ((dx || dy) && nx >= 0 && ny >= 0 && nx < W && ny < H && rng() % 10 < 8) {
                            g.connect_points(x + W * y, nx + W * ny);  // some links one way only
                        }
                    }
                }
            }
        }
        for (int k = 0; k < 60; ++k) {
            int64_t a = rng() % (W * H), b = rng() % (W * H);
            double cost = 0;
            std::vector<int64_t> path = g.get_id_path(a, b, &cost);
            double ref = dijkstra(g, W * H, a, b);
            ASSERT_NEAR(cost, ref, 1e-9) << "seed " << seed << " from " << a << " to " << b;
            if (ref < 0) {
                EXPECT_TRUE(path.empty());
                continue;
            }
            // The chain follows links and adds up to the cost it reports.
            ASSERT_EQ(path.front(), a);
            ASSERT_EQ(path.back(), b);
            double sum = 0;
            for (size_t i = 1; i < path.size(); ++i) {
                ASSERT_TRUE(g.are_points_connected(path[i - 1], path[i]));
                sum += g.get_point_position(path[i - 1]).distance_to(g.get_point_position(path[i]));
            }
            EXPECT_NEAR(sum, cost, 1e-9);
        }
    }
}
