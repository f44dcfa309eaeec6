// Line2D: a polyline node.
#include "engine/canvas/Line2D.h"

#include <cstdio>

namespace mx {

// Holds an editable list of points with one width and colour, and turns it into a polyline plus
// joint discs when drawn. Edits change the stored fields and then call update(); _draw_self()
// reads those fields afresh. Scripts and scene files exchange the points as an Array, while C++
// code can use the vector directly.
MX_REGISTER_CLASS(Line2D)

void Line2D::_bind(ClassBinder<Line2D>& b) {
    b.property("points", &Line2D::get_points_array, &Line2D::set_points_array);
    b.property("width", &Line2D::get_width, &Line2D::set_width);
    b.property("default_color", &Line2D::get_default_color, &Line2D::set_default_color);
    b.property("antialiased", &Line2D::get_antialiased, &Line2D::set_antialiased);
    b.property("closed", &Line2D::is_closed, &Line2D::set_closed);
    b.method("add_point", &Line2D::add_point, {-1});
    b.method("remove_point", &Line2D::remove_point);
    b.method("clear_points", &Line2D::clear_points);
    b.method("get_point_count", &Line2D::get_point_count);
    b.method("get_point_position", &Line2D::get_point_position);
    b.method("set_point_position", &Line2D::set_point_position);
}

// The Array is built anew on each call, so editing the result does not move the line until it is
// assigned back.
Array Line2D::get_points_array() const {
    Array a;
    for (Vector2 p : points_) a.push_back(p);
    return a;
}

void Line2D::set_points_array(const Array& points) {
    points_.clear();
    for (const Variant& v : points) points_.push_back(v.to_vector2());
    update();
}

void Line2D::set_points(const std::vector<Vector2>& points) {
    points_ = points;
    update();
}

// A bad index is reported and gives a zero vector, which looks the same as a real point at the
// origin.
Vector2 Line2D::get_point_position(int i) const {
    if (i < 0 || i >= int(points_.size())) {
        std::fprintf(stderr, "Line2D.get_point_position(): index %d out of range\n", i);
        return Vector2();
    }
    return points_[size_t(i)];
}

void Line2D::set_point_position(int i, Vector2 p) {
    if (i < 0 || i >= int(points_.size())) {
        std::fprintf(stderr, "Line2D.set_point_position(): index %d out of range\n", i);
        return;
    }
    points_[size_t(i)] = p;
    update();
}

// With three points, `at` 1 inserts between the first two, while -1, 3 or more append.
void Line2D::add_point(Vector2 p, int at) {
    if (at < 0 || at >= int(points_.size())) points_.push_back(p);
    else points_.insert(points_.begin() + at, p);
    update();
}

void Line2D::remove_point(int i) {
    if (i < 0 || i >= int(points_.size())) return;
    points_.erase(points_.begin() + i);
    update();
}

void Line2D::clear_points() {
    points_.clear();
    update();
}

// A negative width becomes 0, for which _draw_self() draws nothing.
void Line2D::set_width(real_t w) { width_ = w < 0 ? 0 : w; update(); }
void Line2D::set_default_color(const Color& c) { color_ = c; update(); }
void Line2D::set_antialiased(bool on) { antialiased_ = on; update(); }
void Line2D::set_closed(bool on) { closed_ = on; update(); }

void Line2D::_draw_self() {
    if (points_.size() < 2 || width_ <= 0) return;
    std::vector<Vector2> pts = points_;
    // Closing repeats the first point at the end of the copy, so points_ keeps its count. Two
    // points are left open, since the way back would retrace the same segment.
    if (closed_ && pts.size() > 2) pts.push_back(pts.front());
    // The discs go on inner entries only, at half the width: a line of four points and width 10
    // gets radius 5 discs at points 1 and 2.
    draw_polyline(pts, color_, width_, antialiased_);
    // Round-free joints leave notches at sharp bends of wide lines; small discs close them.
    if (width_ > 2)
        for (size_t i = 1; i + 1 < pts.size(); ++i) draw_circle(pts[i], width_ * 0.5, color_);
}

}  // namespace mx
