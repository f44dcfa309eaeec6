// A ray from the node's origin to `cast_to` (in the node's own space), tested against the
// bodies and grid maps on the layers of `collision_mask` at every physics step while
// `enabled`, and at once by force_raycast_update(). The parent body is left out unless
// `exclude_parent` is off.
#pragma once

#include <vector>

#include "engine/spatial/Node3D.h"

namespace mx {

class RayCast3D : public Node3D {
    MX_CLASS(RayCast3D, Node3D)
public:
    bool is_enabled() const { return enabled_; }
    void set_enabled(bool on);
    Vector3 get_cast_to() const { return cast_to_; }
    void set_cast_to(Vector3 v);
    uint32_t get_collision_mask() const { return mask_; }
    void set_collision_mask(uint32_t m) { mask_ = m; }
    bool get_exclude_parent() const { return exclude_parent_; }
    void set_exclude_parent(bool on) { exclude_parent_ = on; }

    void force_raycast_update();
    bool is_colliding() const { return colliding_; }
    Object* get_collider() const;
    Vector3 get_collision_point() const { return point_; }
    Vector3 get_collision_normal() const { return normal_; }
    void add_exception(Object* node);
    void remove_exception(Object* node);
    void clear_exceptions() { exceptions_.clear(); }

protected:
    void _notification(int what) override;

private:
    bool enabled_ = true;
    Vector3 cast_to_{0, -1, 0};
    uint32_t mask_ = 1;
    bool exclude_parent_ = true;
    bool colliding_ = false;
    ObjectID collider_ = 0;
    Vector3 point_, normal_;
    std::vector<ObjectID> exceptions_;
};

}  // namespace mx
