// Areas: overlap lists kept by the world's overlap pass, and their enter and leave events.
#include "engine/physics2d/Area2D.h"

#include <algorithm>

#include "engine/physics2d/PhysicsWorld2D.h"

namespace mx {

// Keeps two lists of object ids, bodies and areas, and turns changes in them into queued events.
// _set_overlaps() takes a full set of overlaps and compares it with the stored lists, while
// _object_left() takes out a single object between passes. The queries read the stored lists and
// test no geometry, so their answers are as old as the last change to those lists.
MX_REGISTER_CLASS(Area2D)

void Area2D::_bind(ClassBinder<Area2D>& b) {
    b.property("monitoring", &Area2D::is_monitoring, &Area2D::set_monitoring);
    b.property("monitorable", &Area2D::is_monitorable, &Area2D::set_monitorable);
    b.property("priority", &Area2D::get_priority, &Area2D::set_priority);
    b.method("get_overlapping_bodies", &Area2D::get_overlapping_bodies);
    b.method("get_overlapping_areas", &Area2D::get_overlapping_areas);
    b.method("overlaps_body", &Area2D::overlaps_body);
    b.method("overlaps_area", &Area2D::overlaps_area);
    b.method("set_monitoring", &Area2D::set_monitoring);
    b.method("is_monitoring", &Area2D::is_monitoring);
    b.signal("body_entered", {"body"});
    b.signal("body_exited", {"body"});
    b.signal("area_entered", {"area"});
    b.signal("area_exited", {"area"});
}

void Area2D::set_monitoring(bool on) { monitoring_ = on; }

// Ids are stored rather than pointers, so an object freed since the last pass is left out here
// instead of dangling.
static Array live(const std::vector<ObjectID>& ids) {
    Array a;
    for (ObjectID id : ids)
        if (Object* o = ObjectDB::get_instance(id)) a.push_back(Variant(o));
    return a;
}

Array Area2D::get_overlapping_bodies() const { return live(bodies_); }
Array Area2D::get_overlapping_areas() const { return live(areas_); }

bool Area2D::overlaps_body(Node* body) const {
    return body && std::find(bodies_.begin(), bodies_.end(), body->get_instance_id()) != bodies_.end();
}
bool Area2D::overlaps_area(Node* area) const {
    return area && std::find(areas_.begin(), areas_.end(), area->get_instance_id()) != areas_.end();
}

// With bodies A and B stored and B and C passed in, body_exited is queued for A, then body_entered
// for C, and nothing for B. Body events are queued before area events.
void Area2D::_set_overlaps(std::vector<CollisionObject2D*> now) {
    std::vector<ObjectID> bodies, areas;
    for (CollisionObject2D* o : now) (o->is_area() ? areas : bodies).push_back(o->get_instance_id());
    PhysicsWorld2D* w = _world();
    // Without a world there is no event queue, and the stored lists stay as they were.
    if (!w) return;
    auto diff = [&](const std::vector<ObjectID>& before, const std::vector<ObjectID>& after, const char* left,
                    const char* came) {
        for (ObjectID id : before)
            if (std::find(after.begin(), after.end(), id) == after.end()) w->queue_event(get_instance_id(), left, id);
        for (ObjectID id : after)
            if (std::find(before.begin(), before.end(), id) == before.end()) w->queue_event(get_instance_id(), came, id);
    };
    diff(bodies_, bodies, "body_exited", "body_entered");
    diff(areas_, areas, "area_exited", "area_entered");
    // Replaced only after both comparisons, which need the old lists.
    bodies_ = std::move(bodies);
    areas_ = std::move(areas);
}

void Area2D::_object_left(CollisionObject2D* obj) {
    ObjectID id = obj->get_instance_id();
    auto& list = obj->is_area() ? areas_ : bodies_;
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end()) return;
    // Taken out now, so the next _set_overlaps() does not report the same leaving again.
    list.erase(it);
    if (PhysicsWorld2D* w = _world()) w->queue_event(get_instance_id(), obj->is_area() ? "area_exited" : "body_exited", id);
}

// Empties the lists without queuing an exit event.
void Area2D::_clear_overlaps() {
    bodies_.clear();
    areas_.clear();
}

}  // namespace mx
