// A filled polygon node: points, one colour (or one per vertex), an optional texture with uvs.
#pragma once

#include "engine/canvas/Node2D.h"
#include "engine/render/Texture.h"

namespace mx {

// Point lists as scripts and scene files hold them (polygons, shapes, outlines).
Array points_to_array(const std::vector<Vector2>& pts);
std::vector<Vector2> array_to_points(const Array& a);

class Polygon2D : public Node2D {
    MX_CLASS(Polygon2D, Node2D)
public:
    Array get_polygon_array() const;
    void set_polygon_array(const Array& points);
    const std::vector<Vector2>& get_polygon() const { return polygon_; }
    void set_polygon(const std::vector<Vector2>& points);
    Array get_uv_array() const;
    void set_uv_array(const Array& uvs);  // in texture pixels, one per point
    Array get_vertex_colors_array() const;
    void set_vertex_colors_array(const Array& colors);

    Color get_color() const { return color_; }
    void set_color(const Color& c);
    Ref<Texture> get_texture() const { return texture_; }
    void set_texture(const Ref<Texture>& t);
    Vector2 get_texture_offset() const { return texture_offset_; }
    void set_texture_offset(Vector2 o);
    Vector2 get_texture_scale() const { return texture_scale_; }
    void set_texture_scale(Vector2 s);
    Vector2 get_offset() const { return offset_; }
    void set_offset(Vector2 o);
    bool get_antialiased() const { return antialiased_; }
    void set_antialiased(bool on) { antialiased_ = on; update(); }
    // Inverted: fills the rectangle around the polygon (grown by invert_border) but the polygon.
    bool get_invert() const { return invert_; }
    void set_invert(bool on) { invert_ = on; update(); }
    real_t get_invert_border() const { return invert_border_; }
    void set_invert_border(real_t b) { invert_border_ = b; update(); }

protected:
    void _draw_self() override;

private:
    std::vector<Vector2> polygon_, uv_;
    std::vector<Color> vertex_colors_;
    Color color_{1, 1, 1, 1};
    Ref<Texture> texture_;
    Vector2 texture_offset_, texture_scale_{1, 1}, offset_;
    bool antialiased_ = false, invert_ = false;
    real_t invert_border_ = 100;
};

}  // namespace mx
