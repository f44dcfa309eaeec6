// The 2D physics world of one scene tree, on Box2D: every body, area and shape node in
// the tree lives here. The world steps in the tree's fixed-rate step, after the nodes'
// own fixed-rate steps and before the per-frame steps. Pixels are turned into metres
// only here: the rest of the engine speaks pixels.
//
// A step: shapes rebuilt where they changed, moved static and kinematic bodies and
// teleported rigid bodies handed to Box2D, constant forces applied, the Box2D step,
// rigid bodies written back to their nodes, area overlaps refreshed, then the queued
// contact and area events emitted. Events are emitted only after Box2D has finished, so a
// handler may free bodies or the whole scene; an event whose target or argument is gone
// is dropped.
//
// Pairs: two objects meet when either one's layer shares a bit with the other's mask.
#pragma once

#include <memory>
#include <vector>

#include "engine/canvas/Transform2D.h"
#include "engine/core/Object.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Shape;

namespace mx {

class SceneTree;
class CollisionObject2D;
class Area2D;
class RigidBody2D;
class Node;

// What a fixture belongs to.
struct FixtureTag {
    CollisionObject2D* object = nullptr;
    int shape_index = 0;  // the shape node's place among the object's shape nodes
};

class PhysicsWorld2D : public Object {
    MX_CLASS(PhysicsWorld2D, Object)
public:
    static constexpr double PIXELS_PER_METRE = 50.0;
    static constexpr double DEFAULT_GRAVITY = 98.0;  // pixels per second squared, downward
    static constexpr double DEFAULT_LINEAR_DAMP = 0.1;
    static constexpr double DEFAULT_ANGULAR_DAMP = 1.0;

    PhysicsWorld2D();
    ~PhysicsWorld2D() override;

    // The world of a tree, made (and hooked to the tree's fixed-rate step) on first use.
    static PhysicsWorld2D* of(SceneTree* tree, bool create = true);

    Vector2 get_gravity() const { return gravity_; }
    void set_gravity(Vector2 g);

    void add_object(CollisionObject2D* obj);
    void remove_object(CollisionObject2D* obj);
    // Rebuilds changed shapes and hands moved nodes to Box2D; queries and moves call it.
    void flush();
    void mark_dirty(CollisionObject2D* obj) { dirty_.push_back(obj); }
    // A body started or stopped asking for contact reports.
    void _monitors_changed() { monitors_changed_ = true; }
    void sync_object(CollisionObject2D* obj);
    void step(double delta);
    int get_step_count() const { return steps_; }
    bool is_stepping() const { return stepping_; }
    const std::vector<CollisionObject2D*>& get_objects() const { return objects_; }
    b2World* get_b2_world() const { return world_.get(); }

    // ---- queries, in pixels -------------------------------------------------------
    struct Hit {
        CollisionObject2D* collider = nullptr;
        int shape = 0;
        Vector2 position, normal;
    };
    struct Filter {
        uint32_t mask = 0x7FFFFFFF;
        std::vector<ObjectID> exclude;
        bool bodies = true, areas = false;
    };
    // The first shape the segment meets, from `from` on.
    bool cast_ray(Vector2 from, Vector2 to, const Filter& f, Hit& out);
    std::vector<Hit> query_point(Vector2 p, const Filter& f, int max_results);
    std::vector<Hit> query_rect(Rect2 r, const Filter& f, int max_results);

    // A kinematic motion: from the object's transform `from`, the motion `motion`, what
    // it meets first, keeping `margin` pixels away.
    struct Motion {
        bool collided = false;
        Vector2 travel, remainder, position, normal, collider_velocity;
        CollisionObject2D* collider = nullptr;
        int collider_shape = 0, local_shape = 0;
    };
    bool test_motion(CollisionObject2D* self, const Transform2D& from, Vector2 motion, real_t margin,
                     bool infinite_inertia, Motion& out);

    // The pair rule (either layer seen by the other's mask).
    static bool pair_allowed(const CollisionObject2D* a, const CollisionObject2D* b);

    // The inverse global transform of a parent during the write-back of the step, null for
    // the identity: parents that are no bodies do not move then, so one is kept from one
    // body to the next.
    const Transform2D* _parent_inverse(const Node* parent);

    // Events queued during a step, emitted after it; `other` 0 for a signal without one.
    void queue_event(ObjectID target, const char* signal, ObjectID other);

    // Unit conversion.
    static double to_m(double px) { return px / PIXELS_PER_METRE; }
    static double to_px(double m) { return m * PIXELS_PER_METRE; }

private:
    class Listener;
    void update_areas();
    bool refuse_non_finite(CollisionObject2D* o, const Transform2D& g);
    void dispatch_events();

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<CollisionObject2D*> objects_;  // in the order they joined
    std::vector<CollisionObject2D*> dirty_;    // shapes to rebuild (may repeat)
    std::vector<Area2D*> areas_;               // the areas among them, in the same order
    std::vector<CollisionObject2D*> integrators_;  // those with a script `_integrate_forces`
    // The rigid bodies among them, in the same order, with their Box2D bodies: the
    // write-back after a step reads Box2D's side first and touches only awake nodes.
    struct Rigid {
        RigidBody2D* node;
        b2Body* body;
        bool was_awake;
    };
    std::vector<Rigid> rigids_;
    std::vector<CollisionObject2D*> others_;  // the rest, in the same order
    // How far ahead the step's passes over the rigid bodies fetch the next nodes.
    static constexpr size_t PREFETCH_AHEAD = 4;
    void sync_other(CollisionObject2D* o, double delta);
    Vector2 gravity_{0, DEFAULT_GRAVITY};
    struct Event {
        ObjectID target, other;
        const char* signal;
        bool cancelled = false;
    };
    void deliver(const Event& e);
    std::vector<Event> events_;      // queued
    std::vector<Event> delivering_;  // the batch being emitted, from delivering_at_ on not yet
    size_t delivering_at_ = 0;
    bool dispatching_ = false;
    bool monitors_changed_ = false;
    const Transform2D& parent_global(const Node* parent);
    bool in_step_sync_ = false;
    const Node* cached_global_parent_ = nullptr;
    Transform2D cached_global_;
    const Node* cached_parent_ = nullptr;
    Transform2D cached_inverse_;
    bool cached_identity_ = false;
    std::vector<b2Fixture*> motion_candidates_;  // test_motion's, kept for their room
    uint64_t next_index_ = 0;
    int steps_ = 0;
    bool stepping_ = false;
};

// The world's query face for scripts (as `get_world_2d().direct_space_state` in the titles'
// engine): ray, point and rectangle queries answering dictionaries.
class Physics2DDirectSpaceState : public Object {
    MX_CLASS(Physics2DDirectSpaceState, Object)
public:
    static Ref<Physics2DDirectSpaceState> of(SceneTree* tree);

    // {position, normal, collider, collider_id, shape}; empty when nothing is hit.
    Dictionary intersect_ray(Vector2 from, Vector2 to, const Array& exclude = {}, int64_t collision_mask = 0x7FFFFFFF,
                             bool collide_with_bodies = true, bool collide_with_areas = false);
    // [{collider, collider_id, shape}] of the shapes holding the point.
    Array intersect_point(Vector2 point, int max_results = 32, const Array& exclude = {},
                          int64_t collision_mask = 0x7FFFFFFF, bool collide_with_bodies = true,
                          bool collide_with_areas = false);
    // [{collider, collider_id, shape}] of the shapes overlapping the rectangle.
    Array intersect_rect(Rect2 rect, int max_results = 32, const Array& exclude = {},
                         int64_t collision_mask = 0x7FFFFFFF, bool collide_with_bodies = true,
                         bool collide_with_areas = false);

private:
    WeakRef<PhysicsWorld2D> world_;
    SceneTree* tree_ = nullptr;
};

}  // namespace mx
