// A region that reports what enters and leaves it: bodies (body_entered, body_exited) and
// other areas (area_entered, area_exited), once per step after the nodes' fixed-rate steps,
// leavings before arrivals, each in the order the objects joined the world. An area sees a
// body or area when the pair's layers and masks meet and their shapes overlap; it sees other
// areas only when they are `monitorable`. A body or area that leaves the tree leaves every
// area at once; an event whose other end is gone by the time it is sent is not sent.
#pragma once

#include <vector>

#include "engine/spatial/Bodies3D.h"

namespace mx {

class Area3D : public CollisionObject3D {
    MX_CLASS(Area3D, CollisionObject3D)
public:
    bool is_monitoring() const { return monitoring_; }
    void set_monitoring(bool on) { monitoring_ = on; }
    bool is_monitorable() const { return monitorable_; }
    void set_monitorable(bool on) { monitorable_ = on; }

    Array get_overlapping_bodies() const;
    Array get_overlapping_areas() const;
    bool overlaps_body(Node* body) const;
    bool overlaps_area(Node* area) const;

    bool is_area() const override { return true; }
    // Whether an enabled shape of this area overlaps one of `other`'s.
    bool _shapes_meet(const CollisionObject3D* other) const;
    // The overlap pass: takes the objects overlapping now (world order) and queues the
    // events of the change as (area, signal, other) triples.
    struct Event {
        ObjectID area, other;
        const char* signal;
    };
    void _set_overlaps(const std::vector<CollisionObject3D*>& now, std::vector<Event>& events);
    // `obj` is leaving the tree: queues its leaving when it was inside.
    void _object_left(const CollisionObject3D* obj, std::vector<Event>& events);
    // Tells the areas of `obj`'s tree that it leaves (called as it leaves the tree).
    static void _left_tree(CollisionObject3D* obj);

protected:
    void _notification(int what) override;

private:
    bool monitoring_ = true, monitorable_ = true;
    std::vector<ObjectID> bodies_, areas_;
};

}  // namespace mx
