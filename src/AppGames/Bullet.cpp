// The projectile: launch (masks, muzzle, aim, impulse), the strike from above, time-out,
// and its contact handler with the smog and explosion effects.
#include "src/AppGames/Bullet.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/canvas/CPUParticles2D.h"
#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "src/AppGames/MapGeometry.h"
#include "src/AppGames/Sprite_support.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;

MX_REGISTER_CLASS(Bullet)

void Bullet::_bind(ClassBinder<Bullet>& b) {
    b.property("timeTriggerMs_FreeMem", &Bullet::timeTriggerMs_FreeMem);
    b.property("attackedUnit", &Bullet::attackedUnit);
    b.property("clock_lastAction_ms", &Bullet::clock_lastAction_ms);
    b.property("fkTargetPos", &Bullet::fkTargetPos);
// Takes the bound name and the member pointer from one token, so the two cannot drift apart when a
// method is renamed.
#define M(n) b.method(#n, &Bullet::n)
    M(fire); M(fireDirection); M(fireTopDown); M(setTargetPos);
    M(_updateAnimatedBulletFired); M(_updateAnimatedBulletDamageEffect);
#undef M
    // Bound by hand because the handler takes a Node* while the arguments arrive as an array of
    // Variants; a call without arguments is ignored.
    b.method_v("_on_Bullet_body_entered", [](Bullet& o, const Array& a) {
        if (!a.empty()) o._on_Bullet_body_entered(as_node(a[0]));
        return Variant();
    });
    b.ready(&Bullet::_ready);
    b.process(&Bullet::_process);
}

namespace {

int64_t now_ms() { return Clock::system_time_msecs(); }

// Null and nodes that are not a Node2D give the zero vector.
Vector2 node_position(const Node* n) {
    auto* n2 = dynamic_cast<const Node2D*>(n);
    return n2 ? n2->get_position() : Vector2();
}

// Emitters are particle nodes or anything with the same properties.
void start_emitter(Node* e, bool one_shot, bool restart) {
    if (!e) return;
    // The flag is only ever switched on: passing false leaves the emitter's own setting as it is.
    if (one_shot && e->has_property("one_shot")) e->set("one_shot", true);
    set_node_visible(e, true);
    if (auto* p = dynamic_cast<CPUParticles2D*>(e)) {
        p->set_emitting(true);
        // Makes an emitter that has already run begin again from its first particle. Nodes that
        // merely share the properties are switched on without a restart.
        if (restart) p->restart();
    } else if (e->has_property("emitting")) {
        e->set("emitting", true);
    }
}

}  // namespace

Bullet::Bullet() { type = "Bullet"; }

void Bullet::_ready() {
    // Looked up once and may be null in a scene without that emitter; the contact handler tests it
    // before use.
    node_explosionEmitter_ = get_node("Emitters/ExplosionEmitter");
    data_dict["type"] = type;
    get_state();
}

// ---- muzzle and aim ----------------------------------------------------------------------------------

Vector2 Bullet::muzzleOffset(Node* owner, bool* marker) {
    // The marker flag tells a real offset of zero from a missing marker node. It is cleared first,
    // so each early return reports "none".
    if (marker) *marker = false;
    if (!owner) return Vector2();
    Node* ref = owner->get_node("PosReference");
    const String dir = owner->has_method("getDirectionStr") ? owner->call("getDirectionStr").to_string() : String();
    // One marker exists per facing: direction "N" looks for "PosReference/ShootFire_N".
    Node* at = ref && !dir.empty() ? ref->get_node("ShootFire_" + dir) : nullptr;
    if (!at) return Vector2();
    if (marker) *marker = true;
    // Relative to the owner: a reference at (0, -10) and a marker at (5, -2) give (5, -12), which
    // puts the muzzle of an owner at (100, 100) at (105, 88).
    return node_position(ref) + node_position(at);
}

// Prefers the marker for the owner's facing, then the owner's forward projection, then its bare
// position.
Vector2 Bullet::muzzlePosition(Node* owner) {
    bool marker = false;
    const Vector2 offset = muzzleOffset(owner, &marker);
    if (marker) return node_position(owner) + offset;
    if (owner && owner->has_method("getMovementFwdProjection")) return owner->call("getMovementFwdProjection").to_vector2();
    return node_position(owner);
}

// Aims from where the projectile stands now, so the position has to be set before. A nil target is
// stored but leaves direction and velocity as they were.
void Bullet::setTargetPos(const Variant& detPos) {
    fkTargetPos = detPos;
    if (detPos.is_nil()) return;
    velocity_vec = detPos.to_vector2() - get_position();
    setDirectionVector(velocity_vec);
}

// ---- launch ------------------------------------------------------------------------------------------

void Bullet::fire(Node* owner, Node* attackedUnitParam, const Variant& destPosition) {
    sprite_owner = Variant(owner);
    ownerPlayer = prop(owner, "ownerPlayer");
    attackedUnit = Variant(attackedUnitParam);
    // Damage set on the projectile itself takes precedence; only a value of 0 is filled from the
    // owner's attack points.
    if (damagePoints == 0) damagePoints = prop(owner, "attackPoints").to_int();
    // Isolates one target: it is put on a layer of its own and the projectile's mask looks for
    // that layer, so other units in the path do not stop it. The contact handler takes the target
    // off the layer again.
    if (collide_single_unit_only && attackedUnitParam) {
        collide_background = false;
        set_collision_mask_bit(COLLISION_LEVEL_WORLD, false);
        set_collision_mask_bit(COLLISION_LEVEL_BULLET_UNIT, true);
        if (auto* target = dynamic_cast<CollisionObject2D*>(attackedUnitParam))
            target->set_collision_layer_bit(COLLISION_LEVEL_BULLET_UNIT, true);
    }
    // Must precede setTargetPos, which measures the direction from the current position.
    set_position(muzzlePosition(owner));
    setTargetPos(destPosition);
    fireDirection(owner, direction_vec);
}

// Player bits are added to the scene's own mask; only the world bit is ever cleared.
void Bullet::launch_masks(Node* owner_player) {
    global_var* gv = get_global_var();
    Node* session = gv ? gv->gameSession.get() : nullptr;
    const Array players = session ? prop(session, "players").to_array() : Array();
    auto player_bit = [this](Node* p) {
        const Variant idx = prop(p, "node_index");
        // Player 0 uses bit 1, leaving bit 0 out of reach of player numbers. Indexes above 30 are
        // refused, as bit 31 is the last of a 32-bit mask.
        if (idx.is_num() && idx.to_int() >= 0 && idx.to_int() < 31) set_collision_mask_bit(int(idx.to_int()) + 1, true);
    };
    // Enemy-only fire asks the owner about every player in the session and ignores the world.
    // Otherwise all players can be hit, the owner's included, unless fire() has narrowed the shot
    // to one unit.
    if (collide_enemy_only) {
        collide_background = false;
        set_collision_mask_bit(COLLISION_LEVEL_WORLD, false);
        if (session && owner_player && owner_player->has_method("isEnemyOf"))
            for (const Variant& v : players)
                if (Node* p = as_node(v); p && owner_player->call("isEnemyOf", Variant(p)).to_bool()) player_bit(p);
    } else if (!collide_single_unit_only && session && owner_player) {
        for (const Variant& v : players)
            if (Node* p = as_node(v)) player_bit(p);
    }
    set_collision_mask_bit(COLLISION_LEVEL_WORLD, collide_background);
}

// Launches along a given direction and can be called without fire(). The muzzle is worked out
// first, but the position is set only after the projectile has its parent, and the rotation after
// the direction, which it is computed from.
void Bullet::fireDirection(Node* owner, Vector2 direction) {
    // On no layer, so other bodies cannot find the projectile; contacts come from its own mask
    // alone.
    set_collision_layer(0);
    sprite_owner = Variant(owner);
    ownerPlayer = prop(owner, "ownerPlayer");
    launch_masks(as_node(ownerPlayer));
    const Vector2 muzzle = muzzlePosition(owner);
    global_var* gv = get_global_var();
    Node* container = gv ? gv->bulletsNodeContainer.get() : nullptr;
    // Falls back from the shared bullet container to the present parent, then to the owner's
    // parent. With none of them the projectile stays outside the tree.
    if (!container) container = get_parent() ? get_parent() : (owner ? owner->get_parent() : nullptr);
    if (container && get_parent() != container) {
        // A node can have only one parent, so it leaves the old one before joining the container.
        if (Node* p = get_parent()) p->remove_child(this);
        container->add_child(this);
    }
    set_position(muzzle);
    setDirectionVector(direction);
    set_rotation_degrees(map_geometry::degree(direction_vec));
    velocity_vec = direction_vec * speed;
    set_linear_velocity(velocity_vec);
    activate_physic();
    onCollision_CauseDamage = true;
    // Adds to the velocity just set: a projectile of mass 1 leaves at twice `speed`.
    apply_central_impulse(velocity_vec);
    // Starts the time-out that _process checks.
    clock_lastAction_ms = now_ms();
    if (onCreation_FireEmitter) start_fire_emitter(owner);
}

void Bullet::start_fire_emitter(Node* owner) {
    Node* e = owner ? owner->get_node("Emitters/FireEmitter") : nullptr;
    if (!e) return;
    if (auto* e2 = dynamic_cast<Node2D*>(e)) {
        // The flash belongs to the owner, so it is placed by the offset and not by the absolute
        // muzzle position, and turned to the owner's facing. Without a marker it sits at the
        // owner's origin.
        e2->set_position(muzzleOffset(owner));
        e2->set_rotation_degrees(map_geometry::degree(prop(owner, "direction_vec").to_vector2()));
    }
    start_emitter(e, false, false);
}

// Strikes in place with no flight: no velocity and no masks are set, and the "Main" animation
// carries the effect. With no shooting sprite recorded, the contact handler has no shooter to
// exclude.
void Bullet::fireTopDown(Node* ownerPlayerParam, Node* attackedUnitParam, const Variant& destPosition) {
    sprite_owner = Variant();
    ownerPlayer = Variant(ownerPlayerParam);
    attackedUnit = Variant(attackedUnitParam);
    if (!get_parent()) {
        global_var* gv = get_global_var();
        if (Node* container = gv ? gv->bulletsNodeContainer.get() : nullptr) container->add_child(this);
    }
    // The given position wins over the target's; with neither the projectile stays where it is.
    if (!destPosition.is_nil()) set_position(destPosition.to_vector2());
    else if (attackedUnitParam) set_position(node_position(attackedUnitParam));
    onCollision_CauseDamage = true;
    clock_lastAction_ms = now_ms();
    if (auto* ap = dynamic_cast<AnimationPlayer*>(node_animationPlayer.get()); ap && ap->has_animation("Main")) {
        if (!ap->get_assigned_animation().empty()) ap->seek(0, true);  // a second strike starts over
        ap->play("Main");
    }
}

void Bullet::_updateAnimatedBulletFired() { print_line(get_name() + "_updateAnimatedBulletFired()"); }

// Switches the collision shape on, so a strike whose scene starts with the shape disabled can
// touch units only from this moment.
void Bullet::_updateAnimatedBulletDamageEffect() {
    print_line(get_name() + "_updateAnimatedBulletDamageEffect()");
    if (auto* s = dynamic_cast<CollisionShape2D*>(collision_shape())) s->set_disabled(false);
}

// ---- per frame, network and disposal -----------------------------------------------------------------

void Bullet::_process(double) {
    global_var* gv = get_global_var();
    if (disabled || (gv && (gv->GAME_PAUSE || gv->GAME_END)) || !is_visible()) return;
    // A value of -1 in either field turns the time-out off. With a trigger of 3000, a launch at
    // 10000 is freed in the first active frame from 13000 on. The clock is system time, so time
    // spent in a pause counts.
    if (clock_lastAction_ms != -1 && timeTriggerMs_FreeMem != -1 && now_ms() - clock_lastAction_ms >= timeTriggerMs_FreeMem)
        mem_free();
    if (gv && gv->netGameMode) item_state_sync();
}

// True on one kind of peer per projectile: where its owner is the signed-in player, or on the
// server when the owner is a computer player. False outside network games.
bool Bullet::isNetworkHandledByMe() const {
    global_var* gv = get_global_var();
    if (!gv || !gv->netGameMode || !gv->networkMultiplayer) return false;
    Node* owner = as_node(ownerPlayer);
    if (!owner) return false;
    AuthenticatedUser* user = gv->authenticatedUser;
    if (user && !user->userGamePlayerName.is_nil() && owner->get_name() == user->userGamePlayerName.to_string())
        return true;
    Node* net = gv->networkMultiplayer.get();
    return prop(owner, "cpu").to_bool() && net->has_method("isServer") && net->call("isServer").to_bool();
}

// The sprite disappears at once, but collision is stopped in a deferred call, because this may run
// inside a physics callback, where changing collision state is not allowed.
Task Bullet::mem_free() {
    set_node_visible(node_animatedSprite.get(), false);
    call_deferred_fn([this] { stop_collision(); });
    return ItemCore::mem_free();
}

// ---- contact -----------------------------------------------------------------------------------------

bool Bullet::animation_playing() const {
    auto* ap = dynamic_cast<AnimationPlayer*>(node_animationPlayer.get());
    return ap && ap->is_playing();
}

// Handles one contact: filters it, lets the body take the hit, plays the effects and frees the
// projectile. It can pause twice, for the animation and for the explosion.
Task Bullet::_on_Bullet_body_entered(Node* body) {
    if (!body || disabled) co_return;
    Node* shooter = as_node(sprite_owner);
    // A projectile starts inside or next to its shooter, so touching the shooter or its DamageArea
    // is no hit.
    if (shooter && (body == shooter || body == shooter->get_node("DamageArea"))) co_return;
    // While an animation plays the hit is held back until it ends, which is how a strike from
    // fireTopDown deals its damage at the end of "Main".
    if (animation_playing()) {
        // The wait resumes only while the projectile lives (the engine drops it otherwise);
        // the body may be gone by then.
        WeakRef<Node> body_ref = body;
        co_await wait_signal(node_animationPlayer.get(), "animation_finished");
        body = body_ref.get();
        if (!body) co_return;
    }
    // A hit on a DamageArea counts for the unit that carries it. This comes before the
    // single-target test, which compares with the unit itself.
    if (body->get_name() == "DamageArea" && body->get_parent()) body = body->get_parent();
    if (collide_single_unit_only && body != as_node(attackedUnit)) co_return;
    global_var* gv = get_global_var();
    if (gv && !onCollision_fkSoundDamage.is_nil()) gv->playSoundFast(onCollision_fkSoundDamage);
    if (body->has_method("handleCollision")) {
        // The hit can destroy the body, so it is reached through a weak reference afterwards.
        WeakRef<Node> hit = body;
        body->call("handleCollision", Variant(this), get_position());
        if (auto* c = dynamic_cast<CollisionObject2D*>(hit.get())) c->set_collision_layer_bit(COLLISION_LEVEL_BULLET_UNIT, false);
    }
    after_contact_options(true);
    const bool free_now = onCollision_FreeMem && !onCollision_FreeMemAfterDamage;
    // Hides the projectile at once, while its node has to live on until the explosion it carries
    // has finished.
    if (free_now) set_node_visible(node_animatedSprite.get(), false);
    // Smog rises from the body that was hit, not from the projectile, and needs both the global
    // effects setting and an emitter on that body.
    if (gv && gv->GRFX_USE_EFFECTS && onCollision_Smog && body->get_node("Emitters/SmogEmitter"))
        start_emitter(body->get_node("Emitters/SmogEmitter"), true, false);
    if (onCollision_Explosion && node_explosionEmitter_) {
        Node* e = node_explosionEmitter_.get();
        start_emitter(e, true, true);
        const double lifetime = e->has_property("lifetime") ? e->get("lifetime").to_real() : 0;
        // The emitter is part of the projectile, so freeing it earlier would cut the explosion
        // off: with a lifetime of 0.8 the projectile goes 0.8 seconds after the hit.
        if (lifetime > 0) co_await wait_seconds(lifetime);
    }
    // Tests the two flags afresh, as they may have changed during the wait. With
    // onCollision_FreeMemAfterDamage set, the projectile is not freed here.
    if (onCollision_FreeMem && !onCollision_FreeMemAfterDamage) {
        die();
        mem_free();
    }
}
