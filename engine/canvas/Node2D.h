// A canvas item with a position, a rotation and a scale, and their global forms.
#pragma once

#include "engine/canvas/CanvasItem.h"

namespace mx {

class Node2D : public CanvasItem {
    MX_CLASS(Node2D, CanvasItem)
public:
    Node2D() { _keep_global_transform(); }
    Vector2 get_position() const { return position_; }
    void set_position(Vector2 p);
    real_t get_rotation() const { return rotation_; }  // radians
    void set_rotation(real_t rad);
    real_t get_rotation_degrees() const;
    void set_rotation_degrees(real_t deg);
    Vector2 get_scale() const { return scale_; }
    void set_scale(Vector2 s);

    Transform2D get_transform() const override;
    void set_transform(const Transform2D& xform);

    // Global forms: relative to the canvas (the parent chain of canvas items).
    Vector2 get_global_position() const;
    void set_global_position(Vector2 p);
    real_t get_global_rotation() const;
    void set_global_rotation(real_t rad);
    real_t get_global_rotation_degrees() const;
    void set_global_rotation_degrees(real_t deg);
    Vector2 get_global_scale() const;
    void set_global_scale(Vector2 s);
    void set_global_transform(const Transform2D& xform);

    Vector2 to_local(Vector2 global_point) const;
    Vector2 to_global(Vector2 local_point) const;
    // Turns so that the local +x axis points at a global point.
    void look_at(Vector2 global_point);
    real_t get_angle_to(Vector2 global_point) const;
    void translate(Vector2 offset);         // position += offset
    void global_translate(Vector2 offset);  // global_position += offset
    void rotate(real_t rad);
    void apply_scale(Vector2 ratio);
    void move_local_x(real_t delta, bool scaled = false);
    void move_local_y(real_t delta, bool scaled = false);
    Transform2D get_relative_transform_to_parent(const Node* parent) const;
    // Starts loading the position and rotation into the cache (loops over many nodes).
    // The item's kept-transform flag sits just before the parts, the local flag just after.
    void _prefetch_transform() const {
        __builtin_prefetch(reinterpret_cast<const char*>(&position_) - 8);
        __builtin_prefetch(&local_valid_);
    }

private:
    Vector2 position_;
    real_t rotation_ = 0;
    Vector2 scale_{1, 1};
    // The local transform of the parts; a new position only moves its origin.
    mutable bool local_valid_ = false;
    mutable Transform2D local_;
};

}  // namespace mx
