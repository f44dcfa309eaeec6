// The base of everything drawn on the 2D canvas: visibility, tint, z order, the transform
// chain, and custom drawing that is recorded once and replayed until update() asks again.
//
// Drawing: a class draws in `_draw()` (a plain override) with the draw_* calls; the engine
// calls it when the item first shows and after every update(), then emits "draw". Engine
// classes (sprites, lines, polygons) draw their own content before `_draw()` runs, so a
// script's override adds to it rather than replacing it. draw_* calls outside the draw
// step print one line and are ignored.
//
// The parent item is the direct parent only when it is a canvas item: a plain Node in
// between starts a new chain (transform, tint and visibility), as scenes of the titles expect.
#pragma once

#include <vector>

#include "engine/canvas/DrawList.h"
#include "engine/canvas/Transform2D.h"
#include "engine/scene/Node.h"

namespace mx {

class CanvasLayer;
class Font;
class Texture;
class Viewport;

class CanvasItem : public Node {
    MX_CLASS(CanvasItem, Node)
public:
    static constexpr int Z_MIN = -4096;
    static constexpr int Z_MAX = 4096;

    CanvasItem();
    ~CanvasItem() override;

    // Visibility. Hidden items hide their whole chain of child items. Emits
    // "visibility_changed", and "hide" when it becomes hidden.
    bool is_visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself and every parent item up the chain, and inside a tree.
    bool is_visible_in_tree() const;

    // Tint: modulate applies to the item and its child items; self_modulate to the item only.
    Color get_modulate() const { return modulate_; }
    void set_modulate(const Color& c);
    Color get_self_modulate() const { return self_modulate_; }
    void set_self_modulate(const Color& c);

    // Z order: items of one canvas draw by z, then in tree order. A relative z adds the
    // parent item's z. Values are clamped to Z_MIN..Z_MAX.
    int get_z_index() const { return z_index_; }
    void set_z_index(int z);
    bool is_z_relative() const { return z_as_relative_; }
    void set_z_as_relative(bool on) { z_as_relative_ = on; }
    int get_effective_z_index() const;
    // Drawn before the parent item instead of after it.
    bool is_draw_behind_parent_enabled() const { return show_behind_parent_; }
    void set_draw_behind_parent(bool on);
    // A top-level item ignores the transform of its parent items (stays on its canvas).
    bool is_set_as_toplevel() const { return toplevel_; }
    void set_as_toplevel(bool on) {
        toplevel_ = on;
        global_valid_ = false;
    }

    // Asks for the drawing to be recorded again before the next frame.
    void update();
    bool is_update_pending() const { return dirty_; }

    // ---- custom drawing (only inside the draw step) ----------------------------------
    void draw_line(Vector2 from, Vector2 to, Color color, real_t width = 1.0, bool antialiased = false);
    // Consecutive points joined; one colour, or one colour per point.
    void draw_polyline(const std::vector<Vector2>& points, Color color, real_t width = 1.0, bool antialiased = false);
    void draw_polyline_colors(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                              real_t width = 1.0, bool antialiased = false);
    // Pairs of points, each pair one segment.
    void draw_multiline(const std::vector<Vector2>& points, Color color, real_t width = 1.0);
    // Filled, or outlined with `width` (the outline straddles the rectangle's edge).
    void draw_rect(Rect2 rect, Color color, bool filled = true, real_t width = 1.0, bool antialiased = false);
    void draw_circle(Vector2 center, real_t radius, Color color);
    // An outline arc from start to end angle (radians), with `point_count` points.
    void draw_arc(Vector2 center, real_t radius, real_t start_angle, real_t end_angle, int point_count,
                  Color color, real_t width = 1.0, bool antialiased = false);
    // A simple (possibly concave) polygon; one colour for all points or one per point;
    // uvs in pixels of the texture (as Polygon2D gives them) when a texture is given.
    void draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                      const std::vector<Vector2>& uvs = {}, const Ref<Texture>& texture = nullptr);
    void draw_colored_polygon(const std::vector<Vector2>& points, Color color, const std::vector<Vector2>& uvs = {},
                              const Ref<Texture>& texture = nullptr);
    // Triangles given directly (three points each), used by nodes that build their own mesh.
    void draw_triangles(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                        const std::vector<Vector2>& uvs = {}, const Ref<Texture>& texture = nullptr);
    // Many quads of one texture as one command (tile maps): four corners in order and four
    // uvs (texture pixels) per quad, one colour per quad.
    void draw_texture_quads(const Ref<Texture>& texture, const std::vector<Vector2>& points,
                            const std::vector<Vector2>& uvs, const std::vector<Color>& colors);
    void draw_texture(const Ref<Texture>& texture, Vector2 position, Color modulate = Color(1, 1, 1, 1));
    // `tile`: repeat the texture at its size over the rectangle instead of stretching it.
    void draw_texture_rect(const Ref<Texture>& texture, Rect2 rect, bool tile = false,
                           Color modulate = Color(1, 1, 1, 1), bool transpose = false);
    // `src_rect` in pixels of the texture. A negative rect size mirrors on that axis.
    void draw_texture_rect_region(const Ref<Texture>& texture, Rect2 rect, Rect2 src_rect,
                                  Color modulate = Color(1, 1, 1, 1), bool transpose = false);
    // Text on a baseline starting at `position`; clip_w > 0 stops at that width.
    // Returns the advance in pixels.
    real_t draw_string(const Ref<Font>& font, Vector2 position, const String& text,
                       Color color = Color(1, 1, 1, 1), int clip_w = -1);
    real_t draw_char(const Ref<Font>& font, Vector2 position, const String& ch, const String& next = "",
                     Color color = Color(1, 1, 1, 1));
    // A transform applied to the draw calls that follow within this draw step.
    void draw_set_transform(Vector2 position, real_t rotation, Vector2 scale);
    void draw_set_transform_matrix(const Transform2D& xform);

    // ---- transforms ---------------------------------------------------------------------
    // Local transform relative to the parent item (Node2D: position/rotation/scale).
    virtual Transform2D get_transform() const { return Transform2D(); }
    Transform2D get_global_transform() const;
    // The canvas this item draws on: its canvas layer's transform, or the viewport's
    // canvas transform (the current camera) for the default canvas.
    Transform2D get_canvas_transform() const;
    Transform2D get_global_transform_with_canvas() const;
    // Canvas-to-screen part (identity: the stretch is applied by the renderer).
    Transform2D get_viewport_transform() const { return Transform2D(); }
    Rect2 get_viewport_rect() const;
    Vector2 get_global_mouse_position() const;
    Vector2 get_local_mouse_position() const;
    // A copy of a pointer event with its positions in this item's space.
    InputEventRef make_input_local(const InputEventRef& event) const;

    CanvasItem* get_parent_item() const;
    // The canvas layer above this item, or nullptr for the default canvas.
    CanvasLayer* get_canvas_layer() const;
    Viewport* get_viewport() const;
    Ref<Font> get_default_font() const;

    // The input module supplies how events carry positions; without it events pass unchanged.
    using InputXformFn = InputEventRef (*)(const InputEventRef& event, const Transform2D& xform);
    static void set_input_xform(InputXformFn fn);

    // ---- engine side ----------------------------------------------------------------------
    // Records the drawing again when update() asked; called by the renderer before a frame.
    void _refresh_draw_list();
    const DrawList& _get_draw_list() const { return draw_list_; }

    static constexpr int NOTIFICATION_DRAW = 30;
    static constexpr int NOTIFICATION_VISIBILITY_CHANGED = 43;

protected:
    // Script drawing step.
    virtual void _draw() {}
    // Engine classes' own content, recorded before _draw().
    virtual void _draw_self() {}
    void _notification(int what) override;
    void _enter_tree_canvas();
    void _exit_tree_canvas();
    // For a class whose get_transform() changes only with a call to _transform_changed():
    // its global transform is then kept until it, the parent chain or the toplevel flag
    // changes.
    void _keep_global_transform() { keeps_global_ = true; }
    void _transform_changed() { global_valid_ = false; }
    // The global transform of the parent item (identity for none or a top-level item).
    Transform2D _parent_global_transform() const;

private:
    void push_quad(const Vector2 pts[4], const Vector2 uvs[4], Color color, const Ref<Texture>& texture,
                   const ImageTexture* base, bool axis_aligned);
    void push_mesh(const std::vector<Vector2>& pts, const std::vector<uint32_t>& idx, const std::vector<Color>& colors,
                   const std::vector<Vector2>& uvs, const Ref<Texture>& texture);
    void push_stroke(const std::vector<Vector2>& points, const std::vector<Color>& colors, real_t width, bool closed,
                     bool antialiased);
    bool check_drawing(const char* what) const;
    const Transform2D& global_transform_ref() const;
    const CanvasItem* parent_item_link() const;

    bool visible_ = true;
    Color modulate_{1, 1, 1, 1};
    Color self_modulate_{1, 1, 1, 1};
    int z_index_ = 0;
    bool z_as_relative_ = true;
    bool show_behind_parent_ = false;
    bool toplevel_ = false;
    bool dirty_ = true;
    bool drawing_ = false;
    bool has_draw_xform_ = false;
    Transform2D draw_xform_;
    DrawList draw_list_;
    // The global transform last worked out, valid while global_valid_, the parent is still
    // the node of global_parent_id_ and that parent item's stamp is still
    // global_parent_stamp_ (stamps come from one counter, ids are never reused).
    mutable ObjectID global_parent_id_ = 0;
    mutable const CanvasItem* global_parent_item_ = nullptr;
    mutable uint64_t global_parent_stamp_ = 0;
    mutable uint64_t global_stamp_ = 0;
    mutable Transform2D global_;
    bool keeps_global_ = false;
    mutable bool global_valid_ = false;  // last: next to a Node2D's parts, which change it
};

}  // namespace mx
