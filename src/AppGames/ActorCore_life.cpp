// The actor core's lifecycle and small commands: the children every scene may have, the ready
// steps, the per-frame step, busy and freeze, the plan, showing and collisions, the bullet
// type, the owner and the relations, the labels and the debug trace; over the body's map
// (`ActorBody`, made here for the three bodies) the owner join when ready (join_owner).
#include "src/AppGames/Sprite_rules.h"

#include "src/AppGames/3D/Map3D.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "src/AppGames/ActorBody.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpritePhysic.h"

// Prepares an actor when its scene is ready, steps it each frame, and holds its small commands.
// ready_common builds data_dict and the default values, then applies visibility, home position,
// label and owner. frame refreshes data_dict and starts a network sync only when its hash has
// changed. The disabled flag is shared: freezing and switching collision off both set it, and
// frame does nothing more for the actor while it holds. The ActorCore methods near the end mostly
// forward to SpriteRules, which calls back through the actor.
void SpriteRules::find_common_children(ActorCore& a) {
    a.node_animatedSprite2 = a.node()->get_node("AnimatedSpriteSheet2");
    a.node_animationPlayer = a.node()->get_node("AnimationPlayer");
    a.node_animationPlayer2 = a.node()->get_node("AnimationPlayer2");
    a.node_damageArea = a.node()->get_node("DamageArea");
    a.node_label = a.node()->get_node("Label");
    a.node_labelSpeak = a.node()->get_node("LabelSpeak");
    a.node_labelDamage = a.node()->get_node("LabelDamage");
    // The tween hangs under the damage label, so without the label there is nothing to look up.
    a.node_labelDamage_tween = a.node_labelDamage ? a.node_labelDamage->get_node("Tween") : nullptr;
    a.node_bloodEmitter = a.node()->get_node("Emitters/BloodEmitter");
    a.node_smogEmitter = a.node()->get_node("Emitters/SmogEmitter");
    a.node_smokeWalking = a.node()->get_node("Emitters/SmokeWalking");
    a.node_progressBar = a.node()->get_node("Bar");
    a.node_vehiclePassengerNode = a.node()->get_node("VehiclePassengers");
    a.node_flag = a.node()->get_node("Flag");
    a.node_selectionCursor = a.node()->get_node("SelectionAnimatedSprite");
    a.node_image = a.node()->get_node("Sprite");
}

void SpriteRules::ready_links(ActorCore& a) {
    global_var* gv = get_global_var();
    a.map = gv ? mx::Variant(gv->map.get()) : mx::Variant();
    a.gameSession = gv ? mx::Variant(gv->gameSession.get()) : mx::Variant();
}

void SpriteRules::ready_state(ActorCore& a) {
    // Starts from an empty dictionary, so it must run before get_state and never after it, or the
    // state gathered there would be lost.
    a.data_dict = mx::Dictionary();
    a.data_dict["filename"] = a.node()->get_filename();
    a.data_dict["name"] = a.node()->get_name();
    a.data_dict["type"] = a.type;
    a.data_dict["parent"] = a.node()->get_parent() ? mx::String(a.node()->get_parent()->get_path()) : mx::String();
    a.data_dict["attackPoints"] = 0;
    a.data_dict["defendPoints"] = 0;
    a.data_dict["attack2Points"] = 0;
    a.data_dict["ownerPlayerName"] = mx::Variant();  // null without an owner, held from the start
    // Remembers the starting values, so it has to run before anything in play changes them.
    a.lifePointsDefault = a.lifePoints;
    a.speedDefault = a.speed;
    a.attackPointsDefault = a.attackPoints;
    a.defendPointsDefault = a.defendPoints;
    a.attack2PointsDefault = a.attack2Points;
}

// Finds the owner by name among the players, but only when none is set yet; an unknown name leaves
// the actor without one.
void SpriteRules::ready_owner(ActorCore& a) {
    global_var* gv = get_global_var();
    if (!a.getOwnerPlayer() && !a.ownerPlayerName.empty() && gv && gv->playersNodeContainer)
        if (mx::Node* p = gv->playersNodeContainer->get_node(a.ownerPlayerName)) a.setPlayerOwner(p);
}

void SpriteRules::ready_common(ActorCore& a) {
    ready_state(a);
    a.get_state();
    // Setting the visibility to what it already is looks idle, but it brings the collision shape
    // into line with it.
    a.setVisible(a.body_visible());
    a.fkHomePos = a.position_value();
    a.setLabel(a.spriteLabelName);
    ready_owner(a);
}

// Registering twice leaves one entry. The array is not written back, so this too relies on
// to_array sharing the session's list.
void SpriteRules::listen_to_deaths(ActorCore& a) {
    if (mx::Node* s = a.session_node()) {
        mx::Array listeners = s->get("spriteDeadListeners").to_array();
        if (!listeners.has(mx::Variant(a.node()))) listeners.push_back(mx::Variant(a.node()));
    }
}

void SpriteRules::frame(ActorCore& a, double delta) {
    global_var* gv = get_global_var();
    // A hidden actor is skipped as well, so a freeze that runs out while it is hidden ends only at
    // its first visible frame.
    if ((gv && (gv->GAME_PAUSE || gv->GAME_END)) || !a.body_visible()) return;
    const int64_t now = mx::Clock::system_time_msecs();
    // -1 means no freeze is running, so an actor disabled by stop_collision is not woken here.
    // Frozen at 10000 for 500 ms, it wakes at the first frame at or after 10500.
    if (a.freeze_time_limit_ms != -1 && a.disabled && now >= a.freeze_time_limit_ms) {
        a.freeze_time_limit_ms = -1;
        a.disabled = false;
    }
    if (a.disabled) return;
    a.resolve_pending_refs(true);
    if (a.clock_bornTime_ms == -1) a.clock_bornTime_ms = now;
    a.giveLife(delta);
    a.get_state();
    // get_state must come before the hash, or changes would be noticed a frame late.
    const int64_t h = int64_t(a.data_dict.hash());
    if (h == a.data_dict_lastHash) return;
    // Stored before the network test, so an actor handled elsewhere records the change without
    // sending it, and will not send it later either.
    a.data_dict_lastHash = h;
    if (a.isNetworkHandledByMe()) a.execNetworkSync();
}

// A hidden actor must not be bumped into, so the shape follows the visibility. Unlike
// set_collision, this leaves disabled alone.
void SpriteRules::set_visible_with_shape(ActorCore& a, bool value) {
    a.set_body_visible(value);
    set_shape_disabled(a.node_collisionShape.get(), !value);
}

// Also stops or resumes the whole frame step through disabled. Switching collision on during a
// freeze therefore ends the freeze early.
void SpriteRules::set_collision(ActorCore& a, bool on) {
    a.disabled = !on;
    set_shape_disabled(a.node_collisionShape.get(), !on);
}

// Having a projectile template is what makes an actor fire; nil turns it back to melee alone.
void SpriteRules::set_bullet_type(ActorCore& a, const mx::Variant& scene) {
    a.bulletTypeSceneObj = scene;
    a.isFiringSprite = !scene.is_nil();
}

mx::String SpriteRules::manifest(const ActorCore& a) {
    return a.node()->get_name() + "\nlifePoints=" + std::to_string(a.lifePoints) +
           "\nattackPoints=" + std::to_string(a.attackPoints) + "\ndefendPoints=" + std::to_string(a.defendPoints) + "\n";
}

// Clears the list of waypoints and its path name, but not the single target position;
// free_from_busy clears both.
void SpriteRules::reset_plan(ActorCore& a) {
    global_var* gv = get_global_var();
    if (gv && gv->DEBUG && gv->debugMoveMode) a.printDebug("resetPlan()");
    a.fkTargetListPos = mx::Variant();
    a.fkTargetListPathName = "";
}

// A new freeze replaces the running one instead of adding to it: 500 ms set at 1000 and again at
// 1200 ends at 1700.
void SpriteRules::freeze_for(ActorCore& a, int64_t ms) {
    a.disabled = true;
    a.freeze_time_limit_ms = mx::Clock::system_time_msecs() + ms;
}

// Drops movement, plan, attack and following together. The action becomes nil, not idle, and the
// animation is updated last so that it sees the cleared state.
void SpriteRules::free_from_busy(ActorCore& a) {
    a.setTargetPos(mx::Variant());
    a.resetPlan();
    a.fkSpriteToAttack = mx::Variant();
    a.fkSpriteToFollow = mx::Variant();
    a.actionInProgress = mx::Variant();
    if (a.node_animatedSprite) a._updateAnimatedSprite();
}

void SpriteRules::set_player_owner(ActorCore& a, mx::Node* player) {
    a.ownerPlayer = player ? mx::Variant(player) : mx::Variant();
    // Losing the owner leaves the flag with its last texture.
    if (!player) return;
    mx::Node* flag = a.node_flag.get();
    if (!flag) return;
    // The first child of the player that has a texture property supplies the flag; later ones are
    // ignored.
    for (int i = 0; i < player->get_child_count(); ++i) {
        mx::Node* c = player->get_child(i);
        if (c->has_property("texture")) {
            flag->set("texture", c->get("texture"));
            break;
        }
    }
}

// An actor without an owner counts as run by the computer. The owner's getCpu method is preferred
// over its cpu property.
bool SpriteRules::get_cpu(const ActorCore& a) {
    mx::Node* owner = a.getOwnerPlayer();
    if (!owner) return true;
    return owner->has_method("getCpu") ? owner->call("getCpu").to_bool() : owner->get("cpu").to_bool();
}

// Asks the owner about the other actor's owner, not about the actor itself. Without an owner,
// another actor or the method the answer is false, so an ownerless actor is neither ally nor enemy
// of anyone.
bool SpriteRules::relation(const ActorCore& a, const char* method, mx::Node* other) {
    mx::Node* owner = a.getOwnerPlayer();
    if (!owner || !other || !owner->has_method(method)) return false;
    return owner->call(method, mx::Variant(sprite_shared::owner_of(other))).to_bool();
}

void SpriteRules::set_label(ActorCore& a, const mx::Variant& text) {
    a.spriteLabelName = text.is_nil() ? mx::String() : text.to_string();
    mx::Node* l = a.node_label.get();
    if (!l) return;
    set_node_visible(l, a.enableLabelName);
    // An empty label falls back to the node's name, but only when there is a label node; otherwise
    // the early return leaves it empty.
    if (a.spriteLabelName.empty()) a.spriteLabelName = a.node()->get_name();
    l->set("text", a.spriteLabelName);
}

// Nil hides the balloon, while an empty text shows it empty. With balloons disabled, one still
// showing is hidden.
void SpriteRules::speak(ActorCore& a, const mx::Variant& text) {
    mx::Node* b = a.node_labelSpeak.get();
    if (!a.enableSpeakBaloon) {
        if (b) set_node_visible(b, false);
        return;
    }
    if (!b) return;
    b->set("text", text.is_nil() ? mx::String() : text.to_string());
    set_node_visible(b, !text.is_nil());
}

void SpriteRules::print_debug(ActorCore& a, const mx::String& text) {
    global_var* gv = get_global_var();
    if (gv && gv->DEBUG) mx::print_line(a.node()->get_name() + ":" + text);
    // The trace is kept even when DEBUG is off. Past DEBUG_TRACE_MAX entries, the oldest are
    // removed from the front.
    a.debugTrace.push_back(text);
    while (a.debugTrace.size() > ActorCore::DEBUG_TRACE_MAX) a.debugTrace.remove(0);
}

// ---- the operations ----------------------------------------------------------------------------

void ActorCore::_speak(const mx::Variant& text) { SpriteRules::speak(*this, text); }
void ActorCore::activate_collision() { SpriteRules::set_collision(*this, true); }
void ActorCore::stop_collision() { SpriteRules::set_collision(*this, false); }
void ActorCore::freeFromBusyStatus() { SpriteRules::free_from_busy(*this); }
void ActorCore::freezeForMs(int64_t ms) { SpriteRules::freeze_for(*this, ms); }
int64_t ActorCore::getAgeMs() const { return mx::Clock::system_time_msecs() - clock_bornTime_ms; }
bool ActorCore::getCpu() const { return SpriteRules::get_cpu(*this); }
mx::Node* ActorCore::getOwnerPlayer() const { return sprite_support::as_node(ownerPlayer); }
bool ActorCore::isAlliedOf(mx::Node* other) const { return SpriteRules::relation(*this, "isAlliedOf", other); }
bool ActorCore::isEnemyOf(mx::Node* other) const { return SpriteRules::relation(*this, "isEnemyOf", other); }
// Goes by the node, not the variant, so a target that no longer exists does not keep the actor
// busy.
bool ActorCore::isBusyBecauseAttacking() const { return sprite_support::as_node(fkSpriteToAttack) != nullptr; }
bool ActorCore::isBusy() const { return isBusyBecauseMoving() || isBusyBecauseAttacking(); }
bool ActorCore::isBusyBecauseMoving() const { return !fkTargetPos.is_nil() || !fkTargetListPos.is_nil(); }
// Only an animation that ends by itself holds the actor back; a looping one would block it for
// good.
bool ActorCore::isBusyForOneTimeAnimation() const { return !anim_is_looping && anim_player_playing(); }
void ActorCore::moveBackSprite() { if (!pos_last.is_nil()) setTargetPos(pos_last); }
void ActorCore::printDebug(const mx::String& text) { SpriteRules::print_debug(*this, text); }
void ActorCore::resetPlan() { SpriteRules::reset_plan(*this); }
void ActorCore::setBulletTypeScene(const mx::Variant& scene) { SpriteRules::set_bullet_type(*this, scene); }
void ActorCore::setLabel(const mx::Variant& text) { SpriteRules::set_label(*this, text); }
void ActorCore::setPlayerOwner(mx::Node* player) { SpriteRules::set_player_owner(*this, player); }
void ActorCore::setVisible(bool value) { SpriteRules::set_visible_with_shape(*this, value); }
mx::String ActorCore::toStringDebug() { return sprite_shared::debug_text(*this); }

// ---- the owner join over the body's map --------------------------------------------------------

template <class Body, class V, class M>
void ActorBody<Body, V, M>::join_owner(M* m) {
    using namespace sprite_shared;
    mx::Node* owner = getOwnerPlayer();
    if (!owner) return;
    mx::Array units = owner->get("unitsAtCommand").to_array();
    // The unit list is also the guard: layers and masks are taken from the owner only on the first
    // join, while the ray below is set up on each call.
    if (!units.has(mx::Variant(node()))) {
        units.push_back(mx::Variant(node()));
        const int64_t layer = owner->get("collision_layer").to_int(), mask = owner->get("collision_mask").to_int();
        // With a damage area, the area takes the player's layer and mask and the body keeps its
        // own. The world bit is cleared on the area whether or not it inherits.
        if (mx::Node* area = node_damageArea.get()) {
            if (collisionInheritFromPlayer) set_layer_and_mask(area, layer, mask);
            clear_world_bit(area);
        } else if (collisionInheritFromPlayer) {
            set_layer_and_mask(node(), layer, mask);
        }
    }
    mx::Node* ray = node_rayCast.get();
    if (!ray || !m) return;
    set_ray_mask_bit(ray, 0, false);
    // Lets the ray meet the units of the other players, allied ones included. The bit is
    // node_index + 1: with players 0, 1 and 2 and owner 1, bits 1 and 3 are switched on. Players
    // added later need another call.
    for (const mx::Variant& pv : m->getPlayers()) {
        mx::Node* p = sprite_support::as_node(pv);
        if (!p || p == owner) continue;
        set_ray_mask_bit(ray, int(p->get("node_index").to_int()) + 1, true);
    }
}

// join_owner is defined in this .cpp, so each body needs its instantiation here to link.
template void ActorBody<Sprite, mx::Vector2, Map>::join_owner(Map*);
template void ActorBody<SpritePhysic, mx::Vector2, Map>::join_owner(Map*);
template void ActorBody<Sprite3D, mx::Vector3, Map3D>::join_owner(Map3D*);
