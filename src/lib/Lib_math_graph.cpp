// Prim's minimum spanning tree over an adjacency matrix, and its printed example.
#include "src/lib/Lib_math_graph.h"

#include "engine/core/Print.h"
#include "src/lib/Lib_math.h"

using mx::Array;
using mx::String;
using mx::Variant;

namespace {

using mx::print_line;

// Grows a spanning tree from vertex 0, one vertex at a time, and prints it for a fixed example of
// five vertices. The lists parent, key and mstSet share the vertex as index: minKey picks the next
// vertex from key and mstSet, and that vertex's edges then lower key and set parent. Weights are
// read through entry, which answers a negative index with 0, the mark for no edge, so an unreached
// vertex with parent -1 prints weight 0.
Variant entry(const Array& graph, int64_t u, int64_t v) {
    if (u < 0 || v < 0) return int64_t(0);
    return graph.get(int(u), Variant()).to_array().get(int(v), int64_t(0));
}

}  // namespace

MX_REGISTER_CLASS(Lib_math_graph)

void Lib_math_graph::_bind(mx::ClassBinder<Lib_math_graph>& b) {
    b.method("calculateMinimumSpanningTree", &Lib_math_graph::calculateMinimumSpanningTree);
    b.method("minKey", &Lib_math_graph::minKey);
    b.method("printMinimumSpanningTree", &Lib_math_graph::printMinimumSpanningTree);
    b.method("main", &Lib_math_graph::main);
    b.ready(&Lib_math_graph::_ready);
}

void Lib_math_graph::_ready() { main(); }

int64_t Lib_math_graph::minKey(const Array& key, const Array& mstSet) const {
    double best = double(Lib_math::Integer_MAX_VALUE);
    int64_t at = -1;
    for (int v = 0; v < key.size(); ++v) {
        if (mstSet.get(v, false).to_bool()) continue;
        double k = key[v].to_real();
        // A key still at its starting 64000 is not below best, so an unreached vertex is not
        // picked.
        if (k < best) {
            best = k;
            at = v;
        }
    }
    return at;
}

Array Lib_math_graph::calculateMinimumSpanningTree(const Array& graph) const {
    const int n = graph.size();
    Array parent, key, mstSet;
    for (int v = 0; v < n; ++v) {
        parent.push_back(int64_t(-1));
        key.push_back(Lib_math::Integer_MAX_VALUE);
        mstSet.push_back(false);
    }
    if (n == 0) return parent;
    // The only key below 64000 at the start, so minKey takes vertex 0 first.
    key[0] = int64_t(0);
    parent[0] = int64_t(0);
    for (int step = 0; step + 1 < n; ++step) {
        int64_t u = minKey(key, mstSet);
        if (u < 0) break;  // the rest cannot be reached
        mstSet[int(u)] = true;
        for (int v = 0; v < n; ++v) {
            Variant w = entry(graph, u, v);
            if (mstSet[v].to_bool() || w.to_real() == 0) continue;
            // In the example of main, vertex 0 gives vertex 3 the key 6; the edge of 8 from vertex
            // 1 does not replace it.
            if (w.to_real() < key[v].to_real()) {
                parent[v] = u;
                key[v] = w;
            }
        }
    }
    return parent;
}

void Lib_math_graph::printMinimumSpanningTree(const Array& parent, const Array& graph) const {
    print_line("From-To  \tWeight");
    for (int v = 0; v < parent.size(); ++v) {
        int64_t p = parent[v].to_int();
        print_line(std::to_string(p) + " TO " + std::to_string(v) + "\t" + mx::str(entry(graph, v, p)));
    }
}

void Lib_math_graph::main() {
    Array graph{Array{0, 2, 0, 6, 0}, Array{2, 0, 3, 8, 5}, Array{0, 3, 0, 0, 7}, Array{6, 8, 0, 0, 9},
                Array{0, 5, 7, 9, 0}};
    printMinimumSpanningTree(calculateMinimumSpanningTree(graph), graph);
}
