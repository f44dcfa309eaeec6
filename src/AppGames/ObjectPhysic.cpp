// The physics item: push, friction, body modes, its per-frame step, its state keys and its
// contact handler around the shared item half.
#include "src/AppGames/ObjectPhysic.h"

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;

// Runs an item as a 2D body that is pushed, brakes and comes to rest. A push makes the body rigid
// and gives it an impulse; each frame then sets a braking force against the motion, and the
// physics step zeroes what is left once the speed is low. Body mode and linear velocity are the
// state these steps share: movement is read from the velocity, not kept in a flag. Contact options
// and automatic mode switches are deferred to the end of the frame.
MX_REGISTER_CLASS(ObjectPhysic)

void ObjectPhysic::_bind(ClassBinder<ObjectPhysic>& b) {
    ItemCore::bind_item(b);
// The field's own name becomes the property name, so renaming a field also changes the name by
// which scenes and scripts reach it.
#define P(n) b.property(#n, &ObjectPhysic::n)
    P(onCollision_Stop); P(onCollision_DisableCollisions); P(onCollision_become_static); P(onCollision_become_rigid);
    P(on_stop_become_static); P(velocity_friction); P(speed); P(rotate_speed); P(jump); P(gravity_disabled);
    P(onCreation_fkSoundFire); P(collide_background); P(collide_enemy_only); P(onCreation_FireEmitter);
    P(onCollision_Smog); P(collide_single_unit_only);
#undef P
#define M(n) b.method(#n, &ObjectPhysic::n)
    M(isMoving); M(apply_force); M(activate_physic); M(stop_physic); M(stop);
    M(_on_ObjectPhysic_body_entered); M(_on_area_entered); M(get_state); M(set_state);
#undef M
    b.ready(&ObjectPhysic::_ready);
    b.process(&ObjectPhysic::_process);
    b.physics_process(&ObjectPhysic::_physics_process);
}

ObjectPhysic::ObjectPhysic() { onCollision_FreeMem = true; }

void ObjectPhysic::_ready() {
    item_ready();
    // Read once here, so changing gravity_disabled later leaves the gravity scale as it is.
    if (gravity_disabled) set_gravity_scale(0);
    if (global_var* gv = get_global_var(); gv && !onCreation_fkSoundFire.is_nil()) gv->playSoundFast(onCreation_fkSoundFire);
}

// ---- modes and push ------------------------------------------------------------------------------

void ObjectPhysic::activate_physic() {
    // Collision is activated even when the body is already rigid, which brings it back after
    // stop_collision().
    if (!isRigid()) set_mode(MODE_RIGID);
    activate_collision();
}

void ObjectPhysic::stop_physic() {
    if (!isStatic()) set_mode(MODE_STATIC);
}

bool ObjectPhysic::collision_shape_off() const {
    auto* s = dynamic_cast<CollisionShape2D*>(collision_shape());
    return s && s->is_disabled();
}

void ObjectPhysic::stop() {
    print_line(get_name() + " stop()");
    stop_physic();
    set_linear_velocity(Vector2());
    set_angular_velocity(0);
    set_linear_damp(60);
    set_angular_damp(60);
}

// The impulse is built from direction_vec, not from the argument, so setDirectionVector() has to
// run first. The body is made rigid before that because a static one does not respond to an
// impulse.
void ObjectPhysic::apply_force(const Variant&, Vector2 direction, double entity) {
    print_line(get_name() + " start - apply_force");
    activate_physic();
    setDirectionVector(direction);
    velocity_vec = direction_vec * entity;
    apply_central_impulse(velocity_vec);
    print_line(get_name() + " end - apply_force");
}

// On each physics step, before the body moves: a slow body stops dead rather than creeping
// on under a vanishing friction force. A fixed-rate step of the node rather than the body's
// force-integration hook: the same point in the step, without a call by name per body.
void ObjectPhysic::_physics_process(double) {
    if (get_mode() != MODE_RIGID) return;
    const double v = get_linear_velocity().length();
    // A speed of 9.9 is zeroed, while exactly 10 carries on. The force must go too: _process
    // leaves it alone once the item is at rest, so the last braking force would push the body
    // backwards.
    if (v > 0 && v < STOP_SPEED) {
        set_linear_velocity(Vector2());
        set_applied_force(Vector2());
    }
}

// ---- per frame ---------------------------------------------------------------------------------------

// One look-up of global_var a frame: hundreds of items and projectiles take this step.
void ObjectPhysic::_process(double) {
    global_var* gv = get_global_var();
    // Skipped frames also skip the network sync below, and the force set earlier stays on the
    // body.
    if (disabled || (gv && (gv->GAME_PAUSE || gv->GAME_END)) || !is_visible()) return;
    if (!isMoving()) {
        if (onCollision_CauseDamageOnlyInMotion) onCollision_CauseDamage = false;
        // The mode is tested again inside stop_physic(), so a request queued twice does no harm.
        if (on_stop_become_static && !isStatic()) call_deferred_fn([this] { stop_physic(); });
    } else {
        if (onCollision_CauseDamageOnlyInMotion) onCollision_CauseDamage = true;
        if (on_stop_become_static && !isRigid()) call_deferred_fn([this] { activate_physic(); });
        const Vector2 v = get_linear_velocity();
        const bool brakes = velocity_friction > 0 && velocity_friction < 1 && v.length() > 0;
        // The brake's strength does not depend on speed: friction 0.3 at velocity (30, 40) gives
        // force (-180, -240), 300 in length. Friction of 0, or of 1 and above, clears the force.
        set_applied_force(brakes ? -v.normalized() * (velocity_friction * FRICTION_FORCE_SCALE) : Vector2());
    }
    if (Node* label = node_label.get(); gv && gv->DEBUG && label) {
        const int64_t now = Clock::system_time_msecs();
        if (debug_status_clock_ms_ == -1 || now - debug_status_clock_ms_ >= DEBUG_STATUS_PERIOD_MS) {
            debug_status_clock_ms_ = now;
            set_node_visible(label, true);
            if (label->has_property("text")) label->set("text", debugStatus());
        }
    }
    if (gv && gv->netGameMode) item_state_sync();
}

// A resting, enabled, collectable item with mask 1, an active shape and no owner reads
// ":Static:C:Cmask=1". Any mode other than rigid shows as static.
String ObjectPhysic::debugStatus() const {
    String s;
    if (disabled) s += ":DISABLED";
    if (collision_shape_off()) s += ":NOSHAPE";
    s += isRigid() ? ":Rigid" : ":Static";
    if (collectable) s += ":C";
    s += ":Cmask=" + std::to_string(get_collision_mask());
    if (isMoving()) s += ":V" + str(Variant(get_linear_velocity().length()));
    if (Node* owner = as_node(sprite_owner)) s += ":Owner=" + owner->get_name();
    return s;
}

// ---- state -------------------------------------------------------------------------------------------

Dictionary ObjectPhysic::get_state() {
    ItemCore::get_state();
    data_dict["speed"] = speed;
    data_dict["rotate_speed"] = rotate_speed;
    data_dict["jump"] = jump;
    return data_dict;
}

void ObjectPhysic::set_state(const Dictionary& data) {
    ItemCore::set_state(data);
    auto take = [&](const char* key, double& field) {
        // A missing or non-numeric value leaves the field unchanged.
        if (data.has(key) && data[key].is_num()) field = data[key].to_float();
    };
    take("speed", speed);
    take("rotate_speed", rotate_speed);
    take("jump", jump);
    // Rebuilds data_dict through the virtual call, so the hash stored next describes the state
    // just applied, including what a derived class adds.
    get_state();
    data_dict_lastHash = int64_t(data_dict.hash());
}

// ---- contacts ----------------------------------------------------------------------------------------

void ObjectPhysic::after_contact_options(bool log_speed) {
    // Each option at the end of the frame, in this order; dropped if the item is gone by then.
    auto speed_text = [this] { return str(Variant(get_linear_velocity().length())); };
    if (onCollision_DisableCollisions) call_deferred_fn([this] { stop_collision(); });
    if (onCollision_Stop) call_deferred_fn([this] { stop(); });
    // Mode and speed are read when the deferred call runs, not at contact. If onCollision_Stop is
    // also set, stop() has already made the body static and this returns early.
    if (onCollision_become_static) call_deferred_fn([this, log_speed, speed_text] {
        if (isStatic()) return;
        if (log_speed) print_line(get_name() + " becomes static at speed " + speed_text());
        stop_physic();
    });
    // Being last, this wins over the options above: an item stopped by the same contact ends up
    // rigid, with its collision activated again.
    if (onCollision_become_rigid) call_deferred_fn([this, log_speed, speed_text] {
        if (isRigid()) return;
        if (log_speed) print_line(get_name() + " becomes rigid at speed " + speed_text());
        activate_physic();
    });
}

void ObjectPhysic::_on_ObjectPhysic_body_entered(Node* body) { item_body_entered(body); }

void ObjectPhysic::_on_area_entered(Node* area) { item_area_entered(area, "ObjectPhysic:"); }
