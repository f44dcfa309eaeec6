// Canvas items: visibility, tint, z order, the transform chain and the recording of drawing.
#include "engine/canvas/CanvasItem.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/canvas/CanvasLayer.h"
#include "engine/canvas/Viewport.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

namespace mx {

// Records what an item draws into a list of vertices, indices and commands, and works out its
// visibility, z order and global transform from its ancestors. update() only marks the item;
// _refresh_draw_list() later clears the list and runs the draw hooks, and draw calls are accepted
// only during that time. Shapes are appended through a MeshBuilder, which applies the draw
// transform and tracks bounds. Global transforms are cached and checked against the parent by
// stamps, so a change high in the tree needs no walk down to its descendants.
MX_REGISTER_CLASS(CanvasItem)

namespace {

CanvasItem::InputXformFn g_input_xform = nullptr;

// Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t to_u8(real_t v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return uint8_t(v * 255.0 + 0.5);
}

std::vector<Vector2> array_to_points(const Array& a) {
    std::vector<Vector2> out;
    out.reserve(size_t(a.size()));
    for (const Variant& v : a) out.push_back(v.to_vector2());
    return out;
}

std::vector<Color> array_to_colors(const Array& a) {
    std::vector<Color> out;
    out.reserve(size_t(a.size()));
    for (const Variant& v : a) out.push_back(v.to_color());
    return out;
}

// Shoelace formula; the sign tells the winding. The unit square (0, 0), (1, 0), (1, 1), (0, 1)
// sums to 2 and yields +1, and the reverse order yields -1.
real_t signed_area(const std::vector<Vector2>& p) {
    real_t a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += p[i].cross(p[(i + 1) % n]);
    return a * 0.5;
}

// The point is outside only when it lies on different sides of two edges, so either winding works
// and points on the border count as inside.
bool point_in_triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    real_t d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

}  // namespace

// Ear clipping; returns indices of triangles, empty for fewer than 3 points or a degenerate polygon.
std::vector<uint32_t> triangulate_polygon(const std::vector<Vector2>& pts) {
    std::vector<uint32_t> out;
    size_t n = pts.size();
    if (n < 3) return out;
    std::vector<uint32_t> v(n);
    // The list is put in positive winding, so a positive cross product below means a convex
    // corner. The entries remain indices into pts, so callers need no remapping.
    bool ccw = signed_area(pts) > 0;
    for (size_t i = 0; i < n; ++i) v[i] = uint32_t(ccw ? i : n - 1 - i);
    size_t guard = 0;
    // Each pass clips one corner or returns, so n points, 3 or more, end as n - 2 triangles.
    while (v.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        for (size_t i = 0; i < v.size(); ++i) {
            uint32_t ia = v[(i + v.size() - 1) % v.size()], ib = v[i], ic = v[(i + 1) % v.size()];
            Vector2 a = pts[ia], b = pts[ib], c = pts[ic];
            if ((b - a).cross(c - b) <= 0) continue;  // reflex or flat
            // A corner can be cut only if no other remaining vertex lies in its triangle;
            // otherwise the triangle would cover area outside the polygon.
            bool inside = false;
            for (uint32_t k : v) {
                if (k == ia || k == ib || k == ic) continue;
                if (point_in_triangle(pts[k], a, b, c)) { inside = true; break; }
            }
            if (inside) continue;
            out.insert(out.end(), {ia, ib, ic});
            v.erase(v.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Self-intersecting or degenerate rest: fan it so something is drawn.
            for (size_t i = 1; i + 1 < v.size(); ++i) out.insert(out.end(), {v[0], v[i], v[i + 1]});
            return out;
        }
    }
    if (v.size() == 3) out.insert(out.end(), {v[0], v[1], v[2]});
    return out;
}

void CanvasItem::_bind(ClassBinder<CanvasItem>& b) {
    b.property("visible", &CanvasItem::is_visible, &CanvasItem::set_visible);
    b.property("modulate", &CanvasItem::get_modulate, &CanvasItem::set_modulate);
    b.property("self_modulate", &CanvasItem::get_self_modulate, &CanvasItem::set_self_modulate);
    b.property("z_index", &CanvasItem::get_z_index, &CanvasItem::set_z_index);
    b.property("z_as_relative", &CanvasItem::is_z_relative, &CanvasItem::set_z_as_relative);
    b.property("show_behind_parent", &CanvasItem::is_draw_behind_parent_enabled, &CanvasItem::set_draw_behind_parent);
    b.property("toplevel", &CanvasItem::is_set_as_toplevel, &CanvasItem::set_as_toplevel);
    b.method("show", &CanvasItem::show);
    b.method("hide", &CanvasItem::hide);
    b.method("is_visible", &CanvasItem::is_visible);
    b.method("set_visible", &CanvasItem::set_visible);
    b.method("is_visible_in_tree", &CanvasItem::is_visible_in_tree);
    b.method("update", &CanvasItem::update);
    b.method("get_modulate", &CanvasItem::get_modulate);
    b.method("set_modulate", &CanvasItem::set_modulate);
    b.method("get_self_modulate", &CanvasItem::get_self_modulate);
    b.method("set_self_modulate", &CanvasItem::set_self_modulate);
    b.method("get_z_index", &CanvasItem::get_z_index);
    b.method("set_z_index", &CanvasItem::set_z_index);
    b.method("set_as_toplevel", &CanvasItem::set_as_toplevel);
    b.method("get_viewport_rect", &CanvasItem::get_viewport_rect);
    b.method("get_global_mouse_position", &CanvasItem::get_global_mouse_position);
    b.method("get_local_mouse_position", &CanvasItem::get_local_mouse_position);
    b.method("get_parent_item", &CanvasItem::get_parent_item);
    b.method("get_canvas_layer", &CanvasItem::get_canvas_layer);
    b.method("get_viewport", &CanvasItem::get_viewport);
    b.method("draw_line", &CanvasItem::draw_line, {1.0, false});
    b.method("draw_rect", &CanvasItem::draw_rect, {true, 1.0, false});
    b.method("draw_circle", &CanvasItem::draw_circle);
    b.method("draw_arc", &CanvasItem::draw_arc, {1.0, false});
    b.method("draw_texture", &CanvasItem::draw_texture, {Color(1, 1, 1, 1)});
    b.method("draw_texture_rect", &CanvasItem::draw_texture_rect, {Color(1, 1, 1, 1), false});
    b.method("draw_texture_rect_region", &CanvasItem::draw_texture_rect_region, {Color(1, 1, 1, 1), false});
    b.method("draw_string", &CanvasItem::draw_string, {Color(1, 1, 1, 1), -1});
    b.method("draw_set_transform", &CanvasItem::draw_set_transform);
    // Calls that take point lists are bound by hand because their array arguments must first be
    // converted. With fewer than two arguments they return without drawing; a missing width
    // becomes 1.0.
    b.method_v("draw_polyline", [](CanvasItem& self, const Array& a) -> Variant {
        if (a.size() < 2) return Variant();
        self.draw_polyline(array_to_points(a[0].to_array()), a[1].to_color(), a.size() > 2 ? a[2].to_real() : 1.0,
                           a.size() > 3 && a[3].to_bool());
        return Variant();
    });
    b.method_v("draw_multiline", [](CanvasItem& self, const Array& a) -> Variant {
        if (a.size() < 2) return Variant();
        self.draw_multiline(array_to_points(a[0].to_array()), a[1].to_color(), a.size() > 2 ? a[2].to_real() : 1.0);
        return Variant();
    });
    b.method_v("draw_polygon", [](CanvasItem& self, const Array& a) -> Variant {
        if (a.size() < 2) return Variant();
        std::vector<Vector2> uvs = a.size() > 2 ? array_to_points(a[2].to_array()) : std::vector<Vector2>();
        Ref<Texture> tex = a.size() > 3 ? std::dynamic_pointer_cast<Texture>(a[3].to_shared_object()) : nullptr;
        self.draw_polygon(array_to_points(a[0].to_array()), array_to_colors(a[1].to_array()), uvs, tex);
        return Variant();
    });
    b.method_v("draw_colored_polygon", [](CanvasItem& self, const Array& a) -> Variant {
        if (a.size() < 2) return Variant();
        std::vector<Vector2> uvs = a.size() > 2 ? array_to_points(a[2].to_array()) : std::vector<Vector2>();
        Ref<Texture> tex = a.size() > 3 ? std::dynamic_pointer_cast<Texture>(a[3].to_shared_object()) : nullptr;
        self.draw_colored_polygon(array_to_points(a[0].to_array()), a[1].to_color(), uvs, tex);
        return Variant();
    });
    b.signal("draw");
    b.signal("visibility_changed");
    b.signal("hide");
    b.signal("item_rect_changed");
    b.enter_tree(&CanvasItem::_enter_tree_canvas);
    b.exit_tree(&CanvasItem::_exit_tree_canvas);
}

CanvasItem::CanvasItem() = default;
CanvasItem::~CanvasItem() = default;

void CanvasItem::set_input_xform(InputXformFn fn) { g_input_xform = fn; }

void CanvasItem::_enter_tree_canvas() { update(); }
void CanvasItem::_exit_tree_canvas() {}

void CanvasItem::_notification(int what) {}

// A hidden child ends the walk, because neither it nor anything beneath it changes its effective
// visibility. Only the signal is sent here, not the notification that set_visible() gives the item
// itself.
static void propagate_visibility(Node* n) {
    for (Node* c : n->get_children()) {
        auto* ci = dynamic_cast<CanvasItem*>(c);
        if (!ci) continue;  // a plain node starts a new chain
        if (ci->is_visible()) {
            ci->emit_signal("visibility_changed");
            propagate_visibility(ci);
        }
    }
}

void CanvasItem::set_visible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    update();
    _notification(NOTIFICATION_VISIBILITY_CHANGED);
    emit_signal("visibility_changed");
    if (!v) emit_signal("hide");
    propagate_visibility(this);
}

bool CanvasItem::is_visible_in_tree() const {
    if (!is_inside_tree()) return false;
    for (const CanvasItem* c = this; c; c = c->get_parent_item())
        if (!c->visible_) return false;
    // The layer is looked up through all ancestors, so a hidden layer counts even where a plain
    // node breaks the item chain above.
    if (CanvasLayer* l = get_canvas_layer(); l && !l->is_visible()) return false;
    return true;
}

// These setters do not mark the item dirty: recorded colours are those passed to the draw calls,
// so a new tint or z index leaves the list valid.
void CanvasItem::set_modulate(const Color& c) { modulate_ = c; }
void CanvasItem::set_self_modulate(const Color& c) { self_modulate_ = c; }
void CanvasItem::set_z_index(int z) { z_index_ = std::clamp(z, Z_MIN, Z_MAX); }
void CanvasItem::set_draw_behind_parent(bool on) { show_behind_parent_ = on; }

// Adds up the chain until an item that is not relative or has no parent item, clamping at every
// level. An item with 3 under a parent with 5 gets 8.
int CanvasItem::get_effective_z_index() const {
    int z = z_index_;
    if (z_as_relative_)
        if (CanvasItem* p = get_parent_item()) z += p->get_effective_z_index();
    return std::clamp(z, Z_MIN, Z_MAX);
}

// Cheap to call repeatedly; several calls before the next _refresh_draw_list() cause one
// recording.
void CanvasItem::update() { dirty_ = true; }

// Looks at the direct parent only, so a plain node in between yields null. toplevel_ is not
// consulted: a top-level item still inherits visibility and relative z, and drops only the
// parent's transform.
CanvasItem* CanvasItem::get_parent_item() const { return dynamic_cast<CanvasItem*>(get_parent()); }

CanvasLayer* CanvasItem::get_canvas_layer() const {
    for (Node* p = get_parent(); p; p = p->get_parent())
        if (auto* l = dynamic_cast<CanvasLayer*>(p)) return l;
    return nullptr;
}

Viewport* CanvasItem::get_viewport() const { return Viewport::get_singleton(); }

Ref<Font> CanvasItem::get_default_font() const { return Font::get_default(); }

Transform2D CanvasItem::get_global_transform() const { return global_transform_ref(); }

namespace {
uint64_t g_global_stamp = 0;
}  // namespace

// The parent item the global transform builds on, looked up again when the parent changed.
const CanvasItem* CanvasItem::parent_item_link() const {
    const Node* parent = toplevel_ ? nullptr : get_parent();
    const ObjectID parent_id = parent ? parent->get_instance_id() : 0;
    // dynamic_cast runs only when the parent's ID differs from the cached one; the cached
    // transform was built on the old parent and is dropped with it.
    if (parent_id != global_parent_id_) {
        global_parent_id_ = parent_id;
        global_parent_item_ = dynamic_cast<const CanvasItem*>(parent);
        global_valid_ = false;
    }
    return global_parent_item_;
}

Transform2D CanvasItem::_parent_global_transform() const {
    const CanvasItem* p = parent_item_link();
    return p ? p->global_transform_ref() : Transform2D();
}

// Works from the root down by asking the parent first, which renews the parent's stamp if needed.
// If the parent had stamp 7 when this item was computed and now has 12, the item is rebuilt. The
// reference points at the member that the next rebuild overwrites, so keep a copy, not the
// reference.
const Transform2D& CanvasItem::global_transform_ref() const {
    if (const CanvasItem* p = parent_item_link()) {
        const Transform2D& pg = p->global_transform_ref();
        if (global_valid_ && p->global_valid_ && p->global_stamp_ == global_parent_stamp_) return global_;
        global_ = pg * get_transform();
        global_parent_stamp_ = p->global_stamp_;
        // An item that does not keep its transform gets a new stamp at every read, so caching
        // beneath it would gain nothing and is switched off for its descendants too.
        global_valid_ = keeps_global_ && p->global_valid_;
    } else {
        if (global_valid_) return global_;
        global_ = get_transform();
        global_valid_ = keeps_global_;
    }
    global_stamp_ = ++g_global_stamp;
    return global_;
}

// Items under a layer take that layer's transform in place of the viewport's, so the viewport's
// canvas transform does not move them.
Transform2D CanvasItem::get_canvas_transform() const {
    if (CanvasLayer* l = get_canvas_layer()) return l->get_transform();
    return Viewport::get_singleton()->get_canvas_transform();
}

Transform2D CanvasItem::get_global_transform_with_canvas() const {
    return get_canvas_transform() * get_global_transform();
}

Rect2 CanvasItem::get_viewport_rect() const { return Viewport::get_singleton()->get_visible_rect(); }

Vector2 CanvasItem::get_global_mouse_position() const {
    // The mouse position is in viewport coordinates, so the canvas transform is undone first;
    // get_local_mouse_position() then undoes the item's own.
    return get_canvas_transform().affine_inverse().xform(Viewport::get_singleton()->get_mouse_position());
}

Vector2 CanvasItem::get_local_mouse_position() const {
    return get_global_transform().affine_inverse().xform(get_global_mouse_position());
}

InputEventRef CanvasItem::make_input_local(const InputEventRef& event) const {
    if (!event || !g_input_xform) return event;
    return g_input_xform(event, get_global_transform_with_canvas().affine_inverse());
}

void CanvasItem::_refresh_draw_list() {
    if (!dirty_) return;
    // Cleared before the hooks run, so an update() made while drawing asks for another recording
    // instead of being lost.
    dirty_ = false;
    draw_list_.clear();
    drawing_ = true;
    has_draw_xform_ = false;
    // A transform set in the last recording must not leak into this one.
    draw_xform_ = Transform2D();
    // The order of these four fixes the order of the commands: drawing from _draw_self() comes
    // before that of _draw() and of "draw" handlers.
    _notification(NOTIFICATION_DRAW);
    _draw_self();
    _draw();
    emit_signal("draw");
    drawing_ = false;
}

// ---- recording --------------------------------------------------------------------------

bool CanvasItem::check_drawing(const char* what) const {
    // Outside the draw step anything added would be wiped by the next recording, so callers return
    // at once on false.
    if (drawing_) return true;
    std::fprintf(stderr, "%s.%s(): drawing works only inside the draw step (call update())\n",
                 get_class().c_str(), what);
    return false;
}

void CanvasItem::draw_set_transform(Vector2 position, real_t rotation, Vector2 scale) {
    draw_set_transform_matrix(Transform2D::from_parts(position, rotation, scale));
}

void CanvasItem::draw_set_transform_matrix(const Transform2D& xform) {
    if (!check_drawing("draw_set_transform")) return;
    // Replaces the earlier transform instead of combining with it, and affects only later calls,
    // because vertices are transformed as they are added.
    draw_xform_ = xform;
    // Identity counts as no transform, which skips the per-vertex work and lets rectangles keep
    // their opaque_rect mark.
    has_draw_xform_ = xform != Transform2D();
}

namespace {

// Builds one draw command straight into the list. Its vertices and indices must form one unbroken
// range, so only one builder may be open on a list at a time, and finish() has to be called for
// the command to exist.
struct MeshBuilder {
    DrawList& list;
    const Transform2D* xform;
    DrawCommand cmd;
    real_t minx = 1e30, miny = 1e30, maxx = -1e30, maxy = -1e30;

    MeshBuilder(DrawList& l, const Transform2D* x, const ImageTexture* tex) : list(l), xform(x) {
        cmd.first_vertex = uint32_t(l.vertices.size());
        cmd.first_index = uint32_t(l.indices.size());
        cmd.texture = tex;
    }
    uint32_t vertex(Vector2 p, const Color& c, Vector2 uv = Vector2()) {
        if (xform) p = xform->xform(p);
        minx = std::min(minx, p.x);
        miny = std::min(miny, p.y);
        maxx = std::max(maxx, p.x);
        maxy = std::max(maxy, p.y);
        CanvasVertex v;
        v.x = float(p.x);
        v.y = float(p.y);
        v.r = to_u8(c.r);
        v.g = to_u8(c.g);
        v.b = to_u8(c.b);
        v.a = to_u8(c.a);
        v.u = float(uv.x);
        v.v = float(uv.y);
        list.vertices.push_back(v);
        // Indices are relative to the command's first vertex: with first_vertex 10 and 11 vertices
        // after the push, this returns 0.
        return uint32_t(list.vertices.size()) - cmd.first_vertex - 1;
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) { list.indices.insert(list.indices.end(), {a, b, c}); }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { tri(a, b, c); tri(a, c, d); }
    void finish() {
        cmd.vertex_count = uint32_t(list.vertices.size()) - cmd.first_vertex;
        cmd.index_count = uint32_t(list.indices.size()) - cmd.first_index;
        // Without triangles the vertices are taken back, so the list looks as if nothing had been
        // drawn.
        if (cmd.index_count == 0) {
            list.vertices.resize(cmd.first_vertex);
            return;
        }
        cmd.bounds = Rect2(minx, miny, maxx - minx, maxy - miny);
        list.bounds = list.has_bounds ? list.bounds.merge(cmd.bounds) : cmd.bounds;
        list.has_bounds = true;
        list.commands.push_back(cmd);
    }
};

void keep_texture(DrawList& list, const Ref<Texture>& tex) {
    if (!tex) return;
    // The command holds only a plain pointer, so the list keeps a reference to the texture.
    // Comparing with the last entry is enough to collapse runs of the same texture; alternating
    // ones are stored again, which costs only space.
    if (list.textures.empty() || list.textures.back() != tex) list.textures.push_back(tex);
}

}  // namespace

// Draws each segment as its own quad, with no joints between them. colors needs at least one
// entry: one per point blends along the line, any other count uses the first for all.
void CanvasItem::push_stroke(const std::vector<Vector2>& points, const std::vector<Color>& colors, real_t width,
                             bool closed, bool antialiased) {
    size_t n = points.size();
    if (n < 2) return;
    if (!(width > 0)) width = 1.0;
    MeshBuilder m(draw_list_, has_draw_xform_ ? &draw_xform_ : nullptr, nullptr);
    real_t half = width * 0.5;
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        Vector2 a = points[i], b = points[(i + 1) % n];
        Color ca = colors.size() == n ? colors[i] : colors[0];
        Color cb = colors.size() == n ? colors[(i + 1) % n] : colors[0];
        Vector2 dir = (b - a).normalized();
        if (dir == Vector2()) continue;
        Vector2 nrm(-dir.y, dir.x);
        Vector2 t = nrm * half;
        uint32_t v0 = m.vertex(a + t, ca), v1 = m.vertex(b + t, cb), v2 = m.vertex(b - t, cb), v3 = m.vertex(a - t, ca);
        m.quad(v0, v1, v2, v3);
        if (antialiased) {
            // One pixel of feather on each side, fading to transparent.
            Color fa = ca, fb = cb;
            fa.a = 0;
            fb.a = 0;
            Vector2 f = nrm * (half + 1.0);
            uint32_t o0 = m.vertex(a + f, fa), o1 = m.vertex(b + f, fb);
            uint32_t o2 = m.vertex(b - f, fb), o3 = m.vertex(a - f, fa);
            // The feather reuses the core's vertices, so colour runs on without a gap; with width
            // 4 its outer edge lies 3 from the line.
            m.quad(o0, o1, v1, v0);
            m.quad(v3, v2, o2, o3);
        }
    }
    m.finish();
}

void CanvasItem::draw_line(Vector2 from, Vector2 to, Color color, real_t width, bool antialiased) {
    if (!check_drawing("draw_line")) return;
    push_stroke({from, to}, {color}, width, false, antialiased);
}

void CanvasItem::draw_polyline(const std::vector<Vector2>& points, Color color, real_t width, bool antialiased) {
    if (!check_drawing("draw_polyline")) return;
    push_stroke(points, {color}, width, false, antialiased);
}

void CanvasItem::draw_polyline_colors(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                                      real_t width, bool antialiased) {
    if (!check_drawing("draw_polyline_colors")) return;
    if (colors.empty()) return;
    push_stroke(points, colors, width, false, antialiased);
}

void CanvasItem::draw_multiline(const std::vector<Vector2>& points, Color color, real_t width) {
    if (!check_drawing("draw_multiline")) return;
    // Points are taken in pairs, each its own command; with 5 points the last one is ignored.
    for (size_t i = 0; i + 1 < points.size(); i += 2) push_stroke({points[i], points[i + 1]}, {color}, width, false, false);
}

void CanvasItem::draw_rect(Rect2 rect, Color color, bool filled, real_t width, bool antialiased) {
    if (!check_drawing("draw_rect")) return;
    rect = rect.abs();
    if (filled) {
        Vector2 pts[4] = {rect.position, Vector2(rect.end().x, rect.position.y), rect.end(),
                          Vector2(rect.position.x, rect.end().y)};
        Vector2 uvs[4];
        push_quad(pts, uvs, color, nullptr, nullptr, !has_draw_xform_);
        return;
    }
    if (!(width > 0)) width = 1.0;
    real_t h = width * 0.5;
    Vector2 p = rect.position, e = rect.end();
    // Four bands that straddle the edges and meet at the corners without overlap.
    Rect2 bands[4] = {Rect2(p.x - h, p.y - h, rect.size.x + width, width),
                      Rect2(p.x - h, e.y - h, rect.size.x + width, width),
                      Rect2(p.x - h, p.y + h, width, rect.size.y - width),
                      Rect2(e.x - h, p.y + h, width, rect.size.y - width)};
    // For a 10 by 10 rectangle at (0, 0) and width 2, the top band is (-1, -1, 12, 2) and the left
    // one (-1, 1, 2, 8). Without overlap a translucent colour is not blended twice at the corners.
    for (const Rect2& r : bands) {
        // When the rectangle is no taller than the line width, the top and bottom bands leave
        // nothing for the sides.
        if (r.size.x <= 0 || r.size.y <= 0) continue;
        Vector2 pts[4] = {r.position, Vector2(r.end().x, r.position.y), r.end(), Vector2(r.position.x, r.end().y)};
        Vector2 uvs[4];
        push_quad(pts, uvs, color, nullptr, nullptr, !has_draw_xform_);
    }
}

void CanvasItem::draw_circle(Vector2 center, real_t radius, Color color) {
    if (!check_drawing("draw_circle")) return;
    if (!(radius > 0)) return;
    // More segments for larger circles, within 16 to 96: radius 10 gives 7 + 12 = 19, and radius 4
    // gives 15, raised to 16.
    int segs = std::clamp(int(radius * 0.75) + 12, 16, 96);
    MeshBuilder m(draw_list_, has_draw_xform_ ? &draw_xform_ : nullptr, nullptr);
    uint32_t c = m.vertex(center, color);
    uint32_t first = 0, prev = 0;
    for (int i = 0; i <= segs; ++i) {
        real_t a = 2 * MX_PI * i / segs;
        uint32_t v = i == segs ? first : m.vertex(center + Vector2(std::cos(a), std::sin(a)) * radius, color);
        if (i == 0) first = v;
        else m.tri(c, prev, v);
        prev = v;
    }
    m.finish();
}

void CanvasItem::draw_arc(Vector2 center, real_t radius, real_t start_angle, real_t end_angle, int point_count,
                          Color color, real_t width, bool antialiased) {
    if (!check_drawing("draw_arc")) return;
    // Below 2 points there is no segment, and a count of 1 would make the step below divide by
    // zero.
    if (point_count < 2) return;
    std::vector<Vector2> pts;
    pts.reserve(size_t(point_count));
    for (int i = 0; i < point_count; ++i) {
        real_t a = start_angle + (end_angle - start_angle) * i / (point_count - 1);
        pts.push_back(center + Vector2(std::cos(a), std::sin(a)) * radius);
    }
    push_stroke(pts, {color}, width, false, antialiased);
}

void CanvasItem::push_mesh(const std::vector<Vector2>& pts, const std::vector<uint32_t>& idx,
                           const std::vector<Color>& colors, const std::vector<Vector2>& uvs,
                           const Ref<Texture>& texture) {
    if (pts.empty() || idx.empty() || colors.empty()) return;
    const ImageTexture* base = nullptr;
    Rect2 region;
    Vector2 tex_size;
    if (texture) {
        base = texture->get_draw_source(region);
        tex_size = texture->get_size();
        // No base image means nothing can be sampled, so the mesh is left out rather than drawn in
        // plain colour.
        if (!base) return;
        keep_texture(draw_list_, texture);
    }
    MeshBuilder m(draw_list_, has_draw_xform_ ? &draw_xform_ : nullptr, base);
    for (size_t i = 0; i < pts.size(); ++i) {
        Vector2 uv;
        if (base && i < uvs.size()) {
            // Texture pixels of `texture` to pixels of the base image.
            Vector2 t = uvs[i];
            // A texture may be a region of a larger image. With the region at (64, 0) and both
            // sizes 32 by 32, the point (16, 8) becomes (80, 8). Zero sizes skip the division.
            if (tex_size.x > 0 && tex_size.y > 0)
                t = region.position + Vector2(t.x * region.size.x / tex_size.x, t.y * region.size.y / tex_size.y);
            uv = t;
        }
        // Every point is added, used or not, so that its index in the command equals its index in
        // pts.
        m.vertex(pts[i], colors.size() == pts.size() ? colors[i] : colors[0], uv);
    }
    // An incomplete last triple and triangles with an index out of range are dropped.
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        if (idx[i] < pts.size() && idx[i + 1] < pts.size() && idx[i + 2] < pts.size()) m.tri(idx[i], idx[i + 1], idx[i + 2]);
    m.finish();
}

void CanvasItem::draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                              const std::vector<Vector2>& uvs, const Ref<Texture>& texture) {
    if (!check_drawing("draw_polygon")) return;
    if (colors.empty()) return;
    push_mesh(points, triangulate_polygon(points), colors, uvs, texture);
}

void CanvasItem::draw_colored_polygon(const std::vector<Vector2>& points, Color color, const std::vector<Vector2>& uvs,
                                      const Ref<Texture>& texture) {
    if (!check_drawing("draw_colored_polygon")) return;
    push_mesh(points, triangulate_polygon(points), {color}, uvs, texture);
}

void CanvasItem::draw_triangles(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                                const std::vector<Vector2>& uvs, const Ref<Texture>& texture) {
    if (!check_drawing("draw_triangles")) return;
    std::vector<uint32_t> idx(points.size() - points.size() % 3);
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = uint32_t(i);
    push_mesh(points, idx, colors, uvs, texture);
}

// Takes uvs already in pixels of the base image, unlike push_mesh(), which converts them; solid
// shapes pass null for both texture and base. The caller vouches for axis_aligned, and those here
// pass it as true only without a draw transform.
void CanvasItem::push_quad(const Vector2 pts[4], const Vector2 uvs[4], Color color, const Ref<Texture>& texture,
                           const ImageTexture* base, bool axis_aligned) {
    MeshBuilder m(draw_list_, has_draw_xform_ ? &draw_xform_ : nullptr, base);
    m.cmd.opaque_rect = axis_aligned;
    uint32_t a = m.vertex(pts[0], color, uvs[0]), b = m.vertex(pts[1], color, uvs[1]);
    uint32_t c = m.vertex(pts[2], color, uvs[2]), d = m.vertex(pts[3], color, uvs[3]);
    m.quad(a, b, c, d);
    if (texture) keep_texture(draw_list_, texture);
    m.finish();
}

void CanvasItem::draw_texture_quads(const Ref<Texture>& texture, const std::vector<Vector2>& points,
                                    const std::vector<Vector2>& uvs, const std::vector<Color>& colors) {
    if (!check_drawing("draw_texture_quads")) return;
    if (!texture) return;
    // Only quads that have four points, four uvs and a colour are drawn: 8 points, 8 uvs and 1
    // colour give one quad.
    size_t n = std::min({points.size() / 4, uvs.size() / 4, colors.size()});
    if (n == 0) return;
    Rect2 region;
    const ImageTexture* base = texture->get_draw_source(region);
    if (!base) return;
    Vector2 tex_size = texture->get_size();
    // Conversion is needed only when the region does not start at the base image's origin or its
    // size differs from the texture's.
    bool remap = tex_size.x > 0 && tex_size.y > 0 && (region.position != Vector2() || region.size != tex_size);
    keep_texture(draw_list_, texture);
    MeshBuilder m(draw_list_, has_draw_xform_ ? &draw_xform_ : nullptr, base);
    // Shared corners per quad, as push_quad makes them: SDL's software renderer draws
    // such pairs of triangles as rectangle copies.
    for (size_t q = 0; q < n; ++q) {
        uint32_t v[4];
        for (int i = 0; i < 4; ++i) {
            Vector2 uv = uvs[q * 4 + size_t(i)];
            if (remap) uv = region.position + Vector2(uv.x * region.size.x / tex_size.x, uv.y * region.size.y / tex_size.y);
            v[i] = m.vertex(points[q * 4 + size_t(i)], colors[q], uv);
        }
        m.quad(v[0], v[1], v[2], v[3]);
    }
    m.finish();
}

void CanvasItem::draw_texture(const Ref<Texture>& texture, Vector2 position, Color modulate) {
    if (!check_drawing("draw_texture")) return;
    if (!texture) return;
    Vector2 s = texture->get_size();
    draw_texture_rect_region(texture, Rect2(position, s), Rect2(Vector2(), s), modulate, false);
}

void CanvasItem::draw_texture_rect(const Ref<Texture>& texture, Rect2 rect, bool tile, Color modulate, bool transpose) {
    if (!check_drawing("draw_texture_rect")) return;
    if (!texture) return;
    Vector2 s = texture->get_size();
    // A texture without size goes this way too, since the tiling loops advance by that size and
    // would never end.
    if (!tile || s.x <= 0 || s.y <= 0) {
        draw_texture_rect_region(texture, rect, Rect2(Vector2(), s), modulate, transpose);
        return;
    }
    // Tiling is done with whole copies and clipped ones at the far edges.
    Rect2 r = rect.abs();
    for (real_t y = 0; y < r.size.y; y += s.y) {
        for (real_t x = 0; x < r.size.x; x += s.x) {
            // The last copy is cut, not squeezed: a 32 pixel texture over 80 pixels gives 32, 32
            // and 16, with a source of the same 16.
            real_t w = std::min(s.x, r.size.x - x), h = std::min(s.y, r.size.y - y);
            draw_texture_rect_region(texture, Rect2(r.position.x + x, r.position.y + y, w, h), Rect2(0, 0, w, h),
                                     modulate, transpose);
        }
    }
}

void CanvasItem::draw_texture_rect_region(const Ref<Texture>& texture, Rect2 rect, Rect2 src_rect, Color modulate,
                                          bool transpose) {
    if (!check_drawing("draw_texture_rect_region")) return;
    if (!texture) return;
    // A negative destination size mirrors the rectangle in place; a negative source size
    // shows the same source pixels mirrored.
    bool flip_x = (rect.size.x < 0) != (src_rect.size.x < 0);
    // Two negative sizes cancel out. The signs must be read before abs() removes them.
    bool flip_y = (rect.size.y < 0) != (src_rect.size.y < 0);
    rect = rect.abs();
    src_rect.size = src_rect.size.abs();
    Rect2 dst, src;
    const ImageTexture* base = texture->get_rect_region(rect, src_rect, dst, src);
    if (!base || dst.size.x <= 0 || dst.size.y <= 0) return;
    Vector2 pts[4] = {dst.position, Vector2(dst.end().x, dst.position.y), dst.end(), Vector2(dst.position.x, dst.end().y)};
    real_t u0 = src.position.x, u1 = src.end().x, v0 = src.position.y, v1 = src.end().y;
    if (flip_x) std::swap(u0, u1);
    if (flip_y) std::swap(v0, v1);
    Vector2 uvs[4] = {Vector2(u0, v0), Vector2(u1, v0), Vector2(u1, v1), Vector2(u0, v1)};
    // Exchanging the top-right and bottom-left corners reflects the picture over its main
    // diagonal, after any flips.
    if (transpose) std::swap(uvs[1], uvs[3]);
    push_quad(pts, uvs, modulate, texture, base, !has_draw_xform_);
}

// Draws one line from left to right and returns the width advanced, also when it stops early at a
// newline or at clip_w. A null font falls back to the default one.
real_t CanvasItem::draw_string(const Ref<Font>& font_in, Vector2 position, const String& text, Color color, int clip_w) {
    if (!check_drawing("draw_string")) return 0;
    Ref<Font> font = font_in ? font_in : Font::get_default();
    if (!font) return 0;
    real_t pen = 0;
    size_t i = 0;
    uint32_t prev = 0;
    // The glyphs of one atlas page go into one command (culled as one).
    std::optional<MeshBuilder> run;
    const ImageTexture* run_atlas = nullptr;
    while (i < text.size()) {
        uint32_t cp = Font::next_codepoint(text, i);
        if (cp == '\n') break;
        if (prev) pen += font->get_kerning(prev, cp);
        Font::Glyph g;
        bool ok = font->get_glyph(cp, g);
        // A missing glyph draws nothing but still takes the width of a space.
        real_t adv = ok ? g.advance : font->get_char_size(' ').x;
        adv += font->extra_spacing_char + (cp == ' ' ? font->extra_spacing_space : 0);
        // A character that would cross the limit is left out whole, with all after it: without
        // kerning, advances of 10 and a limit of 25 return 20. Zero or less means no limit.
        if (clip_w > 0 && pen + adv > clip_w) break;
        if (ok && g.atlas && g.uv.size.x > 0 && g.uv.size.y > 0) {
            Vector2 p = position + Vector2(pen, 0) + g.offset;
            Vector2 pts[4] = {p, p + Vector2(g.uv.size.x, 0), p + g.uv.size, p + Vector2(0, g.uv.size.y)};
            Vector2 uvs[4] = {g.uv.position, Vector2(g.uv.end().x, g.uv.position.y), g.uv.end(),
                              Vector2(g.uv.position.x, g.uv.end().y)};
            // A command has a single texture, so a change of atlas page closes the open run before
            // the next one starts.
            if (!run || run_atlas != g.atlas) {
                if (run) run->finish();
                run.emplace(draw_list_, has_draw_xform_ ? &draw_xform_ : nullptr, g.atlas);
                run->cmd.opaque_rect = !has_draw_xform_;
                run_atlas = g.atlas;
                keep_texture(draw_list_, g.atlas_ref);
            }
            uint32_t v[4];
            for (int k = 0; k < 4; ++k) v[k] = run->vertex(pts[k], color, uvs[k]);
            run->quad(v[0], v[1], v[2], v[3]);
        }
        pen += adv;
        prev = cp;
    }
    if (run) run->finish();
    return pen;
}

real_t CanvasItem::draw_char(const Ref<Font>& font, Vector2 position, const String& ch, const String& next, Color color) {
    if (ch.empty()) return 0;
    size_t i = 0;
    Font::next_codepoint(ch, i);
    // After decoding, i is the byte length of the first character, so only that one is drawn even
    // if ch holds more.
    return draw_string(font, position, ch.substr(0, i), color, -1);
}

}  // namespace mx
