// A polyline node: points in local space, one width and one colour.
#pragma once

#include "engine/canvas/Node2D.h"

namespace mx {

class Line2D : public Node2D {
    MX_CLASS(Line2D, Node2D)
public:
    // Points as an Array of Vector2 (scene files) or directly.
    Array get_points_array() const;
    void set_points_array(const Array& points);
    const std::vector<Vector2>& get_points() const { return points_; }
    void set_points(const std::vector<Vector2>& points);
    int get_point_count() const { return int(points_.size()); }
    Vector2 get_point_position(int i) const;
    void set_point_position(int i, Vector2 p);
    // At the end, or before index `at` (>= 0).
    void add_point(Vector2 p, int at = -1);
    void remove_point(int i);
    void clear_points();

    real_t get_width() const { return width_; }
    void set_width(real_t w);
    Color get_default_color() const { return color_; }
    void set_default_color(const Color& c);
    bool get_antialiased() const { return antialiased_; }
    void set_antialiased(bool on);
    bool is_closed() const { return closed_; }
    void set_closed(bool on);

protected:
    void _draw_self() override;

private:
    std::vector<Vector2> points_;
    real_t width_ = 10.0;
    Color color_{0.4, 0.5, 1, 1};
    bool antialiased_ = false;
    bool closed_ = false;
};

}  // namespace mx
