// Rigid bodies: settings, velocities, impulses, sleeping, and their place in the world.
#include "engine/spatial/RigidBody3D.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/Print.h"
#include "engine/scene/SceneTree.h"
#include "engine/spatial/PhysicsWorld3D.h"

namespace mx {

// Keeps the node's own copy of its settings and velocities beside the Bullet body that the world
// lends it. Friction, bounce, gravity scale, damping and the sleep permission reach that body
// through _apply_settings; mode and mass ask the world for a rebuild instead. While a rebuild is
// pending or no body exists, velocities and impulses work on the stored fields. Leaving the tree
// copies the motion back into the fields, so it can carry over to the next body.
MX_REGISTER_CLASS(RigidBody3D)
void RigidBody3D::_bind(ClassBinder<RigidBody3D>& b) {
    b.property("mode", &RigidBody3D::get_mode, &RigidBody3D::set_mode);
    b.property("mass", &RigidBody3D::get_mass, &RigidBody3D::set_mass);
    b.property("friction", &RigidBody3D::get_friction, &RigidBody3D::set_friction);
    b.property("bounce", &RigidBody3D::get_bounce, &RigidBody3D::set_bounce);
    b.property("gravity_scale", &RigidBody3D::get_gravity_scale, &RigidBody3D::set_gravity_scale);
    b.property("linear_damp", &RigidBody3D::get_linear_damp, &RigidBody3D::set_linear_damp);
    b.property("angular_damp", &RigidBody3D::get_angular_damp, &RigidBody3D::set_angular_damp);
    b.property("linear_velocity", &RigidBody3D::get_linear_velocity, &RigidBody3D::set_linear_velocity);
    b.property("angular_velocity", &RigidBody3D::get_angular_velocity, &RigidBody3D::set_angular_velocity);
    b.property("sleeping", &RigidBody3D::is_sleeping, &RigidBody3D::set_sleeping);
    b.property("can_sleep", &RigidBody3D::is_able_to_sleep, &RigidBody3D::set_can_sleep);
    b.method("apply_central_impulse", &RigidBody3D::apply_central_impulse);
    b.method("apply_impulse", &RigidBody3D::apply_impulse);
    b.signal("sleeping_state_changed");
}

namespace {
btVector3 bt(const Vector3& v) { return btVector3(btScalar(v.x), btScalar(v.y), btScalar(v.z)); }
Vector3 mx_vec(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

// Returns true when the value has to be dropped, so each setter leaves before touching its field.
// NaN fails the comparison by itself; the finite test is there for infinity, which would pass it.
bool refuse(const RigidBody3D* b, const char* what, real_t v, real_t least) {
    if (std::isfinite(v) && v >= least) return false;
    print_error("RigidBody3D " + b->get_name() + ": " + what + " " + Variant(v).to_string() + " must be a number of at least " +
                Variant(least).to_string() + "; ignored.");
    return true;
}
}  // namespace

RigidBody3D::~RigidBody3D() = default;

void RigidBody3D::_notification(int what) {
    CollisionObject3D::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) {
        if (auto* w = PhysicsWorld3D::of(get_tree())) w->add_body(this);
    } else if (what == NOTIFICATION_EXIT_TREE) {
        if (body_) {
            // Velocities and sleep are read out while body_ is still set, because after the
            // removal below only the fields remain. The saved sleeping_ acts as a request that
            // _apply_settings grants to the next body.
            mark_rebuild();
            sleeping_ = is_sleeping();
        }
        if (auto* w = PhysicsWorld3D::of(get_tree(), false)) w->remove_body(this);
        body_ = nullptr;
        rebuild_ = true;
    }
}

void RigidBody3D::_global_transform_changed() {
    CollisionObject3D::_global_transform_changed();
    // The world's write-back also changes the transform; without this test every simulated step
    // would count as a teleport.
    if (!_writing_back) _teleported = true;
}

void RigidBody3D::_shapes_changed() {
    CollisionObject3D::_shapes_changed();
    // The world's own write-back moves the shapes with the body; anything else may have
    // changed them (the world compares before rebuilding).
    if (!_writing_back) shapes_dirty_ = true;
}

// Until the world rebuilds the body, the velocities kept here are the body's.
void RigidBody3D::mark_rebuild() {
    // The rebuild_ test stops a second call from overwriting newer values. After set_mass, a
    // set_linear_velocity of (5, 0, 0) lands only in the field; a following set_mode must not
    // fetch the old body's velocity over it.
    if (body_ && !rebuild_ && !body_->isStaticOrKinematicObject()) {
        linear_velocity_ = mx_vec(body_->getLinearVelocity());
        angular_velocity_ = mx_vec(body_->getAngularVelocity());
    }
    rebuild_ = true;
}

// A body can exist and still be out of date. While a rebuild is pending the fields hold the truth,
// so the velocity accessors and impulses ask this and not just body_.
bool RigidBody3D::live() const { return body_ && !rebuild_; }

void RigidBody3D::set_mode(int mode) {
    if (mode < MODE_RIGID || mode > MODE_KINEMATIC) {
        print_error("RigidBody3D " + get_name() + ": mode " + Variant(int64_t(mode)).to_string() +
                    " is not 0 to 3; ignored.");
        return;
    }
    if (mode == mode_) return;
    mark_rebuild();
    // Has to follow mark_rebuild, which copies the body's velocity into these fields and would
    // bring the motion back after the zeroing.
    if (mode == MODE_STATIC || mode == MODE_KINEMATIC) linear_velocity_ = angular_velocity_ = Vector3();
    mode_ = mode;
}

void RigidBody3D::set_mass(real_t m) {
    // The floor of 0.001 keeps mass_ above zero, which the impulse methods rely on when they
    // divide by it.
    if (refuse(this, "mass", m, 0.001)) return;
    mass_ = m;
    mark_rebuild();
}
void RigidBody3D::set_friction(real_t f) {
    if (refuse(this, "friction", f, 0)) return;
    friction_ = f;
    _apply_settings();
}
void RigidBody3D::set_bounce(real_t v) {
    if (refuse(this, "bounce", v, 0)) return;
    bounce_ = v;
    _apply_settings();
}
void RigidBody3D::set_gravity_scale(real_t s) {
    // Any finite scale is taken: 0 makes the body float and a negative one turns its gravity
    // round.
    if (!std::isfinite(s)) return;
    gravity_scale_ = s;
    _apply_settings();
}
void RigidBody3D::set_linear_damp(real_t d) {
    // Negative values are let in because _apply_settings reads any damping below 0 as the world's
    // default.
    if (refuse(this, "linear_damp", d, -1)) return;
    linear_damp_ = d;
    _apply_settings();
}
void RigidBody3D::set_angular_damp(real_t d) {
    if (refuse(this, "angular_damp", d, -1)) return;
    angular_damp_ = d;
    _apply_settings();
}

// Pushes the stored settings, mass excepted, into the body; without a body they just wait in the
// fields. It can be repeated at will, as each call sets the values afresh and adds nothing up.
void RigidBody3D::_apply_settings() {
    if (!body_) return;
    body_->setFriction(btScalar(friction_));
    body_->setRestitution(btScalar(bounce_));
    // A little rolling resistance for balls, so one on level ground comes to rest (boxes do
    // not roll, and the extra contact rows cost time).
    const bool rolls = body_->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE;
    body_->setRollingFriction(rolls ? btScalar(friction_ * 0.02) : 0);
    body_->setSpinningFriction(rolls ? btScalar(friction_ * 0.02) : 0);
    body_->setDamping(btScalar(linear_damp_ < 0 ? PhysicsWorld3D::DEFAULT_LINEAR_DAMP : linear_damp_),
                      btScalar(angular_damp_ < 0 ? PhysicsWorld3D::DEFAULT_ANGULAR_DAMP : angular_damp_));
    PhysicsWorld3D* w = PhysicsWorld3D::of(get_tree(), false);
    Vector3 g = w ? w->get_gravity() : Vector3(0, -PhysicsWorld3D::DEFAULT_GRAVITY, 0);
    // A gravity set on the body replaces the world's for that body, so the scale has to be
    // multiplied in here, and again whenever either factor changes.
    body_->setGravity(bt(g * gravity_scale_));
    // A factor of 0 keeps contacts and off-centre impulses from turning a character.
    body_->setAngularFactor(mode_ == MODE_CHARACTER ? 0 : 1);
    if (mode_ == MODE_KINEMATIC || !can_sleep_) {
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else if (body_->getActivationState() == DISABLE_DEACTIVATION) {
        body_->forceActivationState(ACTIVE_TAG);
    }
    // A sleep request made without a body is granted once and then cleared; otherwise a later
    // change of friction would put a woken body back to sleep.
    if (sleeping_ && can_sleep_ && (mode_ == MODE_RIGID || mode_ == MODE_CHARACTER)) {
        body_->setActivationState(ISLAND_SLEEPING);
        sleeping_ = false;
    }
}

Vector3 RigidBody3D::get_linear_velocity() const { return live() ? mx_vec(body_->getLinearVelocity()) : linear_velocity_; }

void RigidBody3D::set_linear_velocity(Vector3 v) {
    if (refuse_non_finite(this, "linear_velocity", v)) return;
    linear_velocity_ = v;
    // Static and kinematic bodies keep the value in the field only. A moving one is also woken,
    // since Bullet does not integrate a sleeping body and the new velocity would have no effect.
    if (live() && !body_->isStaticOrKinematicObject()) {
        body_->setLinearVelocity(bt(v));
        body_->activate(true);
    }
}

Vector3 RigidBody3D::get_angular_velocity() const {
    return live() ? mx_vec(body_->getAngularVelocity()) : angular_velocity_;
}

void RigidBody3D::set_angular_velocity(Vector3 w) {
    if (refuse_non_finite(this, "angular_velocity", w)) return;
    angular_velocity_ = w;
    if (live() && !body_->isStaticOrKinematicObject()) {
        body_->setAngularVelocity(bt(w));
        body_->activate(true);
    }
}

void RigidBody3D::apply_central_impulse(Vector3 impulse) {
    if (refuse_non_finite(this, "impulse", impulse)) return;
    if (mode_ == MODE_STATIC || mode_ == MODE_KINEMATIC) return;
    if (!live()) {
        // With no current body the impulse turns straight into velocity: (0, 10, 0) on a mass of 2
        // adds 5 upwards.
        linear_velocity_ += impulse / mass_;
        return;
    }
    body_->activate(true);
    body_->applyCentralImpulse(bt(impulse));
}

void RigidBody3D::apply_impulse(Vector3 offset, Vector3 impulse) {
    if (refuse_non_finite(this, "impulse", impulse) || refuse_non_finite(this, "offset", offset)) return;
    if (mode_ == MODE_STATIC || mode_ == MODE_KINEMATIC) return;
    if (!live()) {
        linear_velocity_ += impulse / mass_;
        return;
    }
    body_->activate(true);
    // Bullet takes the impulse first and the offset second, the reverse of this method. The offset
    // runs from the centre of mass along the world's axes.
    body_->applyImpulse(bt(impulse), bt(offset));
}

bool RigidBody3D::is_sleeping() const {
    if (!body_) return sleeping_;
    // Just the full sleep state counts; a body that merely wants to deactivate is still reported
    // as awake.
    return body_->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody3D::set_sleeping(bool s) {
    if (!body_) {
        sleeping_ = s;
        return;
    }
    if (s && can_sleep_ && (mode_ == MODE_RIGID || mode_ == MODE_CHARACTER)) {
        body_->setActivationState(ISLAND_SLEEPING);
        // Clears the motion so that the body does not resume its old course when something wakes
        // it.
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
    } else if (!s) {
        body_->activate(true);
    }
    // Reports at once, without waiting for a step. A request refused by the mode or by can_sleep_
    // changes nothing, so no signal follows from it.
    _sleep_changed();
}

void RigidBody3D::set_can_sleep(bool on) {
    can_sleep_ = on;
    // A body asleep at this moment has to be woken, as it may no longer sleep; _apply_settings
    // then holds it awake.
    if (body_ && !on) body_->activate(true);
    _apply_settings();
}

void RigidBody3D::_sleep_changed() {
    bool now = is_sleeping();
    if (now == reported_sleeping_) return;
    // Stored before the signal goes out, so a handler that calls set_sleeping compares against the
    // current state and not the old one.
    reported_sleeping_ = now;
    emit_signal("sleeping_state_changed");
}

}  // namespace mx
