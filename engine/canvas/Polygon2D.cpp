// Polygon2D: a filled, optionally textured polygon node.
#include "engine/canvas/Polygon2D.h"

namespace mx {

// Keeps points, uvs and vertex colours as independent lists and reconciles them only when drawing.
// _draw_self() shifts the points by the offset, picks colours and texture coordinates, then either
// fills the polygon or, when inverted, fills a frame around it. The two conversion helpers
// translate between script Arrays and point vectors.
MX_REGISTER_CLASS(Polygon2D)

Array points_to_array(const std::vector<Vector2>& pts) {
    Array a;
    for (Vector2 p : pts) a.push_back(p);
    return a;
}
std::vector<Vector2> array_to_points(const Array& a) {
    std::vector<Vector2> out;
    for (const Variant& v : a) out.push_back(v.to_vector2());
    return out;
}

void Polygon2D::_bind(ClassBinder<Polygon2D>& b) {
    b.property("polygon", &Polygon2D::get_polygon_array, &Polygon2D::set_polygon_array);
    b.property("uv", &Polygon2D::get_uv_array, &Polygon2D::set_uv_array);
    b.property("vertex_colors", &Polygon2D::get_vertex_colors_array, &Polygon2D::set_vertex_colors_array);
    b.property("color", &Polygon2D::get_color, &Polygon2D::set_color);
    b.property("texture", &Polygon2D::get_texture, &Polygon2D::set_texture);
    b.property("texture_offset", &Polygon2D::get_texture_offset, &Polygon2D::set_texture_offset);
    b.property("texture_scale", &Polygon2D::get_texture_scale, &Polygon2D::set_texture_scale);
    b.property("offset", &Polygon2D::get_offset, &Polygon2D::set_offset);
    b.property("antialiased", &Polygon2D::get_antialiased, &Polygon2D::set_antialiased);
    b.property("invert_enable", &Polygon2D::get_invert, &Polygon2D::set_invert);
    b.property("invert_border", &Polygon2D::get_invert_border, &Polygon2D::set_invert_border);
}

Array Polygon2D::get_polygon_array() const { return points_to_array(polygon_); }
void Polygon2D::set_polygon_array(const Array& points) { set_polygon(array_to_points(points)); }
void Polygon2D::set_polygon(const std::vector<Vector2>& points) { polygon_ = points; update(); }
Array Polygon2D::get_uv_array() const { return points_to_array(uv_); }
// The count is not checked here, so uvs and polygon can be set in either order; _draw_self()
// compares them.
void Polygon2D::set_uv_array(const Array& uvs) { uv_ = array_to_points(uvs); update(); }

Array Polygon2D::get_vertex_colors_array() const {
    Array a;
    for (const Color& c : vertex_colors_) a.push_back(c);
    return a;
}

void Polygon2D::set_vertex_colors_array(const Array& colors) {
    vertex_colors_.clear();
    for (const Variant& v : colors) vertex_colors_.push_back(v.to_color());
    update();
}

void Polygon2D::set_color(const Color& c) { color_ = c; update(); }
void Polygon2D::set_texture(const Ref<Texture>& t) { texture_ = t; update(); }
void Polygon2D::set_texture_offset(Vector2 o) { texture_offset_ = o; update(); }
void Polygon2D::set_texture_scale(Vector2 s) { texture_scale_ = s; update(); }
void Polygon2D::set_offset(Vector2 o) { offset_ = o; update(); }

void Polygon2D::_draw_self() {
    // Fewer than three points enclose no area.
    if (polygon_.size() < 3) return;
    std::vector<Vector2> pts = polygon_;
    for (Vector2& p : pts) p += offset_;
    std::vector<Color> colors;
    // Vertex colours count only when there is one per point, and color_ tints them. Otherwise the
    // list holds the single colour.
    if (vertex_colors_.size() == pts.size()) {
        for (const Color& c : vertex_colors_) colors.push_back(c * color_);
    } else {
        colors.push_back(color_);
    }
    std::vector<Vector2> uvs;
    // Both sources leave out offset_, so moving the polygon by its offset carries the texture
    // along.
    if (texture_) {
        // Without uvs the texture is laid over the points as they stand (offset and scale applied).
        const std::vector<Vector2>& src = uv_.size() == polygon_.size() ? uv_ : polygon_;
        for (Vector2 u : src) {
            // A zero scale is read as 1 to avoid dividing by zero. A coordinate of 30 with texture
            // offset 10 and scale 2 gives 20.
            Vector2 s(texture_scale_.x != 0 ? texture_scale_.x : 1, texture_scale_.y != 0 ? texture_scale_.y : 1);
            uvs.push_back((u + texture_offset_) / s);
        }
    }
    if (invert_) {
        // Starts as an empty rectangle at the first point and grows over the rest. A square from 0
        // to 50 with a border of 100 gives a rectangle from -100 to 150.
        Rect2 r(pts[0], Vector2());
        for (Vector2 p : pts) r = r.expand(p);
        r = r.grow(invert_border_);
        // The frame around the polygon: the rectangle with the polygon cut in through a seam.
        size_t k = 0;
        // Picks the vertex nearest the rectangle's starting corner, where the seam will enter the
        // polygon.
        real_t best = 1e30;
        for (size_t i = 0; i < pts.size(); ++i) {
            real_t d = pts[i].distance_squared_to(r.position);
            if (d < best) { best = d; k = i; }
        }
        // The corner is repeated at the end so that the seam leaves from it.
        std::vector<Vector2> ring = {r.position, Vector2(r.position.x, r.end().y), r.end(), Vector2(r.end().x, r.position.y),
                                     r.position};
        // Sums to twice the signed area, whose sign tells the winding. The rectangle above has a
        // negative sum, so the polygon is walked in the direction that gives a positive one, as a
        // hole must run against its outline.
        real_t area = 0;
        for (size_t i = 0; i < pts.size(); ++i) area += pts[i].cross(pts[(i + 1) % pts.size()]);
        // Runs one step past the count to return to vertex k, closing the hole before the seam
        // goes back. With four points and k = 2 the order is 2, 3, 0, 1, 2, or 2, 1, 0, 3, 2 when
        // reversed.
        for (size_t i = 0; i <= pts.size(); ++i) {
            size_t idx = area > 0 ? (k + i) % pts.size() : (k + pts.size() - i) % pts.size();
            ring.push_back(pts[idx]);
        }
        draw_colored_polygon(ring, color_);
        return;
    }
    draw_polygon(pts, colors, uvs, texture_);
}

}  // namespace mx
