// The physics item: push, friction, body modes, its per-frame step and its contact handler.
#include "src/AppGames/ObjectPhysic.h"

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;

MX_REGISTER_CLASS(ObjectPhysic)

void ObjectPhysic::_bind(ClassBinder<ObjectPhysic>& b) {
#define P(n) b.property(#n, &ObjectPhysic::n)
    P(disabled); P(collectable); P(collectableByOwner); P(damagePoints); P(lifePoints); P(gamePoints);
    P(attackAddedPoints); P(defendAddedPoints); P(onCollision_CauseDamage); P(onCollision_CauseDamageOnlyInMotion);
    P(onCollision_FreeMemAfterDamage); P(onCollision_Explosion); P(onCollision_fkSoundDamage); P(velocity_vec);
    P(direction_vec); P(type); P(ownerPlayer); P(sprite_owner); P(isAlive);
    P(onCollision_FreeMem); P(onCollision_Stop); P(onCollision_DisableCollisions); P(onCollision_become_static);
    P(onCollision_become_rigid); P(on_stop_become_static); P(velocity_friction); P(speed); P(rotate_speed); P(jump);
    P(gravity_disabled); P(onCreation_fkSoundFire); P(collide_background); P(collide_enemy_only);
    P(onCreation_FireEmitter); P(onCollision_Smog); P(collide_single_unit_only);
#undef P
#define M(n) b.method(#n, &ObjectPhysic::n)
    M(getName); M(getType); M(isMoving); M(setDirectionVector); M(apply_force); M(activate_physic); M(stop_physic);
    M(activate_collision); M(stop_collision); M(stop); M(_integrate_forces); M(_on_area_entered); M(die);
    M(mem_free);
#undef M
    b.method_v("_on_ObjectPhysic_body_entered", [](ObjectPhysic& o, const Array& a) {
        if (!a.empty()) o._on_ObjectPhysic_body_entered(as_node(a[0]));
        return Variant();
    });
    b.ready(&ObjectPhysic::_ready);
    b.process(&ObjectPhysic::_process);
}

void ObjectPhysic::_ready() {
    node_label = get_node("Label");
    node_collisionShape = get_node("CollisionShape2D");
    node_animatedSprite = get_node("AnimatedSpriteSheet");
    if (gravity_disabled) set_gravity_scale(0);
    if (global_var* gv = get_global_var(); gv && !onCreation_fkSoundFire.is_nil()) gv->playSoundFast(onCreation_fkSoundFire);
}

void ObjectPhysic::setDirectionVector(Vector2 vec) {
    if (vec != Vector2()) direction_vec = vec.normalized();
}

// ---- modes, collision and push -------------------------------------------------------------------

void ObjectPhysic::activate_physic() {
    if (!isRigid()) set_mode(MODE_RIGID);
    activate_collision();
}

void ObjectPhysic::stop_physic() {
    if (!isStatic()) set_mode(MODE_STATIC);
}

bool ObjectPhysic::collision_shape_off() const {
    auto* s = dynamic_cast<CollisionShape2D*>(node_collisionShape.get());
    return s && s->is_disabled();
}

void ObjectPhysic::activate_collision() {
    if (auto* s = dynamic_cast<CollisionShape2D*>(node_collisionShape.get()); s && s->is_disabled()) s->set_disabled(false);
    disabled = false;
}

void ObjectPhysic::stop_collision() {
    if (auto* s = dynamic_cast<CollisionShape2D*>(node_collisionShape.get()); s && !s->is_disabled()) s->set_disabled(true);
    disabled = true;
}

void ObjectPhysic::stop() {
    print_line(get_name() + " stop()");
    stop_physic();
    set_linear_velocity(Vector2());
    set_angular_velocity(0);
    set_linear_damp(60);
    set_angular_damp(60);
}

void ObjectPhysic::apply_force(const Variant&, Vector2 direction, double entity) {
    print_line(get_name() + " start - apply_force");
    activate_physic();
    setDirectionVector(direction);
    velocity_vec = direction_vec * entity;
    apply_central_impulse(velocity_vec);
    print_line(get_name() + " end - apply_force");
}

// A slow body stops dead rather than creeping on under a vanishing friction force.
void ObjectPhysic::_integrate_forces(const Variant& state) {
    auto* s = dynamic_cast<Physics2DDirectBodyState*>(state.to_object());
    if (!s) return;
    const double v = s->get_linear_velocity().length();
    if (v > 0 && v < STOP_SPEED) {
        s->set_linear_velocity(Vector2());
        s->set_applied_force(Vector2());
    }
}

// ---- per frame ---------------------------------------------------------------------------------------

void ObjectPhysic::_process(double) {
    global_var* gv = get_global_var();
    if (disabled || (gv && (gv->GAME_PAUSE || gv->GAME_END)) || !is_visible()) return;
    if (!isMoving()) {
        if (onCollision_CauseDamageOnlyInMotion) onCollision_CauseDamage = false;
        if (on_stop_become_static && !isStatic()) call_deferred_fn([this] { stop_physic(); });
    } else {
        if (onCollision_CauseDamageOnlyInMotion) onCollision_CauseDamage = true;
        if (on_stop_become_static && !isRigid()) call_deferred_fn([this] { activate_physic(); });
        const Vector2 v = get_linear_velocity();
        const bool brakes = velocity_friction > 0 && velocity_friction < 1 && v.length() > 0;
        set_applied_force(brakes ? -v.normalized() * (velocity_friction * FRICTION_FORCE_SCALE) : Vector2());
    }
    const int64_t now = Clock::system_time_msecs();
    if (debug_status_clock_ms_ == -1 || now - debug_status_clock_ms_ >= DEBUG_STATUS_PERIOD_MS) {
        debug_status_clock_ms_ = now;
        if (gv && gv->DEBUG && node_label) {
            set_node_visible(node_label.get(), true);
            if (node_label->has_property("text")) node_label->set("text", debugStatus());
        }
    }
}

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

// ---- death and disposal ------------------------------------------------------------------------------

void ObjectPhysic::die() {
    isAlive = false;
    if (type == "Bullet") return;
    global_var* gv = get_global_var();
    if (Node* s = gv ? gv->gameSession.get() : nullptr; s && s->has_method("spriteDeadListenersInform"))
        s->call("spriteDeadListenersInform", Variant(this));
}

void ObjectPhysic::mem_free() {
    disabled = true;
    hide();
    if (!disposing_) {
        disposing_ = true;
        dispose();
    }
}

Task ObjectPhysic::dispose() {
    co_await wait_seconds(global_var::GARBAGECOLLECTOR_TIMEOUT_SEC);
    if (Node* p = get_parent()) p->remove_child(this);
    print_line("Object " + get_name() + " freed");
    queue_free();
}

// ---- contacts ----------------------------------------------------------------------------------------

void ObjectPhysic::after_contact_options(bool log_speed) {
    // Each option at the end of the frame, in this order; the body may be gone by then.
    auto speed_text = [this] { return str(Variant(get_linear_velocity().length())); };
    if (onCollision_DisableCollisions) call_deferred_fn([this] { stop_collision(); });
    if (onCollision_Stop) call_deferred_fn([this] { stop(); });
    if (onCollision_become_static) call_deferred_fn([this, log_speed, speed_text] {
        if (isStatic()) return;
        if (log_speed) print_line(get_name() + " becomes static at speed " + speed_text());
        stop_physic();
    });
    if (onCollision_become_rigid) call_deferred_fn([this, log_speed, speed_text] {
        if (isRigid()) return;
        if (log_speed) print_line(get_name() + " becomes rigid at speed " + speed_text());
        activate_physic();
    });
}

Task ObjectPhysic::_on_ObjectPhysic_body_entered(Node* body) {
    if (disabled || !body) co_return;
    if (body->get_name() == "DamageArea" && body->get_parent()) body = body->get_parent();
    if (!body->has_method("handleCollision")) co_return;
    global_var* gv = get_global_var();
    if (gv && !onCollision_fkSoundDamage.is_nil()) gv->playSoundFast(onCollision_fkSoundDamage);
    body->call("handleCollision", Variant(this), get_position());
    after_contact_options(false);
    if (onCollision_FreeMem) {
        die();
        mem_free();
    }
}

void ObjectPhysic::_on_area_entered(Node* area) {
    if (disabled || !area) return;
    if (area->get_name() == "DamageArea" && area->get_parent()) area = area->get_parent();
    print_line("ObjectPhysic:" + get_name() + " collided with " + area->get_name());
}
