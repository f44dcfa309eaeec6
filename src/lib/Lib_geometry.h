// Polygon geometry on lists of 2D points: closing-point clean-up, self-crossings, convexity,
// signed area, reversal, corner-clipping triangulation, straight skeleton and clipping.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"

// Node of a circular doubly linked list of points; a list of one node links to itself.
// A ring keeps itself alive through its `next` links until it is taken apart with
// `remove`, node by node (the skeleton does so when it reads its faces).
class PointList : public mx::Object {
    MX_CLASS(PointList, mx::Object)

public:
    mx::Vector2 p;
    mx::Ref<PointList> next;

    mx::Ref<PointList> get_next() const { return next; }
    mx::Ref<PointList> get_prev() const { return prev_.lock(); }
    // Inserts a node right after this one and returns it; none when this node is in no list.
    mx::Ref<PointList> add(mx::Vector2 point);
    // Unlinks this node; returns its successor, or none when it was alone.
    mx::Ref<PointList> remove();

private:
    friend class Lib_geometry;
    std::weak_ptr<PointList> prev_;
};

// A place in a face ring: new points go right after `point` (after) or right before it.
struct FaceLocation {
    mx::Ref<PointList> point;
    bool after = true;
};

// A corner of the shrinking polygon of the straight skeleton.
struct WavefrontVertex {
    mx::Vector2 p;  // position
    mx::Vector2 b;  // velocity
    bool is_reflex = false;
    FaceLocation left_face;   // face of the incoming edge
    FaceLocation right_face;  // face of the outgoing edge
};

// Half-plane a*x + b*y + c >= 0 (points on the line are inside).
struct Line {
    double a = 0, b = 0, c = 0;
};

// Stateless operations; polygons are Arrays of Vector2, the last point joining the first.
// By name, a face location is a Dictionary {"point": PointList, "after": bool} and a line
// a Dictionary {"a", "b", "c"}.
class Lib_geometry : public mx::Object {
    MX_CLASS(Lib_geometry, mx::Object)

public:
    // Removes the last point when it lies within 0.5 of the first; returns the same list.
    mx::Array fix_polygon(mx::Array polygon);
    // Number of crossings between non-adjacent edges; prints each crossing point.
    int64_t polygon_has_problems(mx::Array polygon);
    // True when no corner turns negatively.
    bool polygon_is_convex(mx::Array polygon);
    double polygon_area(mx::Array polygon);
    void reverse_polygon(mx::Array polygon);
    double triangles_area(mx::Array points, mx::Array triangles);
    // Triangles (three point indexes each) of a positive polygon, by clipping ears whose
    // triangle holds no other corner.
    mx::Array triangulate_polygon(mx::Array polygon);
    // One point list per edge of a negative polygon: the region the edge sweeps.
    mx::Array create_straight_skeleton(mx::Array polygon, mx::Object* draw_target = nullptr, double epsilon = 0.01);
    bool is_inside_edge(mx::Vector2 point, const Line& line);
    mx::Vector2 intersect_line_with_edge(mx::Vector2 p1, mx::Vector2 p2, const Line& line);
    // The part of the polygon inside the rectangle.
    mx::Array clamp_polygon(mx::Array polygon, mx::Rect2 rect);
    // First node of a new ring holding the points in order; none for no points. Every
    // kind gives PointList nodes.
    mx::Ref<PointList> pl_create(const mx::Variant& kind, mx::Array points);
    mx::Ref<PointList> add_face_point(FaceLocation& location, mx::Vector2 point, bool update_location = true);
};
