// Areas: the overlap pass of a tree, run after its fixed-rate steps, and the enter and leave
// events it sends.
#include "engine/spatial/Area3D.h"

#include <algorithm>
#include <functional>

#include "engine/scene/SceneTree.h"
#include "engine/spatial/World3D.h"

namespace mx {

// Finds what each monitoring area overlaps and turns the changes since the last pass into enter
// and leave signals. The first area to enter a tree creates that tree's pass, stored as a tree
// module and hooked in after the fixed-rate steps. A pass first updates the overlap lists of its
// areas while collecting events, and only then emits them, so handlers see the finished lists. An
// object that leaves the tree between or during passes goes through _left_tree(), which drops it
// from the lists and settles its events at once. Areas and objects are remembered by id, because
// handlers may free them.
MX_REGISTER_CLASS(Area3D)

void Area3D::_bind(ClassBinder<Area3D>& b) {
    b.property("monitoring", &Area3D::is_monitoring, &Area3D::set_monitoring);
    b.property("monitorable", &Area3D::is_monitorable, &Area3D::set_monitorable);
    b.method("get_overlapping_bodies", &Area3D::get_overlapping_bodies);
    b.method("get_overlapping_areas", &Area3D::get_overlapping_areas);
    b.method("overlaps_body", &Area3D::overlaps_body);
    b.method("overlaps_area", &Area3D::overlaps_area);
    b.signal("body_entered", {"body"});
    b.signal("body_exited", {"body"});
    b.signal("area_entered", {"area"});
    b.signal("area_exited", {"area"});
}

namespace {

constexpr const char* MODULE_KEY = "spatial_areas";

// Touching counts as overlapping, as for the 2D areas.
bool boxes_meet(const AABB3& a, const AABB3& b) {
    // The comparisons include equality: boxes spanning 0 to 1 and 1 to 2 on an axis meet there, as
    // 1 <= 1.
    Vector3 ae = a.end(), be = b.end();
    return a.position.x <= be.x && b.position.x <= ae.x && a.position.y <= be.y && b.position.y <= ae.y &&
           a.position.z <= be.z && b.position.z <= ae.z;
}

// Clamping the centre to the box gives the box's nearest point, which is the centre itself when it
// lies inside. For a box from 0 to 2 on each axis, centre (3, 1, 1) and radius 1, that point is
// (2, 1, 1); the squared distance 1 is not above 1, so they touch.
bool sphere_meets_box(const Vector3& c, real_t r, const AABB3& b) {
    Vector3 e = b.end();
    Vector3 p(std::clamp(c.x, b.position.x, e.x), std::clamp(c.y, b.position.y, e.y), std::clamp(c.z, b.position.z, e.z));
    return (p - c).length_squared() <= r * r;
}

// Spheres are tested by centre and radius; a shape of another kind counts as its world box,
// aligned to the axes.
bool shapes_meet(const CollisionShape3D* s, const CollisionShape3D* t) {
    if (s->is_sphere() && t->is_sphere()) {
        real_t r = s->get_world_radius() + t->get_world_radius();
        return (s->get_global_transform().origin - t->get_global_transform().origin).length_squared() <= r * r;
    }
    if (s->is_sphere()) return sphere_meets_box(s->get_global_transform().origin, s->get_world_radius(), t->get_world_box());
    if (t->is_sphere()) return sphere_meets_box(t->get_global_transform().origin, t->get_world_radius(), s->get_world_box());
    return boxes_meet(s->get_world_box(), t->get_world_box());
}

// Visits the enabled shapes among the direct children; `fn` returns true to end the walk early.
template <class F>
void for_shapes(const CollisionObject3D* o, F&& fn) {
    for (int i = 0; i < o->get_child_count(); ++i)
        if (auto* s = dynamic_cast<const CollisionShape3D*>(o->get_child(i)); s && !s->is_disabled())
            if (fn(s)) return;
}

// The areas of one tree, in the order they entered it, and the pass over them.
class AreaPass3D : public Object {
public:
    // Gets the tree's pass, creating it on first use. The hook is installed only on creation, so
    // later areas do not add a second run per step.
    static AreaPass3D* of(SceneTree* tree) {
        if (auto* p = dynamic_cast<AreaPass3D*>(tree->get_module(MODULE_KEY))) return p;
        auto p = std::make_shared<AreaPass3D>();
        AreaPass3D* raw = p.get();
        tree->set_module(MODULE_KEY, p);
        auto& h = tree->hooks();
        // Keeps the hook that was there and runs it first. The pass is looked up at each step
        // rather than captured, so without the module the hook does nothing more.
        h.physics_step = [tree, prev = h.physics_step](double delta) {
            if (prev) prev(delta);
            if (auto* pass = dynamic_cast<AreaPass3D*>(tree->get_module(MODULE_KEY))) pass->run(tree);
        };
        return raw;
    }
    void add(Area3D* a) { areas_.push_back(a->get_instance_id()); }
    void remove(Area3D* a) { areas_.erase(std::remove(areas_.begin(), areas_.end(), a->get_instance_id()), areas_.end()); }

    void run(SceneTree* tree) {
        std::vector<Area3D::Event> events;
        std::vector<CollisionObject3D*> now;
        const auto& objects = World3D::of(tree)->get_bodies();
        for (ObjectID id : std::vector<ObjectID>(areas_)) {
            auto* a = dynamic_cast<Area3D*>(ObjectDB::get_instance(id));
            if (!a || a->get_tree() != tree) continue;
            now.clear();
            AABB3 box, other_box;
            if (a->is_monitoring() && a->get_world_box(box)) {
                for (CollisionObject3D* o : objects) {
                    if (o == a || o->get_tree() != tree) continue;
                    if (o->is_area() && !static_cast<Area3D*>(o)->is_monitorable()) continue;
                    // One direction is enough: with area mask 1 and layer 2 against object layer 4
                    // and mask 2, 1 & 4 is 0 but 2 & 2 is not, so the pair is tested.
                    if (!(a->get_collision_mask() & o->get_collision_layer()) &&
                        !(o->get_collision_mask() & a->get_collision_layer()))
                        continue;
                    // The whole boxes are compared first to spare most distant pairs the
                    // shape-by-shape test.
                    if (!o->get_world_box(other_box) || !boxes_meet(box, other_box)) continue;
                    if (a->_shapes_meet(o)) now.push_back(o);
                }
            }
            // Also reached with an empty `now`, when monitoring is off or the area has no box:
            // everything it still held then gets a leave event.
            a->_set_overlaps(now, events);
        }
        send(events);
    }

    void object_left(CollisionObject3D* obj) {
        ObjectID id = obj->get_instance_id();
        // Events of this pass not sent yet: its leavings go now, while it still exists; an
        // arrival not sent yet is dropped together with the leaving it would need.
        std::vector<ObjectID> unsent_arrivals;
        // sending_at_ already points past the event being emitted, so only unsent ones are looked
        // at. A null signal marks an event as dealt with, and send() skips it.
        for (size_t i = sending_at_; i < sending_.size(); ++i) {
            Area3D::Event& e = sending_[i];
            if (e.other != id || !e.signal) continue;
            const char* sig = e.signal;
            e.signal = nullptr;
            if (String(sig).ends_with("_entered")) unsent_arrivals.push_back(e.area);
            else if (Object* area = ObjectDB::get_instance(e.area)) area->emit_signal(sig, obj);
        }
        std::vector<Area3D::Event> events;
        for (ObjectID aid : std::vector<ObjectID>(areas_))
            if (auto* a = dynamic_cast<Area3D*>(ObjectDB::get_instance(aid)); a && a != obj) a->_object_left(obj, events);
        // Say areas A and B both gain X, and A's handler makes X leave the tree. A has seen the
        // arrival and gets the leaving; B's arrival was still unsent, so B hears neither.
        std::erase_if(events, [&](const Area3D::Event& e) {
            return std::find(unsent_arrivals.begin(), unsent_arrivals.end(), e.area) != unsent_arrivals.end();
        });
        for (const auto& e : events)
            if (Object* area = ObjectDB::get_instance(e.area)) area->emit_signal(e.signal, obj);
    }

    // Handlers may free or move anything: both ends are looked up again, and a leaving of
    // the tree meanwhile takes its own events out of the list (object_left).
    void send(std::vector<Area3D::Event> events) {
        if (events.empty()) return;
        sending_ = std::move(events);
        for (sending_at_ = 0; sending_at_ < sending_.size();) {
            // Copied, and the index advanced, before emitting, since a handler can reach
            // object_left(), which edits the list from sending_at_ on.
            Area3D::Event e = sending_[sending_at_++];
            if (!e.signal) continue;
            Object* area = ObjectDB::get_instance(e.area);
            Object* other = ObjectDB::get_instance(e.other);
            if (area && other) area->emit_signal(e.signal, other);
        }
        sending_.clear();
        sending_at_ = 0;
    }

private:
    std::vector<ObjectID> areas_;
    std::vector<Area3D::Event> sending_;
    size_t sending_at_ = 0;
};

// Ids whose object has been freed are left out, so the result can be shorter than the stored list.
Array live(const std::vector<ObjectID>& ids) {
    Array a;
    for (ObjectID id : ids)
        if (Object* o = ObjectDB::get_instance(id)) a.push_back(Variant(o));
    return a;
}

}  // namespace

Array Area3D::get_overlapping_bodies() const { return live(bodies_); }
Array Area3D::get_overlapping_areas() const { return live(areas_); }

// Answers from the stored list, without testing shapes, so a move since the last pass does not
// show yet. Null gives false.
bool Area3D::overlaps_body(Node* body) const {
    return body && std::find(bodies_.begin(), bodies_.end(), body->get_instance_id()) != bodies_.end();
}
bool Area3D::overlaps_area(Node* area) const {
    return area && std::find(areas_.begin(), areas_.end(), area->get_instance_id()) != areas_.end();
}

bool Area3D::_shapes_meet(const CollisionObject3D* other) const {
    bool met = false;
    // The inner walk stops at the first pair that meets, and returning `met` stops the outer one
    // too. If either side has no enabled shape, the result stays false.
    for_shapes(this, [&](const CollisionShape3D* s) {
        for_shapes(other, [&](const CollisionShape3D* t) { return met = shapes_meet(s, t); });
        return met;
    });
    return met;
}

// Compares old and new lists by id, leavings before arrivals: going from {1, 2} to {2, 3} gives an
// exit for 1 and an enter for 3, and nothing for 2.
void Area3D::_set_overlaps(const std::vector<CollisionObject3D*>& now, std::vector<Event>& events) {
    std::vector<ObjectID> bodies, areas;
    for (CollisionObject3D* o : now) (o->is_area() ? areas : bodies).push_back(o->get_instance_id());
    ObjectID self = get_instance_id();
    auto diff = [&](const std::vector<ObjectID>& before, const std::vector<ObjectID>& after, const char* left,
                    const char* came) {
        for (ObjectID id : before)
            if (std::find(after.begin(), after.end(), id) == after.end()) events.push_back(Event{self, id, left});
        for (ObjectID id : after)
            if (std::find(before.begin(), before.end(), id) == before.end()) events.push_back(Event{self, id, came});
    };
    diff(bodies_, bodies, "body_exited", "body_entered");
    diff(areas_, areas, "area_exited", "area_entered");
    bodies_ = std::move(bodies);
    areas_ = std::move(areas);
}

void Area3D::_object_left(const CollisionObject3D* obj, std::vector<Event>& events) {
    auto& list = obj->is_area() ? areas_ : bodies_;
    auto it = std::find(list.begin(), list.end(), obj->get_instance_id());
    // An object this area did not hold makes no event, so no leaving is reported without an
    // overlap on record.
    if (it == list.end()) return;
    list.erase(it);
    events.push_back(Event{get_instance_id(), obj->get_instance_id(), obj->is_area() ? "area_exited" : "body_exited"});
}

// Must run while the object still has its tree, as the pass is found through it. It does not
// create a pass where none exists.
void Area3D::_left_tree(CollisionObject3D* obj) {
    if (SceneTree* tree = obj->get_tree())
        if (auto* p = dynamic_cast<AreaPass3D*>(tree->get_module(MODULE_KEY))) p->object_left(obj);
}

void Area3D::_notification(int what) {
    CollisionObject3D::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) {
        AreaPass3D::of(get_tree())->add(this);
    } else if (what == NOTIFICATION_EXIT_TREE) {
        if (auto* p = dynamic_cast<AreaPass3D*>(get_tree()->get_module(MODULE_KEY))) p->remove(this);
        // Cleared without events of its own: after re-entering a tree, the area reports whatever
        // it overlaps as new arrivals.
        bodies_.clear();
        areas_.clear();
    }
}

}  // namespace mx
