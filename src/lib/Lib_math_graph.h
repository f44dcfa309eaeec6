// Minimum spanning tree of a weighted undirected graph (Prim's algorithm), given as a
// square matrix where 0 means no edge. Placed in a scene, it runs its example when ready.
#pragma once

#include "engine/scene/Node.h"

class Lib_math_graph : public mx::Node {
    MX_CLASS(Lib_math_graph, mx::Node)
public:
    // The vertex through which each vertex joins the tree; vertex 0 is its own parent.
    // A vertex that no edge lighter than 64000 reaches keeps the parent -1.
    mx::Array calculateMinimumSpanningTree(const mx::Array& graph) const;
    // The vertex outside the tree with the smallest key below 64000 (the lowest of equal
    // keys), or -1.
    int64_t minKey(const mx::Array& key, const mx::Array& mstSet) const;
    void printMinimumSpanningTree(const mx::Array& parent, const mx::Array& graph) const;
    void main();

private:
    void _ready();
};
