// The rigid-body world of one scene tree, on Bullet. It is made when the first RigidBody3D
// enters the tree and steps in the tree's fixed-rate step, after the nodes' own fixed-rate
// steps. What rigid bodies meet besides each other: the tree's static and kinematic bodies
// (as static and kinematic Bullet objects that follow their nodes) and the solid cells of
// its grid maps (static boxes, rebuilt when a grid map changes).
//
// A step: bodies rebuilt where their shapes or settings changed, teleported bodies and
// moved static or kinematic ones handed to Bullet, one Bullet step of exactly the tick,
// then every rigid body written back to its node.
//
// Pairs: two objects meet when either one's layer shares a bit with the other's mask.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/spatial/Transform3D.h"

class btCollisionObject;
class btCollisionShape;
class btDiscreteDynamicsWorld;

namespace mx {

class SceneTree;
class RigidBody3D;

class PhysicsWorld3D : public Object {
    MX_CLASS(PhysicsWorld3D, Object)
public:
    static constexpr real_t DEFAULT_GRAVITY = 9.8;  // units per second squared, downward
    static constexpr real_t DEFAULT_LINEAR_DAMP = 0.1;
    static constexpr real_t DEFAULT_ANGULAR_DAMP = 0.1;

    PhysicsWorld3D();
    ~PhysicsWorld3D() override;

    // The world of a tree, made (and hooked to its fixed-rate step) on first use.
    static PhysicsWorld3D* of(SceneTree* tree, bool create = true);

    Vector3 get_gravity() const { return gravity_; }
    void set_gravity(Vector3 g);

    void add_body(RigidBody3D* body);
    void remove_body(RigidBody3D* body);
    void step(double delta);
    int get_step_count() const { return steps_; }
    int get_static_count() const { return int(statics_.size() + grid_boxes_.size()); }
    btDiscreteDynamicsWorld* get_bt_world() const;

private:
    struct Bt;
    void rebuild(RigidBody3D* body);
    void sync_others(SceneTree* tree);
    void sync_grids(SceneTree* tree);
    void clear_grid_boxes();
    btCollisionShape* box_shape(const Vector3& half);

    std::unique_ptr<Bt> bt_;
    Vector3 gravity_{0, -DEFAULT_GRAVITY, 0};
    std::vector<ObjectID> bodies_;  // the rigid bodies, in the order they joined
    struct Other {
        btCollisionObject* object = nullptr;
        btCollisionShape* shape = nullptr;
        Transform3D placed;
        bool seen = false;
    };
    std::unordered_map<ObjectID, Other> statics_;  // static and kinematic bodies by node
    std::vector<btCollisionObject*> grid_boxes_;
    std::unordered_map<ObjectID, uint64_t> grid_versions_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;  // owned shapes
    std::unordered_map<uint64_t, btCollisionShape*> box_shapes_;  // shared boxes by size
    int steps_ = 0;
    bool world_changed_ = false;  // the static world changed since the last step
};

}  // namespace mx
