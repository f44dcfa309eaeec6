// The rigid-body world of a tree on Bullet: bodies, the static world around them, the step.
#include "engine/spatial/PhysicsWorld3D.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Print.h"
#include "engine/scene/SceneTree.h"
#include "engine/spatial/Area3D.h"
#include "engine/spatial/GridMap.h"
#include "engine/spatial/RigidBody3D.h"
#include "engine/spatial/World3D.h"

namespace mx {

// Mirrors the rigid bodies, fixed bodies and grid cells of a tree into a Bullet world, advances it
// by one tick and copies the result back to the nodes. PhysicsWorld3D::of stores the world as a
// module of the tree and chains step into the physics hook. Each step first brings Bullet up to
// date with the nodes, then simulates, then writes moving bodies back. Nodes are held by ObjectID
// and looked up again at each use, while the Bullet objects are raw pointers deleted by hand after
// they leave the world. Scale lives in the shapes, as Bullet transforms carry none.
MX_REGISTER_CLASS(PhysicsWorld3D)
void PhysicsWorld3D::_bind(ClassBinder<PhysicsWorld3D>& b) {
    b.property("gravity", &PhysicsWorld3D::get_gravity, &PhysicsWorld3D::set_gravity);
    b.method("get_step_count", &PhysicsWorld3D::get_step_count);
}

namespace {

constexpr const char* MODULE_KEY = "spatial_rigid_bodies";

btVector3 bt(const Vector3& v) { return btVector3(btScalar(v.x), btScalar(v.y), btScalar(v.z)); }
Vector3 mx_vec(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

// A Bullet transform is a rotation and an origin, so the scale is stripped here; rebuild puts it
// into the shape sizes and mx_transform gives it back to the node.
btTransform bt(const Transform3D& t) {
    Basis b = t.basis.orthonormalized();
    btMatrix3x3 m(btScalar(b.get(0, 0)), btScalar(b.get(0, 1)), btScalar(b.get(0, 2)), btScalar(b.get(1, 0)),
                  btScalar(b.get(1, 1)), btScalar(b.get(1, 2)), btScalar(b.get(2, 0)), btScalar(b.get(2, 1)),
                  btScalar(b.get(2, 2)));
    return btTransform(m, bt(t.origin));
}

Transform3D mx_transform(const btTransform& t, const Vector3& scale) {
    const btMatrix3x3& m = t.getBasis();
    Basis b(Vector3(m[0].x(), m[0].y(), m[0].z()), Vector3(m[1].x(), m[1].y(), m[1].z()),
            Vector3(m[2].x(), m[2].y(), m[2].z()));
    // The scale is multiplied on the right, so it acts along the body's own axes before the
    // rotation, as it did in the node's basis.
    return Transform3D(b * Basis::from_scale(scale), mx_vec(t.getOrigin()));
}

// Either object's layer seen by the other's mask; two fixed objects never pair.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
        if (oa && ob && oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject()) return false;
        // One matching side is enough, where Bullet's default filter asks for both: layer 1 with
        // mask 0 meets layer 2 with mask 1, because 1 & 1 is set although 2 & 0 is not.
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
               (b->m_collisionFilterGroup & a->m_collisionFilterMask);
    }
};

// Bullet takes its filters as int; the conversion keeps the bit pattern, so layer 32 (the sign
// bit) still works in the & tests.
int filter_bits(uint32_t v) { return int(v); }

// Frees a shape made by rebuild, either a compound with its children or a single plain shape.
// Bullet's compound does not own its children, so they are deleted one by one. Shapes from
// box_shape must not come here: shapes_ owns them.
void delete_body_shapes(btCollisionShape* s) {
    if (auto* c = dynamic_cast<btCompoundShape*>(s)) {
        // Removal moves the last child into the freed slot, so walking down from the end visits
        // each child once.
        for (int i = c->getNumChildShapes() - 1; i >= 0; --i) {
            btCollisionShape* child = c->getChildShape(i);
            c->removeChildShapeByIndex(i);
            delete child;
        }
    }
    delete s;
}

// What the body's Bullet shape is made of: each enabled shape's kind, size and place
// relative to the body.
std::vector<real_t> shape_signature(const RigidBody3D* body) {
    std::vector<real_t> sig;
    Transform3D g = body->get_global_transform();
    // The body's inverse is taken without its scale, so a change of the body's scale also shows up
    // in the local transforms below.
    Transform3D g_inv = Transform3D(g.basis.orthonormalized(), g.origin).affine_inverse();
    for (int i = 0; i < body->get_child_count(); ++i) {
        auto* s = dynamic_cast<const CollisionShape3D*>(body->get_child(i));
        if (!s || s->is_disabled()) continue;
        Transform3D local = g_inv * s->get_global_transform();
        Vector3 e = s->get_extents();
        // Rounding to four decimals hides the float noise that arises when local places are
        // recomputed from a moving body: 0.50003 becomes 5000.3, then 5000, then 0.5, and so
        // counts as unchanged.
        for (real_t v : {s->get_radius(), e.x, e.y, e.z, local.origin.x, local.origin.y, local.origin.z})
            sig.push_back(std::round(v * 1e4) / 1e4);
        // The local basis keeps the shape's scale here, so scaling a shape node changes the
        // signature even when its extents stay the same.
        for (const Vector3& r : local.basis.rows)
            for (real_t v : {r.x, r.y, r.z}) sig.push_back(std::round(v * 1e4) / 1e4);
    }
    return sig;
}

}  // namespace

// The world keeps pointers to the members above it, so they must be declared first: they are then
// built before it and destroyed after it.
struct PhysicsWorld3D::Bt {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    Bt() { world.getPairCache()->setOverlapFilterCallback(&filter); }
};

PhysicsWorld3D::PhysicsWorld3D() : bt_(std::make_unique<Bt>()) { bt_->world.setGravity(bt(gravity_)); }

PhysicsWorld3D::~PhysicsWorld3D() {
    for (ObjectID id : bodies_)
        if (auto* body = dynamic_cast<RigidBody3D*>(ObjectDB::get_instance(id))) remove_body(body);
    // The map owns these objects but not their shapes, which shapes_ frees later. They must leave
    // the Bullet world while bt_ still exists.
    for (auto& [id, o] : statics_) {
        bt_->world.removeCollisionObject(o.object);
        delete o.object;
    }
    clear_grid_boxes();
}

btDiscreteDynamicsWorld* PhysicsWorld3D::get_bt_world() const { return &bt_->world; }

// Returns the tree's world, or nullptr without a tree, or when there is none yet and create is
// false. The tree holds the shared pointer; the returned pointer does not own the world.
PhysicsWorld3D* PhysicsWorld3D::of(SceneTree* tree, bool create) {
    if (!tree) return nullptr;
    if (auto* w = dynamic_cast<PhysicsWorld3D*>(tree->get_module(MODULE_KEY))) return w;
    if (!create) return nullptr;
    auto w = std::make_shared<PhysicsWorld3D>();
    PhysicsWorld3D* raw = w.get();
    tree->set_module(MODULE_KEY, w);
    auto& h = tree->hooks();
    // The hook looks the module up on each call instead of capturing the world, so it holds no
    // pointer that could outlive it. A hook installed earlier is kept and runs after the physics
    // step.
    h.physics_step = [tree, prev = h.physics_step](double delta) {
        if (auto* pw = dynamic_cast<PhysicsWorld3D*>(tree->get_module(MODULE_KEY))) pw->step(delta);
        if (prev) prev(delta);
    };
    return raw;
}

// A non-finite vector is ignored and the old gravity stays. Bodies carry BT_DISABLE_WORLD_GRAVITY,
// so Bullet does not pass the world's value on to them; their settings are applied again instead.
void PhysicsWorld3D::set_gravity(Vector3 g) {
    if (!vec3_is_finite(g)) return;
    gravity_ = g;
    bt_->world.setGravity(bt(g));
    for (ObjectID id : bodies_)
        if (auto* body = dynamic_cast<RigidBody3D*>(ObjectDB::get_instance(id))) body->_apply_settings();
}

// Returns a shared box for these half extents, made on first use. The key packs each extent in
// thousandths into 21 bits: (0.5, 1, 0.25) gives 500, 1000 and 250. Sizes that round to the same
// key share the first one's shape. Entries stay until the world is destroyed, so callers may keep
// the pointer but must not delete it.
btCollisionShape* PhysicsWorld3D::box_shape(const Vector3& half) {
    auto q = [](real_t v) { return uint64_t(std::llround(v * 1000.0)) & 0x1FFFFF; };
    uint64_t key = (q(half.x) << 42) | (q(half.y) << 21) | q(half.z);
    auto it = box_shapes_.find(key);
    if (it != box_shapes_.end()) return it->second;
    shapes_.push_back(std::make_unique<btBoxShape>(bt(half)));
    box_shapes_[key] = shapes_.back().get();
    return shapes_.back().get();
}

// Adding a body twice lists it once, but still rebuilds its Bullet body.
void PhysicsWorld3D::add_body(RigidBody3D* body) {
    ObjectID id = body->get_instance_id();
    if (std::find(bodies_.begin(), bodies_.end(), id) == bodies_.end()) bodies_.push_back(id);
    rebuild(body);
}

void PhysicsWorld3D::remove_body(RigidBody3D* body) {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), body->get_instance_id()), bodies_.end());
    if (btRigidBody* rb = body->_body()) {
        bt_->world.removeRigidBody(rb);
        delete_body_shapes(rb->getCollisionShape());
        delete rb;
        body->_set_body(nullptr);
    }
}

// Replaces the node's Bullet body with a new one made from its current shapes, mode and place. The
// velocities are read first, because the old Bullet body is gone by the time the new one is set
// up. A node without an enabled shape ends with no Bullet body, and step passes over it.
void PhysicsWorld3D::rebuild(RigidBody3D* body) {
    Vector3 lin = body->get_linear_velocity(), ang = body->get_angular_velocity();  // kept by the node until now
    if (btRigidBody* old = body->_body()) {
        bt_->world.removeRigidBody(old);
        delete_body_shapes(old->getCollisionShape());
        delete old;
        body->_set_body(nullptr);
    }
    body->_clear_rebuild();
    // Stored before the early return below, so a body left without shapes also has a signature
    // that matches its present state.
    body->_shape_signature = shape_signature(body);
    Transform3D g = body->get_global_transform();
    Transform3D g_inv = Transform3D(g.basis.orthonormalized(), g.origin).affine_inverse();
    auto compound = std::make_unique<btCompoundShape>();
    for (int i = 0; i < body->get_child_count(); ++i) {
        auto* s = dynamic_cast<CollisionShape3D*>(body->get_child(i));
        if (!s || s->is_disabled()) continue;
        Transform3D sg = s->get_global_transform();
        // The shape's place is made rigid and its scale goes into the size instead: a box with
        // extents (0.5, 1, 0.5) under scale (2, 1, 1) gets half extents (1, 1, 0.5).
        Transform3D local = g_inv * Transform3D(sg.basis.orthonormalized(), sg.origin);
        btCollisionShape* shape;
        if (s->is_sphere()) {
            shape = new btSphereShape(btScalar(s->get_world_radius()));
        } else {
            Vector3 sc = sg.basis.get_scale(), e = s->get_extents();
            shape = new btBoxShape(btVector3(btScalar(e.x * sc.x), btScalar(e.y * sc.y), btScalar(e.z * sc.z)));
        }
        compound->addChildShape(bt(local), shape);
    }
    if (compound->getNumChildShapes() == 0) return;  // nothing to collide with: physics leaves it alone
    // One shape at the body's centre goes to Bullet as it is (a compound costs more per contact).
    btCollisionShape* shape = compound.get();
    // True when the child sits at the body's origin without rotation, within about 1e-5: the
    // squared distance is compared with 1e-10.
    auto centred = [](const btTransform& t) {
        const btMatrix3x3& m = t.getBasis();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (std::abs(m[r][c] - (r == c ? 1 : 0)) > 1e-5f) return false;
        return t.getOrigin().length2() < 1e-10f;
    };
    if (compound->getNumChildShapes() == 1 && centred(compound->getChildTransform(0))) {
        shape = compound->getChildShape(0);
        // The child has to be detached before the compound goes; from here it is the body's own
        // shape. The compound pointer is then null and the later release does nothing.
        compound->removeChildShapeByIndex(0);
        compound.reset();
    }
    int mode = body->get_mode();
    bool fixed = mode == RigidBody3D::MODE_STATIC || mode == RigidBody3D::MODE_KINEMATIC;
    // Bullet treats zero mass as immovable, so fixed bodies get no mass and keep zero inertia.
    btScalar mass = fixed ? 0 : btScalar(body->get_mass());
    btVector3 inertia(0, 0, 0);
    if (!fixed) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = bt(g);
    auto* rb = new btRigidBody(info);
    // The Bullet body now uses the compound through a raw pointer, and delete_body_shapes frees it
    // when the body is removed or rebuilt.
    compound.release();
    rb->setUserPointer(body);
    if (mode == RigidBody3D::MODE_KINEMATIC) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else if (mode == RigidBody3D::MODE_STATIC) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    // Without this flag addRigidBody would overwrite the body's gravity with the world's. The
    // collision flags above must also be set before adding, since Bullet sorts static bodies from
    // the others at that point.
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->_set_body(rb);
    bt_->world.addRigidBody(rb, filter_bits(body->get_collision_layer()), filter_bits(body->get_collision_mask()));
    body->_apply_settings();
    // A new Bullet body starts at rest, so a moving one gets back the velocities read at the top
    // and a rebuild does not stop it in mid-flight.
    if (!fixed) {
        rb->setLinearVelocity(bt(lin));
        rb->setAngularVelocity(bt(ang));
    }
}

void PhysicsWorld3D::clear_grid_boxes() {
    for (btCollisionObject* o : grid_boxes_) {
        bt_->world.removeCollisionObject(o);
        delete o;
    }
    grid_boxes_.clear();
}

// Rebuilds the boxes of all grid maps as soon as one differs from the recorded versions, and does
// nothing otherwise.
void PhysicsWorld3D::sync_grids(SceneTree* tree) {
    World3D* w = World3D::of(tree, false);
    if (!w) return;
    // The count catches a removed grid map; the loop catches a new one or a changed version. One
    // map swapped for another keeps the count but fails the lookup by id.
    bool changed = grid_versions_.size() != w->get_grids().size();
    for (GridMap* g : w->get_grids()) {
        auto it = grid_versions_.find(g->get_instance_id());
        if (it == grid_versions_.end() || it->second != g->get_version()) changed = true;
    }
    if (!changed) return;
    clear_grid_boxes();
    grid_versions_.clear();
    world_changed_ = true;
    for (GridMap* g : w->get_grids()) {
        grid_versions_[g->get_instance_id()] = g->get_version();
        Transform3D gt = g->get_global_transform();
        for (const auto& [key, item] : g->get_cells()) {
            int x, y, z;
            GridMap::unkey(key, x, y, z);
            AABB3 box;
            bool solid = true;
            if (!g->get_item_box(x, y, z, item, box, &solid) || !solid) continue;
            // The transformed box is again axis-aligned, so the object below needs only a centre
            // and an identity rotation.
            AABB3 wb = box.transformed(gt);
            auto* o = new btCollisionObject();
            o->setCollisionShape(box_shape(wb.size * 0.5));
            o->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), bt(wb.center())));
            o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            // Bullet multiplies the friction and restitution of two touching objects, so 1 leaves
            // the body's value as it is: 0.4 against 1 gives 0.4.
            o->setFriction(1);
            o->setRestitution(1);  // the body's own bounce decides
            bt_->world.addCollisionObject(o, filter_bits(g->get_collision_layer()),
                                          filter_bits(g->get_collision_mask()));
            grid_boxes_.push_back(o);
        }
    }
}

// Static and kinematic bodies of the tree as the axis-aligned boxes they collide as.
void PhysicsWorld3D::sync_others(SceneTree* tree) {
    World3D* w = World3D::of(tree, false);
    if (!w) return;
    // Mark and sweep: entries not marked by the loop below, because their body left the list or
    // has no box now, are removed at the end.
    for (auto& [id, o] : statics_) o.seen = false;
    for (CollisionObject3D* c : w->get_fixed_bodies()) {
        AABB3 box;
        if (!c->get_world_box(box)) continue;
        bool kinematic = dynamic_cast<KinematicBody3D*>(c) != nullptr;
        Other& o = statics_[c->get_instance_id()];
        o.seen = true;
        // Half size and centre packed into one transform, so a single comparison notices both a
        // move and a resize.
        Transform3D placed(Basis::from_scale(box.size * 0.5), box.center());
        if (!o.object) {
            o.object = new btCollisionObject();
            o.object->setCollisionFlags(o.object->getCollisionFlags() |
                                        (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                   : btCollisionObject::CF_STATIC_OBJECT));
            o.object->setActivationState(DISABLE_DEACTIVATION);
            o.object->setFriction(1);
            o.object->setRestitution(1);
            // A zero basis differs from the placement of a box with any extent, so a new entry
            // goes through the setup below.
            o.placed = Transform3D(Basis(Vector3(), Vector3(), Vector3()), Vector3());
        }
        if (!(o.placed == placed)) {
            bool added = o.shape != nullptr;
            btCollisionShape* shape = box_shape(box.size * 0.5);
            // Shapes are shared by size, so comparing pointers tells whether the size changed. A
            // resized object is taken out and added again with its new shape; one that only moved
            // stays in and has its bounds refreshed.
            if (shape != o.shape) {
                if (added) bt_->world.removeCollisionObject(o.object);
                o.shape = shape;
                o.object->setCollisionShape(shape);
                added = false;
            }
            o.object->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), bt(box.center())));
            o.object->setInterpolationWorldTransform(o.object->getWorldTransform());
            if (!added) {
                bt_->world.addCollisionObject(o.object, filter_bits(c->get_collision_layer()),
                                              filter_bits(c->get_collision_mask()));
            } else {
                bt_->world.updateSingleAabb(o.object);
            }
            o.placed = placed;
            world_changed_ = true;
        }
    }
    for (auto it = statics_.begin(); it != statics_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        // A shape is set just before the object is added, so an entry without one was never in the
        // Bullet world.
        if (it->second.shape) bt_->world.removeCollisionObject(it->second.object);
        delete it->second.object;
        it = statics_.erase(it);
        world_changed_ = true;
    }
}

void PhysicsWorld3D::step(double delta) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // infinity is caught by the second test.
    if (!(delta > 0) || !std::isfinite(delta)) return;
    SceneTree* tree = nullptr;
    // Walks a copy, so a change to bodies_ during the loop cannot invalidate it. The tree comes
    // from the first body that still exists; if there is none, the step ends before Bullet runs
    // and is not counted.
    for (ObjectID id : std::vector<ObjectID>(bodies_)) {
        auto* body = dynamic_cast<RigidBody3D*>(ObjectDB::get_instance(id));
        if (!body) continue;
        if (!tree) tree = body->get_tree();
        // The signature is computed only when the shapes are marked dirty, and a rebuild follows
        // only if it really differs. A rebuild already takes over the layers and the place, hence
        // the continue.
        if (body->_needs_rebuild() || (body->_shapes_dirty() && shape_signature(body) != body->_shape_signature)) {
            rebuild(body);
            continue;
        }
        body->_clear_rebuild();
        btRigidBody* rb = body->_body();
        if (!rb) continue;
        btBroadphaseProxy* proxy = rb->getBroadphaseHandle();
        // Bullet copies the layer and mask into the broadphase proxy when a body is added, so a
        // change takes effect only by removing the body and adding it again.
        if (proxy && (proxy->m_collisionFilterGroup != filter_bits(body->get_collision_layer()) ||
                      proxy->m_collisionFilterMask != filter_bits(body->get_collision_mask()))) {
            bt_->world.removeRigidBody(rb);
            bt_->world.addRigidBody(rb, filter_bits(body->get_collision_layer()),
                                    filter_bits(body->get_collision_mask()));
        }
        int mode = body->get_mode();
        if (body->_teleported || mode == RigidBody3D::MODE_KINEMATIC || mode == RigidBody3D::MODE_STATIC) {
            btTransform t = bt(body->get_global_transform());
            // An unchanged place is left alone, so a teleport to the same spot does not wake a
            // sleeping body.
            if (!(t == rb->getWorldTransform())) {
                rb->setWorldTransform(t);
                rb->setInterpolationWorldTransform(t);
                bt_->world.updateSingleAabb(rb);
                if (mode == RigidBody3D::MODE_RIGID || mode == RigidBody3D::MODE_CHARACTER) rb->activate(true);
            }
            body->_teleported = false;
        }
    }
    if (!tree) return;
    // Both run before the simulation, so bodies meet the fixed world as it is this tick, and
    // before the test below, since both may set world_changed_.
    sync_others(tree);
    sync_grids(tree);
    if (world_changed_) {
        // What bodies rest on may have moved or gone: none stays asleep in the air.
        for (ObjectID id : bodies_)
            if (auto* body = dynamic_cast<RigidBody3D*>(ObjectDB::get_instance(id)))
                if (btRigidBody* rb = body->_body(); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
        world_changed_ = false;
    }
    // With zero substeps Bullet advances once by exactly delta, instead of cutting it into its own
    // fixed steps and interpolating.
    bt_->world.stepSimulation(btScalar(delta), 0);
    ++steps_;
    for (ObjectID id : std::vector<ObjectID>(bodies_)) {
        auto* body = dynamic_cast<RigidBody3D*>(ObjectDB::get_instance(id));
        btRigidBody* rb = body ? body->_body() : nullptr;
        if (!rb) continue;
        int mode = body->get_mode();
        if (mode != RigidBody3D::MODE_RIGID && mode != RigidBody3D::MODE_CHARACTER) continue;
        // A sleeping body has not moved, so its node is not written. For the others the node's
        // scale is read first, because the Bullet transform has none to give back.
        if (rb->isActive()) {
            Vector3 scale = body->get_global_transform().basis.get_scale();
            // Raised just around the assignment, so that the node can tell this write from a move
            // made by other code.
            body->_writing_back = true;
            body->set_global_transform(mx_transform(rb->getWorldTransform(), scale));
            body->_writing_back = false;
        }
        // Called for sleeping bodies too, after the transform is written, so the node can notice
        // both falling asleep and waking.
        body->_sleep_changed();
    }
}

}  // namespace mx
