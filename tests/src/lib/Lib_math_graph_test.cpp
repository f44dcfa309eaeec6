// Minimum spanning tree: the example graph and its print, ties, unreachable vertices and
// the 64000 limit.
#include "src/lib/Lib_math_graph.h"

#include <gtest/gtest.h>

using mx::Array;
using mx::String;

namespace {

// Checks the minimum spanning tree of a graph given as a square table of weights, where 0 means no
// edge. The answer lists each vertex's parent, with vertex 0 as the root and its own parent.
TEST(Lib_math_graph, ExampleGraph) {
    Lib_math_graph g;
    testing::internal::CaptureStdout();
    g.main();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "From-To  \tWeight\n0 TO 0\t0\n0 TO 1\t2\n1 TO 2\t3\n0 TO 3\t6\n1 TO 4\t5\n");
    Array graph{Array{0, 2, 0, 6, 0}, Array{2, 0, 3, 8, 5}, Array{0, 3, 0, 0, 7}, Array{6, 8, 0, 0, 9},
                Array{0, 5, 7, 9, 0}};
    EXPECT_EQ(g.calculateMinimumSpanningTree(graph), (Array{0, 0, 1, 0, 1}));
}

TEST(Lib_math_graph, ParentLists) {
    Lib_math_graph g;
    struct Case { const char* what; Array graph; Array parents; };
    // 64000 is the starting key, and an edge has to be lighter to count. In "64000 edge" vertex 1
    // is therefore reached through 2 at weight 7, and in "unreachable" both vertices keep -1.
    const Case cases[] = {
        {"empty", Array{}, Array{}},
        {"one vertex", Array{Array{0}}, Array{0}},
        // 1 and 2 both weigh 4 from 0: 1 joins first, so 2 then comes through 1.
        {"equal keys", Array{Array{0, 4, 4}, Array{4, 0, 1}, Array{4, 1, 0}}, Array{0, 0, 1}},
        // Equally light edges: the first found stays.
        {"equal edges", Array{Array{0, 3, 1}, Array{3, 0, 3}, Array{1, 3, 0}}, Array{0, 0, 0}},
        {"64000 edge", Array{Array{0, 64000, 5}, Array{64000, 0, 7}, Array{5, 7, 0}}, Array{0, 2, 0}},
        {"unreachable", Array{Array{0, 64000, 0}, Array{64000, 0, 0}, Array{0, 0, 0}}, Array{0, -1, -1}},
    };
    for (const Case& c : cases) EXPECT_EQ(g.calculateMinimumSpanningTree(c.graph), c.parents) << c.what;
}

TEST(Lib_math_graph, MinKey) {
    Lib_math_graph g;
    // Vertices already in the tree, marked true, are passed over, and the first of two equal keys
    // wins.
    EXPECT_EQ(g.minKey(Array{0, 5, 5}, Array{true, false, false}), 1);
    EXPECT_EQ(g.minKey(Array{0, 64000, 64000}, Array{true, false, false}), -1);
    EXPECT_EQ(g.minKey(Array{0, 3}, Array{true, true}), -1);
}

}  // namespace
