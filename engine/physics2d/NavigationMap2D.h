// The walkable area of a navigation node and its exact shortest paths.
//
// The area is the union of groups of outlines; inside one group outlines nest even-odd
// (an outline inside another is a hole). Clipper does the union and sorts outer rings
// from holes. A shortest path in a polygonal area bends only at its reflex corners (the
// inward corners of the outer rings and the outward corners of the holes), so paths are
// searched (A*, straight-line estimate) on the visibility graph of those corners, with the
// two ends joined to the corners they see. This is exact, unlike a corridor of mesh cells
// string-pulled afterwards (Detour's way), whose corridor is chosen before its length is
// known and so is not always the shortest.
#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

namespace mx {

class NavigationMap2D {
public:
    using Ring = std::vector<Vector2>;
    using Group = std::vector<Ring>;

    // Replaces the area; groups of outlines already checked (see NavigationPolygon).
    void build(const std::vector<Group>& groups);
    bool is_empty() const { return rings_.empty(); }
    // Outer rings wind with positive signed area, holes with negative.
    const std::vector<Ring>& get_rings() const { return rings_; }
    const std::vector<Vector2>& get_corners() const { return corners_; }

    // Inside the area or on its border.
    bool contains(Vector2 p) const;
    // p itself inside the area; else the nearest point of its border. p when empty.
    Vector2 get_closest_point(Vector2 p) const;
    // The shortest path from `from` to `to`, both first moved to their closest points; empty
    // when no walkable way joins them.
    std::vector<Vector2> get_simple_path(Vector2 from, Vector2 to) const;
    // Is the segment inside the area (borders count as inside)?
    bool is_visible(Vector2 a, Vector2 b) const;

private:
    struct Edge {
        Vector2 a, b;
    };
    void index_edges();
    template <class F>
    void for_cells_on_segment(Vector2 a, Vector2 b, F&& f) const;
    bool parity_inside(Vector2 p) const;
    double border_distance2(Vector2 p, Vector2* closest) const;

    std::vector<Ring> rings_;
    std::vector<Edge> edges_;
    std::vector<Vector2> vertices_;  // every ring vertex
    std::vector<Vector2> corners_;   // the reflex ones
    std::vector<std::vector<std::pair<int, double>>> links_;  // corner visibility graph
    // A uniform grid over the bounds: edge and vertex indices per cell, and per row band
    // the edges crossing it (for the inside test).
    Vector2 origin_;
    double cell_ = 1;
    int cols_ = 0, rows_ = 0;
    std::vector<std::vector<int>> cell_edges_, cell_vertices_, row_edges_;
    double eps_ = 1e-9;  // length tolerance, from the size of the area
    mutable std::vector<uint32_t> edge_stamp_, vertex_stamp_;
    mutable uint32_t stamp_ = 0;
};

}  // namespace mx
