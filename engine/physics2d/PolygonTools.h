// Plane geometry the physics and navigation nodes share: polygon checks, convex pieces
// of a concave polygon, and segment helpers.
#pragma once

#include <vector>

#include "engine/core/MathTypes.h"

namespace mx::polygon {

// Twice the signed area (shoelace); positive for counter-clockwise in a y-up frame.
double signed_area2(const std::vector<Vector2>& pts);
bool is_convex(const std::vector<Vector2>& pts);
// "" for a usable polygon; otherwise why not ("fewer than 3 points", "zero area",
// "it crosses itself"). Non-finite points count as fewer.
String check_polygon(const std::vector<Vector2>& pts);
// Convex pieces of a simple polygon (any winding): ear clipping, then neighbouring
// triangles merged while the union stays convex and within max_vertices.
std::vector<std::vector<Vector2>> convex_pieces(const std::vector<Vector2>& pts, int max_vertices = 8);
// A convex polygon with more than max_vertices points cut into fans of at most that many.
std::vector<std::vector<Vector2>> split_convex(const std::vector<Vector2>& pts, int max_vertices);
Vector2 closest_point_on_segment(Vector2 p, Vector2 a, Vector2 b);
bool segments_cross(Vector2 a, Vector2 b, Vector2 c, Vector2 d);  // proper crossing only
bool all_finite(Vector2 v);

}  // namespace mx::polygon
