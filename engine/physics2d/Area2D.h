// A region that reports what enters and leaves it: bodies (body_entered, body_exited)
// and other areas (area_entered, area_exited), once per step after the physics step,
// leavings before arrivals, each in the order the objects joined the world. An area sees
// a body or area when the pair's layers and masks meet; it sees other areas only when
// they are `monitorable`. A body leaving the tree leaves every area at once.
#pragma once

#include <vector>

#include "engine/physics2d/CollisionObject2D.h"

namespace mx {

class Area2D : public CollisionObject2D {
    MX_CLASS(Area2D, CollisionObject2D)
public:
    bool is_monitoring() const { return monitoring_; }
    void set_monitoring(bool on);
    bool is_monitorable() const { return monitorable_; }
    void set_monitorable(bool on) { monitorable_ = on; }
    real_t get_priority() const { return priority_; }
    void set_priority(real_t p) { priority_ = p; }

    Array get_overlapping_bodies() const;
    Array get_overlapping_areas() const;
    bool overlaps_body(Node* body) const;
    bool overlaps_area(Node* area) const;

    bool is_area() const override { return true; }
    int get_b2_type() const override { return 0; }
    // The world's overlap pass: the objects overlapping now, in world order.
    void _set_overlaps(std::vector<CollisionObject2D*> now);
    void _object_left(CollisionObject2D* obj);
    void _clear_overlaps();

private:
    bool monitoring_ = true, monitorable_ = true;
    real_t priority_ = 0;
    std::vector<ObjectID> bodies_, areas_;
};

}  // namespace mx
