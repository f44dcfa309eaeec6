// Shape nodes: a collision shape (a Shape2D resource) or a collision polygon, placed as
// direct children of a body or area. `disabled` takes them out of physics. They draw
// themselves only when given a `color` with some opacity (debug views and demos).
#pragma once

#include "engine/canvas/Node2D.h"
#include "engine/physics2d/Shape2D.h"

namespace mx {

class CollisionObject2D;

class CollisionShapeNode2D : public Node2D {
    MX_CLASS(CollisionShapeNode2D, Node2D)
public:
    bool is_disabled() const { return disabled_; }
    void set_disabled(bool d);
    Color get_color() const { return color_; }
    void set_color(const Color& c);
    // Pieces in this node's own frame (pixels).
    virtual std::vector<ConvexPiece> get_pieces() const { return {}; }
    // Tells the owning object that the shapes changed.
    void changed();
    CollisionObject2D* get_collision_object() const;

protected:
    void _notification(int what) override;
    void _draw_self() override;

private:
    bool disabled_ = false;
    Color color_{0, 0, 0, 0};
    uint64_t shape_version_ = 0;
};

class CollisionShape2D : public CollisionShapeNode2D {
    MX_CLASS(CollisionShape2D, CollisionShapeNode2D)
public:
    ~CollisionShape2D() override;
    // A Shape2D, or a dictionary {"type": "RectangleShape2D", "extents": Vector2(16, 16)}.
    Variant get_shape_variant() const;
    void set_shape_variant(const Variant& v);
    Ref<Shape2D> get_shape() const { return shape_; }
    void set_shape(const Ref<Shape2D>& s);
    bool is_one_way_collision() const { return one_way_; }
    void set_one_way_collision(bool on) { one_way_ = on; }
    std::vector<ConvexPiece> get_pieces() const override;

private:
    Ref<Shape2D> shape_;
    uint64_t changed_handle_ = 0;
    bool one_way_ = false;
};

// A polygon given by its points; a concave one is split into convex pieces
// (BUILD_SOLIDS), or its edges become segments (BUILD_SEGMENTS).
class CollisionPolygon2D : public CollisionShapeNode2D {
    MX_CLASS(CollisionPolygon2D, CollisionShapeNode2D)
public:
    enum BuildMode { BUILD_SOLIDS = 0, BUILD_SEGMENTS = 1 };
    Array get_polygon_array() const;
    void set_polygon_array(const Array& pts);
    const std::vector<Vector2>& get_polygon() const { return polygon_; }
    bool set_polygon(const std::vector<Vector2>& pts);  // false (and a line) when degenerate
    int get_build_mode() const { return build_mode_; }
    void set_build_mode(int m);
    std::vector<ConvexPiece> get_pieces() const override;

private:
    std::vector<Vector2> polygon_;
    std::vector<ConvexPiece> pieces_;
    int build_mode_ = BUILD_SOLIDS;
};

}  // namespace mx
