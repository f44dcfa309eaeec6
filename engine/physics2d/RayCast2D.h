// A ray from the node along `cast_to` (in its own frame), tested on every fixed-rate step
// while enabled and on force_raycast_update(); the first hit is kept until the next test.
#pragma once

#include <vector>

#include "engine/canvas/Node2D.h"

namespace mx {

// Holds the ray's settings and the result of its latest test. Setters only store values, so a
// change shows in the result getters after the next test, not at once. The collider and the
// exceptions are kept as object ids and not as pointers.
class RayCast2D : public Node2D {
    MX_CLASS(RayCast2D, Node2D)
public:
    RayCast2D();
    bool is_enabled() const { return enabled_; }
    // Disabling leaves the last result in place.
    void set_enabled(bool on) { enabled_ = on; }
    Vector2 get_cast_to() const { return cast_to_; }
    void set_cast_to(Vector2 v);
    uint32_t get_collision_mask() const { return mask_; }
    // Keeps the low 32 bits, so -1 from a script selects every layer.
    void set_collision_mask(int64_t m) { mask_ = uint32_t(m); }
    bool get_collision_mask_bit(int bit) const;
    void set_collision_mask_bit(int bit, bool value);
    bool get_exclude_parent_body() const { return exclude_parent_; }
    void set_exclude_parent_body(bool on) { exclude_parent_ = on; }
    bool is_collide_with_areas_enabled() const { return areas_; }
    void set_collide_with_areas(bool on) { areas_ = on; }
    bool is_collide_with_bodies_enabled() const { return bodies_; }
    void set_collide_with_bodies(bool on) { bodies_ = on; }

    void force_raycast_update();
    bool is_colliding() const { return colliding_; }
    Object* get_collider() const;
    // This, the point and the normal describe a current hit only while is_colliding() is true.
    int get_collider_shape() const { return shape_; }
    Vector2 get_collision_point() const { return point_; }
    Vector2 get_collision_normal() const { return normal_; }
    void add_exception(Node* node);
    void remove_exception(Node* node);
    void clear_exceptions() { exceptions_.clear(); }

private:
    // By default the ray sees bodies, passes through areas and skips its parent.
    bool enabled_ = true, exclude_parent_ = true, areas_ = false, bodies_ = true;
    Vector2 cast_to_{0, 50};
    uint32_t mask_ = 1;
    bool colliding_ = false;
    ObjectID collider_ = 0;
    int shape_ = 0;
    Vector2 point_, normal_;
    // add_exception() keeps each id at most once.
    std::vector<ObjectID> exceptions_;

protected:
    void _notification(int what) override;
};

}  // namespace mx
