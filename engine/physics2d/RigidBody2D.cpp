// Rigid bodies: their settings handed to Box2D, forces before each step, the node moved
// after it, and the contact reports.
#include "engine/physics2d/RigidBody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics2d/PhysicsWorld2D.h"

namespace mx {

// Keeps a body's settings in the node and mirrors them into a Box2D body whenever one exists.
// Setters store the value and pass it on, and _body_created() replays the stored values into a new
// body. Around a step, _before_step() applies the standing force and torque and _write_back()
// moves the node to where Box2D put the body. Contact changes arrive through _contact_changed(),
// which counts them per object and queues the signals. Scripts may join in through
// _integrate_forces, whose state object forwards to the body.
MX_REGISTER_CLASS(RigidBody2D)
MX_REGISTER_CLASS(Physics2DDirectBodyState)

namespace {
constexpr double PPM = PhysicsWorld2D::PIXELS_PER_METRE;
// Lengths, velocities, forces and linear impulses all carry one length unit, so one division by
// PPM converts each of them. Box2D works in float, so precision is lost here.
b2Vec2 m_of(Vector2 px) { return b2Vec2(float(px.x / PPM), float(px.y / PPM)); }
Vector2 px_of(b2Vec2 m) { return Vector2(double(m.x) * PPM, double(m.y) * PPM); }
}  // namespace

void RigidBody2D::_bind(ClassBinder<RigidBody2D>& b) {
    b.property("mode", &RigidBody2D::get_mode, &RigidBody2D::set_mode);
    b.property("mass", &RigidBody2D::get_mass, &RigidBody2D::set_mass);
    b.property("weight", &RigidBody2D::get_weight);
    b.property("friction", &RigidBody2D::get_friction, &RigidBody2D::set_friction);
    b.property("bounce", &RigidBody2D::get_bounce, &RigidBody2D::set_bounce);
    b.property("gravity_scale", &RigidBody2D::get_gravity_scale, &RigidBody2D::set_gravity_scale);
    b.property("linear_damp", &RigidBody2D::get_linear_damp, &RigidBody2D::set_linear_damp);
    b.property("angular_damp", &RigidBody2D::get_angular_damp, &RigidBody2D::set_angular_damp);
    b.property("linear_velocity", &RigidBody2D::get_linear_velocity, &RigidBody2D::set_linear_velocity);
    b.property("angular_velocity", &RigidBody2D::get_angular_velocity, &RigidBody2D::set_angular_velocity);
    b.property("applied_force", &RigidBody2D::get_applied_force, &RigidBody2D::set_applied_force);
    b.property("applied_torque", &RigidBody2D::get_applied_torque, &RigidBody2D::set_applied_torque);
    b.property("sleeping", &RigidBody2D::is_sleeping, &RigidBody2D::set_sleeping);
    b.property("can_sleep", &RigidBody2D::is_able_to_sleep, &RigidBody2D::set_can_sleep);
    b.property("continuous_cd", &RigidBody2D::get_continuous_collision_detection_mode,
               &RigidBody2D::set_continuous_collision_detection_mode);
    b.property("contact_monitor", &RigidBody2D::is_contact_monitor_enabled, &RigidBody2D::set_contact_monitor);
    b.property("contacts_reported", &RigidBody2D::get_max_contacts_reported, &RigidBody2D::set_max_contacts_reported);
    b.method("get_mode", &RigidBody2D::get_mode);
    b.method("set_mode", &RigidBody2D::set_mode);
    b.method("get_linear_velocity", &RigidBody2D::get_linear_velocity);
    b.method("set_linear_velocity", &RigidBody2D::set_linear_velocity);
    b.method("get_angular_velocity", &RigidBody2D::get_angular_velocity);
    b.method("set_angular_velocity", &RigidBody2D::set_angular_velocity);
    b.method("set_axis_velocity", &RigidBody2D::set_axis_velocity);
    b.method("set_linear_damp", &RigidBody2D::set_linear_damp);
    b.method("set_angular_damp", &RigidBody2D::set_angular_damp);
    b.method("set_gravity_scale", &RigidBody2D::set_gravity_scale);
    b.method("get_gravity_scale", &RigidBody2D::get_gravity_scale);
    b.method("set_applied_force", &RigidBody2D::set_applied_force);
    b.method("get_applied_force", &RigidBody2D::get_applied_force);
    b.method("set_applied_torque", &RigidBody2D::set_applied_torque);
    b.method("get_applied_torque", &RigidBody2D::get_applied_torque);
    b.method("add_central_force", &RigidBody2D::add_central_force);
    b.method("add_force", &RigidBody2D::add_force);
    b.method("add_torque", &RigidBody2D::add_torque);
    b.method("apply_central_impulse", &RigidBody2D::apply_central_impulse);
    b.method("apply_impulse", &RigidBody2D::apply_impulse);
    b.method("apply_torque_impulse", &RigidBody2D::apply_torque_impulse);
    b.method("is_sleeping", &RigidBody2D::is_sleeping);
    b.method("set_sleeping", &RigidBody2D::set_sleeping);
    b.method("get_colliding_bodies", &RigidBody2D::get_colliding_bodies);
    b.method("get_contact_count", &RigidBody2D::get_contact_count);
    b.method("get_contact_local_normal", &RigidBody2D::get_contact_local_normal);
    b.method("get_contact_local_position", &RigidBody2D::get_contact_local_position);
    b.method("get_contact_collider", &RigidBody2D::get_contact_collider);
    b.signal("body_entered", {"body"});
    b.signal("body_exited", {"body"});
    b.signal("sleeping_state_changed");
}

// Runs for every rigid body on every step: the script's method is found once per class and
// called with the same argument list each time.
void RigidBody2D::_integrate_forces_step(double delta) {
    static const String INTEGRATE = "_integrate_forces";
    const ClassInfo& ci = get_class_info();
    // The class info's address is the cache key. A class without the method is cached as well, so
    // it costs no lookup on later steps.
    if (integrate_class_ != &ci) {
        integrate_class_ = &ci;
        integrate_method_ = ci.find_method(INTEGRATE);
    }
    if (!integrate_method_ || !integrate_method_->fn) return;
    // Built on the first call that needs it and then reused; only step_ is refreshed each time.
    if (!state_) {
        state_ = std::make_shared<Physics2DDirectBodyState>();
        state_->body_ = this;
        integrate_args_ = Array{Variant(std::static_pointer_cast<Object>(state_))};
    }
    state_->step_ = delta;
    CallError err;
    integrate_method_->fn(this, integrate_args_, err);
    if (err.kind != CallError::OK) print_error(err.message(ci.name, INTEGRATE));
}

// The codes are 0 static, 1 kinematic and 2 dynamic, and set_mode() maps them to Box2D's types.
// Every mode except static and kinematic counts as dynamic.
int RigidBody2D::get_b2_type() const {
    switch (mode_) {
        case MODE_STATIC: return 0;
        case MODE_KINEMATIC: return 1;
        default: return 2;
    }
}

void RigidBody2D::set_mode(int mode) {
    if (mode < MODE_RIGID || mode > MODE_KINEMATIC) {
        print_error("RigidBody2D \"" + get_name() + "\": unknown mode " + std::to_string(mode));
        return;
    }
    if (mode == mode_) return;
    // Read before mode_ changes, because the getters choose between Box2D and the stored fields by
    // the current mode. Box2D also zeroes the velocity of a body that turns static.
    Vector2 v = get_linear_velocity();
    real_t w = get_angular_velocity();
    mode_ = mode;
    if (b2Body* body = _body()) {
        int t = get_b2_type();
        body->SetType(t == 2 ? b2_dynamicBody : t == 1 ? b2_kinematicBody : b2_staticBody);
        body->SetFixedRotation(is_fixed_rotation());
        // The records of the node's pose restart from where it stands now. NaN equals nothing, not
        // even itself, so no rotation can compare equal to synced_rotation_.
        written_position_ = get_position();
        written_rotation_ = get_rotation();
        synced_xform_ = get_global_transform();
        synced_rotation_ = NAN;
        _shapes_changed();  // densities and mass follow the mode
        // Only a dynamic body takes the velocities back. In the other modes v and w are dropped
        // and the getters return the stored fields.
        if (t == 2) {
            linear_velocity_ = v;
            angular_velocity_ = w;
            body->SetLinearVelocity(m_of(v));
            body->SetAngularVelocity(float(w));
            body->SetAwake(true);
        }
    }
}

void RigidBody2D::set_mass(real_t m) {
    if (!check_finite(this, "mass", m)) return;
    // Zero must be refused because apply_impulse() divides by the mass.
    if (m <= 0) {
        print_error("RigidBody2D \"" + get_name() + "\": refused mass " + real_to_text(m) + " (must be above 0)");
        return;
    }
    mass_ = m;
    _shapes_changed();
}

real_t RigidBody2D::get_weight() const { return mass_ * PhysicsWorld2D::DEFAULT_GRAVITY / 10.0; }

void RigidBody2D::set_friction(real_t f) {
    if (!check_finite(this, "friction", f)) return;
    friction_ = f;
    _shapes_changed();
}

void RigidBody2D::set_bounce(real_t b) {
    if (!check_finite(this, "bounce", b)) return;
    bounce_ = b;
    _shapes_changed();
}

void RigidBody2D::set_gravity_scale(real_t s) {
    if (!check_finite(this, "gravity_scale", s)) return;
    gravity_scale_ = s;
    if (b2Body* b = _body()) b->SetGravityScale(float(s));
}

// A negative damping means the world's default, while 0 really means none: -1 gives
// DEFAULT_LINEAR_DAMP and 0 lets the body coast. Both values are sent together, so either setter
// and _body_created() can call this.
void RigidBody2D::apply_damping() {
    b2Body* b = _body();
    if (!b) return;
    b->SetLinearDamping(float(linear_damp_ < 0 ? PhysicsWorld2D::DEFAULT_LINEAR_DAMP : linear_damp_));
    b->SetAngularDamping(float(angular_damp_ < 0 ? PhysicsWorld2D::DEFAULT_ANGULAR_DAMP : angular_damp_));
}

void RigidBody2D::set_linear_damp(real_t d) {
    if (!check_finite(this, "linear_damp", d)) return;
    linear_damp_ = d;
    apply_damping();
}

void RigidBody2D::set_angular_damp(real_t d) {
    if (!check_finite(this, "angular_damp", d)) return;
    angular_damp_ = d;
    apply_damping();
}

// While a dynamic body exists, Box2D holds the true velocity; the stored field is only the last
// value set and does not follow the simulation.
Vector2 RigidBody2D::get_linear_velocity() const {
    if (b2Body* b = _body(); b && get_b2_type() == 2) return px_of(b->GetLinearVelocity());
    return linear_velocity_;
}

void RigidBody2D::set_linear_velocity(Vector2 v) {
    if (!check_finite(this, "linear_velocity", v)) return;
    // Stored even without a body, so that _body_created() can start the new body with it.
    linear_velocity_ = v;
    if (b2Body* b = _body(); b && get_b2_type() == 2) {
        b->SetLinearVelocity(m_of(v));
        // A zero velocity does not wake a sleeping body.
        if (v != Vector2()) b->SetAwake(true);
    }
}

real_t RigidBody2D::get_angular_velocity() const {
    if (b2Body* b = _body(); b && get_b2_type() == 2) return b->GetAngularVelocity();
    return angular_velocity_;
}

void RigidBody2D::set_angular_velocity(real_t w) {
    if (!check_finite(this, "angular_velocity", w)) return;
    angular_velocity_ = w;
    if (b2Body* b = _body(); b && get_b2_type() == 2) {
        b->SetAngularVelocity(float(w));
        if (w != 0) b->SetAwake(true);
    }
}

// Replaces the part of the velocity along the given axis and keeps the rest. With velocity (3, 4)
// and axis_velocity (10, 0), the axis is (1, 0), the part removed is (3, 0), and the result is
// (10, 4).
void RigidBody2D::set_axis_velocity(Vector2 axis_velocity) {
    if (!check_finite(this, "axis_velocity", axis_velocity)) return;
    Vector2 v = get_linear_velocity();
    Vector2 axis = axis_velocity.normalized();
    v -= axis * axis.dot(v);
    set_linear_velocity(v + axis_velocity);
}

// The force stays until it is changed: _before_step() applies it again on each step. The add_
// methods add to the same total, so calling one every frame makes the force grow.
void RigidBody2D::set_applied_force(Vector2 f) {
    if (check_finite(this, "applied_force", f)) applied_force_ = f;
}
void RigidBody2D::set_applied_torque(real_t t) {
    if (check_finite(this, "applied_torque", t)) applied_torque_ = t;
}
void RigidBody2D::add_central_force(Vector2 f) {
    if (check_finite(this, "force", f)) applied_force_ += f;
}
void RigidBody2D::add_force(Vector2 offset, Vector2 f) {
    // Both arguments are checked before either total changes, so a refused call leaves force and
    // torque as they were.
    if (!check_finite(this, "offset", offset) || !check_finite(this, "force", f)) return;
    applied_force_ += f;
    // An offset of (10, 0) with a force of (0, 5) adds 10 * 5 - 0 * 0 = 50 to the torque.
    applied_torque_ += offset.cross(f);
}
void RigidBody2D::add_torque(real_t t) {
    if (check_finite(this, "torque", t)) applied_torque_ += t;
}

// A zero offset means the body's origin, not its centre of mass. Where the two differ, the impulse
// can turn the body as well.
void RigidBody2D::apply_central_impulse(Vector2 impulse) { apply_impulse(Vector2(), impulse); }

// The offset is from the body's origin, in global orientation (as the titles' engine has it).
void RigidBody2D::apply_impulse(Vector2 offset, Vector2 impulse) {
    if (!check_finite(this, "offset", offset) || !check_finite(this, "impulse", impulse)) return;
    b2Body* b = _body();
    // This branch also takes static and kinematic bodies. With mass 2, an impulse of (10, 0) adds
    // (5, 0) to the stored velocity; the offset plays no part.
    if (!b || get_b2_type() != 2) {
        // Outside the world the impulse becomes velocity at once, by the mass.
        linear_velocity_ += impulse / mass_;
        return;
    }
    // A body made this frame has no fixtures yet, hence no mass: Box2D would drop the impulse.
    if (_shapes_dirty()) _rebuild_shapes();
    // GetPosition() is in metres, so the offset is converted before it is added. The last argument
    // wakes a sleeping body, which would otherwise ignore the impulse.
    b->ApplyLinearImpulse(m_of(impulse), b->GetPosition() + m_of(offset), true);
}

void RigidBody2D::apply_torque_impulse(real_t t) {
    if (!check_finite(this, "torque impulse", t)) return;
    // Without a dynamic body the call has no effect and nothing is stored for later.
    if (b2Body* b = _body(); b && get_b2_type() == 2) {
        if (_shapes_dirty()) _rebuild_shapes();
        // Torque is force times arm, and both carry a length, hence the division by PPM twice.
        b->ApplyAngularImpulse(float(t / (PPM * PPM)), true);
    }
}

// Box2D puts bodies to sleep by itself without touching sleeping_, so a live dynamic body has to
// be asked. The field serves the other cases and the start of a new body.
bool RigidBody2D::is_sleeping() const {
    if (b2Body* b = _body(); b && get_b2_type() == 2) return !b->IsAwake();
    return sleeping_;
}

void RigidBody2D::set_sleeping(bool s) {
    sleeping_ = s;
    if (b2Body* b = _body(); b && get_b2_type() == 2) b->SetAwake(!s);
}

void RigidBody2D::set_can_sleep(bool on) {
    can_sleep_ = on;
    // Forbidding sleep also wakes the body in Box2D.
    if (b2Body* b = _body()) b->SetSleepingAllowed(on);
}

void RigidBody2D::set_continuous_collision_detection_mode(int m) {
    // Box2D has a single bullet flag, so modes 1 and 2 act alike. A value of 5 is clamped to 2 and
    // turns it on.
    ccd_ = std::clamp(m, 0, 2);
    if (b2Body* b = _body()) b->SetBullet(ccd_ != 0);
}

void RigidBody2D::set_contact_monitor(bool on) {
    // Taken before the field changes, so that reporting_changed() can tell whether reporting
    // really flipped.
    bool was = reports();
    contact_monitor_ = on;
    reporting_changed(was);
}

void RigidBody2D::set_max_contacts_reported(int n) {
    bool was = reports();
    contacts_reported_ = n < 0 ? 0 : n;
    reporting_changed(was);
}

// Starting to report takes in what it already touches (entered on the next step's events);
// stopping forgets it all.
void RigidBody2D::reporting_changed(bool was) {
    // A change that does not flip reporting must keep the running counts, or later contact ends
    // would find no entry to count down.
    if (was == reports()) return;
    // Emptied before the walk below, so the counts start from nothing.
    touching_.clear();
    PhysicsWorld2D* w = _world();
    if (!w) return;
    w->_monitors_changed();
    if (!reports()) return;
    for (b2ContactEdge* ce = _body() ? _body()->GetContactList() : nullptr; ce; ce = ce->next)
        if (ce->contact->IsTouching() && ce->contact->IsEnabled()) {
            // Either side of a contact may be ours, so the fixture whose body is not this one is
            // the other.
            b2Fixture* other = ce->contact->GetFixtureA()->GetBody() == _body() ? ce->contact->GetFixtureB()
                                                                                 : ce->contact->GetFixtureA();
            auto* tag = reinterpret_cast<FixtureTag*>(other->GetUserData().pointer);
            // Called once per touching contact, so the count matches the end events to come. Two
            // contacts with one object give a count of 2 but a single body_entered.
            if (tag && tag->object) _contact_changed(tag->object, true);
        }
}

// Requires that the body exists. Whatever was set on the node before then reaches Box2D here.
void RigidBody2D::_body_created() {
    b2Body* b = _body();
    b->SetGravityScale(float(gravity_scale_));
    apply_damping();
    b->SetSleepingAllowed(can_sleep_);
    b->SetBullet(ccd_ != 0);
    if (get_b2_type() == 2) {
        b->SetLinearVelocity(m_of(linear_velocity_));
        b->SetAngularVelocity(float(angular_velocity_));
        // Comes after the velocities because setting a non-zero one wakes the body. Putting it to
        // sleep also zeroes them in Box2D.
        b->SetAwake(!sleeping_);
    }
    // Counts from an earlier body would never be matched by end events of this one.
    touching_.clear();
}

// The caller must ensure there is a body, as it is used unchecked.
void RigidBody2D::_before_step() {
    b2Body* b = _body();
    // The zero test matters because the call wakes the body: without it no body could stay asleep.
    // A standing force that is not zero does keep its body awake.
    if (applied_force_ != Vector2()) b->ApplyForceToCenter(m_of(applied_force_), true);
    if (applied_torque_ != 0) b->ApplyTorque(float(applied_torque_ / (PPM * PPM)), true);
}

void RigidBody2D::_write_back() {
    b2Body* b = _body();
    Vector2 p = px_of(b->GetPosition());
    real_t angle = b->GetAngle();
    // As set_global_position and set_global_rotation, with the parent's transform found
    // once for all its bodies.
    const Transform2D* inv = is_set_as_toplevel() ? nullptr : _world()->_parent_inverse(get_parent());
    if (!inv) {
        set_position(p);
        set_rotation(angle);
    } else {
        set_position(inv->xform(p));
        // The angle is carried over as a direction, so the parent's rotation, scale and mirroring
        // all count. Under a parent turned by 90 degrees, a body at 90 degrees has direction (0,
        // 1), which becomes (1, 0), a local rotation of 0.
        Vector2 local = inv->basis_xform(Vector2(std::cos(angle), std::sin(angle)));
        // A direction that collapses to zero has no angle, so the global one is used.
        set_rotation(local == Vector2() ? angle : local.angle());
    }
    // Read back through the getters, so the records match exactly what the node now holds.
    written_position_ = get_position();
    written_rotation_ = get_rotation();
}

// Box2D's velocity counts only for dynamic bodies; the other modes answer with the estimate.
Vector2 RigidBody2D::_surface_velocity() const {
    return get_b2_type() == 2 ? get_linear_velocity() : velocity_estimate_;
}

// Two objects can touch through several fixture pairs, each with its own begin and end. Begin,
// begin, end, end takes the count through 1, 2, 1, 0, so body_entered is queued at the first and
// body_exited only at the last. An end for an object not in the list is ignored.
void RigidBody2D::_contact_changed(CollisionObject2D* other, bool begin) {
    if (!reports() || !other) return;
    ObjectID id = other->get_instance_id();
    auto it = std::find_if(touching_.begin(), touching_.end(), [&](auto& e) { return e.first == id; });
    PhysicsWorld2D* w = _world();
    if (begin) {
        if (it != touching_.end()) {
            ++it->second;
            return;
        }
        touching_.emplace_back(id, 1);
        if (w) w->queue_event(get_instance_id(), "body_entered", id);
    } else if (it != touching_.end()) {
        if (--it->second > 0) return;
        touching_.erase(it);
        if (w) w->queue_event(get_instance_id(), "body_exited", id);
    }
}

// Drops the counts without queueing body_exited.
void RigidBody2D::_forget_contacts() { touching_.clear(); }

Array RigidBody2D::get_colliding_bodies() const {
    Array a;
    // An object appears once however many contacts it has, and ids whose object is no longer found
    // are skipped.
    for (auto& [id, n] : touching_)
        if (Object* o = ObjectDB::get_instance(id)) a.push_back(Variant(o));
    return a;
}

// Walks Box2D's contact list afresh on each call. An index is therefore good only while the
// contacts stay the same, and a script looping over the count and three getters rebuilds the list
// each time.
std::vector<RigidBody2D::Contact> RigidBody2D::contacts() const {
    std::vector<Contact> out;
    b2Body* b = _body();
    if (!b) return out;
    for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        // The list also holds pairs whose bounding boxes overlap without the shapes touching.
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        bool self_is_a = c->GetFixtureA()->GetBody() == b;
        b2Fixture* other = self_is_a ? c->GetFixtureB() : c->GetFixtureA();
        auto* tag = reinterpret_cast<FixtureTag*>(other->GetUserData().pointer);
        Vector2 n(wm.normal.x, wm.normal.y);  // from A to B
        // The normal is turned to point from the other body towards this one: if this body is A,
        // (0, 1) becomes (0, -1). It is a unit direction and needs no scaling, unlike the point.
        // Only the first manifold point is used, so a contact gives one entry even when two points
        // touch.
        Contact k{tag ? tag->object : nullptr, px_of(wm.points[0]), self_is_a ? -n : n};
        out.push_back(k);
    }
    return out;
}

int RigidBody2D::get_contact_count() const { return int(contacts().size()); }

Vector2 RigidBody2D::get_contact_local_normal(int i) const {
    auto c = contacts();
    // An index out of range gives a zero vector, which no real contact normal is.
    return i >= 0 && i < int(c.size()) ? c[size_t(i)].normal : Vector2();
}

Vector2 RigidBody2D::get_contact_local_position(int i) const {
    auto c = contacts();
    // The position is in global pixels, as contacts() fills it.
    return i >= 0 && i < int(c.size()) ? c[size_t(i)].position : Vector2();
}

Object* RigidBody2D::get_contact_collider(int i) const {
    auto c = contacts();
    // Null can mean a bad index or a fixture without a tag.
    return i >= 0 && i < int(c.size()) ? c[size_t(i)].collider : nullptr;
}

// ---- Physics2DDirectBodyState ------------------------------------------------------

void Physics2DDirectBodyState::_bind(ClassBinder<Physics2DDirectBodyState>& b) {
    b.property("linear_velocity", &Physics2DDirectBodyState::get_linear_velocity,
               &Physics2DDirectBodyState::set_linear_velocity);
    b.property("angular_velocity", &Physics2DDirectBodyState::get_angular_velocity,
               &Physics2DDirectBodyState::set_angular_velocity);
    b.property("sleeping", &Physics2DDirectBodyState::is_sleeping, &Physics2DDirectBodyState::set_sleeping);
    // Has no setter: _integrate_forces_step() writes the value before each call.
    b.property("step", &Physics2DDirectBodyState::get_step);
    b.method("get_linear_velocity", &Physics2DDirectBodyState::get_linear_velocity);
    b.method("set_linear_velocity", &Physics2DDirectBodyState::set_linear_velocity);
    b.method("get_angular_velocity", &Physics2DDirectBodyState::get_angular_velocity);
    b.method("set_angular_velocity", &Physics2DDirectBodyState::set_angular_velocity);
    b.method("get_applied_force", &Physics2DDirectBodyState::get_applied_force);
    b.method("set_applied_force", &Physics2DDirectBodyState::set_applied_force);
    b.method("add_central_force", &Physics2DDirectBodyState::add_central_force);
    b.method("apply_central_impulse", &Physics2DDirectBodyState::apply_central_impulse);
    b.method("get_contact_count", &Physics2DDirectBodyState::get_contact_count);
    b.method("get_contact_local_normal", &Physics2DDirectBodyState::get_contact_local_normal);
    b.method("get_contact_local_position", &Physics2DDirectBodyState::get_contact_local_position);
    b.method("get_contact_collider_object", &Physics2DDirectBodyState::get_contact_collider_object);
    b.method("get_step", &Physics2DDirectBodyState::get_step);
}

// Like the other accessors here, it looks the body up on each call and falls back to a neutral
// value when there is none, so a script may hold on to the state object.
Vector2 Physics2DDirectBodyState::get_linear_velocity() const {
    RigidBody2D* b = body_.get();
    return b ? b->get_linear_velocity() : Vector2();
}
void Physics2DDirectBodyState::set_linear_velocity(Vector2 v) {
    if (RigidBody2D* b = body_.get()) b->set_linear_velocity(v);
}
real_t Physics2DDirectBodyState::get_angular_velocity() const {
    RigidBody2D* b = body_.get();
    return b ? b->get_angular_velocity() : 0;
}
void Physics2DDirectBodyState::set_angular_velocity(real_t w) {
    if (RigidBody2D* b = body_.get()) b->set_angular_velocity(w);
}
Vector2 Physics2DDirectBodyState::get_applied_force() const {
    RigidBody2D* b = body_.get();
    return b ? b->get_applied_force() : Vector2();
}
void Physics2DDirectBodyState::set_applied_force(Vector2 f) {
    if (RigidBody2D* b = body_.get()) b->set_applied_force(f);
}
void Physics2DDirectBodyState::add_central_force(Vector2 f) {
    if (RigidBody2D* b = body_.get()) b->add_central_force(f);
}
// Acts on the velocity at once, whereas add_central_force() above adds to the standing force.
void Physics2DDirectBodyState::apply_central_impulse(Vector2 impulse) {
    if (RigidBody2D* b = body_.get()) b->apply_central_impulse(impulse);
}
int Physics2DDirectBodyState::get_contact_count() const {
    RigidBody2D* b = body_.get();
    return b ? b->get_contact_count() : 0;
}
// The index follows the same rules as in RigidBody2D, so a bad one gives a zero vector too.
Vector2 Physics2DDirectBodyState::get_contact_local_normal(int i) const {
    RigidBody2D* b = body_.get();
    return b ? b->get_contact_local_normal(i) : Vector2();
}
Vector2 Physics2DDirectBodyState::get_contact_local_position(int i) const {
    RigidBody2D* b = body_.get();
    return b ? b->get_contact_local_position(i) : Vector2();
}
Object* Physics2DDirectBodyState::get_contact_collider_object(int i) const {
    RigidBody2D* b = body_.get();
    return b ? b->get_contact_collider(i) : nullptr;
}
bool Physics2DDirectBodyState::is_sleeping() const {
    RigidBody2D* b = body_.get();
    // With no body the answer is false, not an error.
    return b && b->is_sleeping();
}
void Physics2DDirectBodyState::set_sleeping(bool s) {
    if (RigidBody2D* b = body_.get()) b->set_sleeping(s);
}

}  // namespace mx
