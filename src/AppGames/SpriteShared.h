// What the actor bodies share whatever moves them, over the actor core: the values the state
// dictionary's keys may hold, the direction names, the animation names chosen by action and
// facing, the network owner test, the melee damage rule, forgetting a dead actor, and the
// navigation lines. What needs the body's point type or map class is a member of `ActorBody`
// (ActorBody.h), defined in the ActorCore_*.cpp file named for its operation.
#pragma once

#include "src/AppGames/ActorCore.h"

#include <bit>
#include <cmath>

#include "engine/canvas/Line2D.h"
#include "engine/core/Print.h"
#include "engine/physics2d/CollisionObject2D.h"
#include "engine/physics2d/RayCast2D.h"
#include "engine/spatial/Node3D.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite_support.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"

namespace sprite_shared {

// ---- state dictionary keys -----------------------------------------------------------------

// VECTOR3: the 3D actor's rotation. PLACE: a coordinate of a place, which is turned into a
// cell, so it must lie within PLACE_LIMIT of the origin.
enum class Kind { NUMBER, NUMBER_OR_NIL, TEXT, TEXT_OR_NIL, FLAG, LIST, VECTOR3, PLACE, PLACE_OR_NIL };
inline constexpr double PLACE_LIMIT = 1e9;

struct KeyRule {
    const char* key;
    Kind kind;
};

// The keys set_state reads, with the values they may hold.
inline constexpr KeyRule RULES[] = {
    {"clock_bornTime_ms", Kind::NUMBER}, {"speed", Kind::NUMBER},         {"jump", Kind::NUMBER},
    {"pos_x", Kind::PLACE},             {"pos_y", Kind::PLACE},         {"vel_x", Kind::NUMBER},
    {"vel_y", Kind::NUMBER},             {"dir_x", Kind::NUMBER},         {"dir_y", Kind::NUMBER},
    {"rotation", Kind::NUMBER},          {"difficulty_level", Kind::NUMBER},
    {"actionInProgress", Kind::TEXT_OR_NIL},
    {"attackPoints", Kind::NUMBER},      {"defendPoints", Kind::NUMBER},  {"attack2Points", Kind::NUMBER},
    {"ownerPlayerName", Kind::TEXT_OR_NIL},
    {"lifePoints", Kind::NUMBER},        {"visible", Kind::FLAG},
    {"fkTargetPos_x", Kind::PLACE_OR_NIL}, {"fkTargetPos_y", Kind::PLACE_OR_NIL},
    {"pos_last_x", Kind::PLACE_OR_NIL}, {"pos_last_y", Kind::PLACE_OR_NIL},
    {"fkSpriteToAttack", Kind::TEXT_OR_NIL}, {"lastAttackedSprite", Kind::TEXT_OR_NIL},
    {"lastAttackedBySprite", Kind::TEXT_OR_NIL}, {"fkSpriteToFollow", Kind::TEXT_OR_NIL},
    {"objectBag", Kind::LIST},
};

inline bool is_finite_number(const mx::Variant& v) { return v.is_num() && std::isfinite(v.to_real()); }

inline bool fits(const mx::Variant& v, Kind k) {
    switch (k) {
        case Kind::NUMBER: return is_finite_number(v);
        case Kind::NUMBER_OR_NIL: return v.is_nil() || is_finite_number(v);
        case Kind::PLACE: return is_finite_number(v) && std::abs(v.to_real()) <= PLACE_LIMIT;
        case Kind::PLACE_OR_NIL: return v.is_nil() || (is_finite_number(v) && std::abs(v.to_real()) <= PLACE_LIMIT);
        case Kind::TEXT: return v.is_string();
        case Kind::TEXT_OR_NIL: return v.is_nil() || v.is_string();
        case Kind::FLAG: return v.get_type() == mx::Variant::BOOL;
        case Kind::LIST: return v.is_array();
        case Kind::VECTOR3: {
            if (v.get_type() != mx::Variant::VECTOR3) return false;
            const mx::Vector3 r = v.to_vector3();
            return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z);
        }
    }
    return false;
}

inline const char* kind_text(Kind k) {
    switch (k) {
        case Kind::NUMBER: return "a number";
        case Kind::NUMBER_OR_NIL: return "a number or null";
        case Kind::TEXT: return "a text";
        case Kind::TEXT_OR_NIL: return "a text or null";
        case Kind::FLAG: return "a flag";
        case Kind::LIST: return "a list";
        case Kind::VECTOR3: return "a 3D vector";
        case Kind::PLACE: return "a number within 1e9 of the origin";
        case Kind::PLACE_OR_NIL: return "a number within 1e9 of the origin or null";
    }
    return "";
}

// ---- directions and animation names ------------------------------------------------------

// The direction class of a facing; the zero facing counts as "Down".
inline mx::String direction_suffix(mx::Vector2 f) {
    if (f.x == 0) return f.y < 0 ? "Up" : "Down";
    if (f.y == 0) return f.x < 0 ? "Left" : "Right";
    if (f.y > 0) return f.x < 0 ? "Down_Left" : "Down_Right";
    return f.x < 0 ? "Up_Left" : "Up_Right";
}

struct NamedDir {
    const char* name;
    mx::Vector2 square, iso;
};
inline const NamedDir DIRS[] = {{"N", Map::DIR_N, Map::DIR_N_ISO},    {"NE", Map::DIR_NE, Map::DIR_NE_ISO},
                                {"NO", Map::DIR_NO, Map::DIR_NO_ISO}, {"S", Map::DIR_S, Map::DIR_S_ISO},
                                {"SE", Map::DIR_SE, Map::DIR_SE_ISO}, {"SO", Map::DIR_SO, Map::DIR_SO_ISO},
                                {"E", Map::DIR_E, Map::DIR_E_ISO},    {"O", Map::DIR_O, Map::DIR_O_ISO}};

// The vector of a direction name on the map's layout; (0, 1) for an unknown name.
inline mx::Vector2 direction_of_name(const Map* m, const mx::String& dir) {
    const bool iso = m && m->get_mode() == mx::TileMap::MODE_ISOMETRIC;
    mx::Vector2 v(0, 1);
    for (const NamedDir& d : DIRS)
        if (dir == d.name) v = iso ? d.iso : d.square;
    return v;
}

// The name of a facing that is exactly one of the map's eight directions, else "".
inline mx::String name_of_direction(const Map* m, mx::Vector2 f) {
    const bool iso = m && m->get_mode() == mx::TileMap::MODE_ISOMETRIC;
    for (const NamedDir& d : DIRS)
        if (f == (iso ? d.iso : d.square)) return d.name;
    return "";
}

// The animation set of an action ("Idle", "Move", "Die", ...); "" for an action that selects none.
inline mx::String anim_base(const mx::String& action) {
    if (action == "jump") return "Jump";
    if (action == "fight") return "Attack";
    if (action == "fight2") return "Attack2";
    if (action == "damage") return "Damage";
    if (action == "walk") return "Move";
    if (action == "sleep") return "Sleep";
    if (action == "die") return "Die";
    return "";
}

// ---- accessors -----------------------------------------------------------------------------

// Whether the reference rectangle (or the main picture) holds a point.
inline bool inside_bounds(const ActorCore& a, mx::Vector2 point) {
    mx::Node* r = a.node_referenceRect.get();
    auto* ci = dynamic_cast<mx::CanvasItem*>(r);
    if (!ci) return false;
    const mx::Vector2 local = ci->get_global_transform().affine_inverse().xform(point);
    if (r->has_method("get_rect")) return r->call("get_rect").to_rect2().has_point(local);
    if (r->has_property("rect_size")) return mx::Rect2(mx::Vector2(), r->get("rect_size").to_vector2()).has_point(local);
    return false;
}

// The position text, then one line per state key.
inline mx::String debug_text(ActorCore& a) {
    a.get_state();
    mx::String out = a.toString();
    for (const mx::Variant& k : a.data_dict.keys()) {
        const mx::Variant& v = a.data_dict[k];
        out += k.to_string() + "=" + (v.is_nil() ? mx::String("NULL") : v.to_string()) + "\n";
    }
    return out;
}

// ---- owner, network and cell change -------------------------------------------------------

// The collision object and ray operations of the owner join (ActorBody::join_owner), on 2D
// or 3D nodes alike (none does nothing).
void set_layer_and_mask(mx::Node* body, int64_t layer, int64_t mask);
void clear_world_bit(mx::Node* body);
void set_ray_mask_bit(mx::Node* ray, int bit, bool on);

// In a network game: the actor of this peer's player, or a computer-driven one on the server.
inline bool network_handled_here(const ActorCore& a) {
    global_var* gv = get_global_var();
    if (!gv || !gv->netGameMode || !gv->networkMultiplayer) return false;
    mx::Node* owner = a.getOwnerPlayer();
    if (!owner) return false;
    AuthenticatedUser* user = gv->authenticatedUser;
    if (user && !user->userGamePlayerName.is_nil() && owner->get_name() == user->userGamePlayerName.to_string())
        return true;
    mx::Node* net = gv->networkMultiplayer.get();
    return sprite_support::prop(owner, "cpu").to_bool() && net->has_method("isServer") && net->call("isServer").to_bool();
}

// Whether `held` already is `v` for a restore: an equal text, or the same nil, bool, integer
// or bit-identical real (other kinds are always taken anew).
inline bool same_plain_value(const mx::Variant& held, const mx::Variant& v) {
    using T = mx::Variant::Type;
    if (held.get_type() != v.get_type()) return false;
    switch (v.get_type()) {
        case T::NIL: return true;
        case T::BOOL: return held.to_bool() == v.to_bool();
        case T::INT: return held.to_int() == v.to_int();
        case T::REAL: return std::bit_cast<uint64_t>(held.to_real()) == std::bit_cast<uint64_t>(v.to_real());
        case T::STRING: return held.as_string_ref() == v.as_string_ref();
        default: return false;
    }
}

// ---- combat rules --------------------------------------------------------------------------

inline mx::Node* owner_of(mx::Node* actor) { return ActorCore::owner_of(actor); }

inline bool alive(mx::Node* n) { return ActorCore::alive(n); }

inline mx::Vector2 position_of(mx::Node* n) {
    if (const ActorCore* c = ActorCore::of(n)) return c->position_value().to_vector2();
    if (n->has_method("getPosition")) return n->call("getPosition").to_vector2();
    return sprite_support::prop(n, "position").to_vector2();
}

// A melee hit: attack minus the other's defence, when positive and the attacker does not
// fire, goes to the other's life and to the owner's game points.
inline void damage_logic(ActorCore& a, mx::Node* target) {
    a.setTargetPos(mx::Variant());
    if (!alive(target)) return;
    a.lastAttackedSprite = mx::Variant(target);
    const int64_t damage = a.attackPoints - sprite_support::prop(target, "defendPoints").to_int();
    if (damage <= 0 || a.isFiringSprite) return;
    if (mx::Node* owner = a.getOwnerPlayer(); owner && owner->has_property("gamePoints"))
        owner->set("gamePoints", owner->get("gamePoints").to_int() + damage);
    target->call("setDamage", damage);
    mx::print_line(a.node()->get_name() + " has attacked " + target->get_name() + " inflicting damage of " +
                   mx::str(mx::Variant(damage)));
    a._updateAnimatedSpriteDamageEffect();
}

// After a hit: the hit actor shows its damage and learns who hit it; a dead one is let go.
inline void damage_effect(ActorCore& a) {
    mx::Node* target = sprite_support::as_node(a.lastAttackedSprite);
    if (!target) return;
    target->call("_updateAnimatedSpriteDamage");
    target->call("isAttackedBy", mx::Variant(a.node()));
    if (!target->call("isAliveUnit").to_bool()) a.lastAttackedSprite = mx::Variant();
}

// Another actor died (or this one was released): every reference to it is dropped.
inline void forget_dead(ActorCore& a, mx::Node* sprite) {
    if (!sprite) return;
    const mx::Variant v(sprite);
    for (mx::Variant* r : {&a.last_collider, &a.fkSpriteToAttack, &a.lastAttackedSprite, &a.lastAttackedBySprite,
                           &a.fkSpriteToFollow})
        if (sprite_support::as_node(*r) == sprite) *r = mx::Variant();
    global_var* gv = get_global_var();
    const bool dbg = gv && gv->DEBUG;
    struct List {
        mx::Array& list;
        const char* what;
        const char* field;
    } lists[] = {{a.aroundSprites, "sprite", "aroundSprites"},
                 {a.aroundObjects, "object", "aroundObjects"},
                 {a.aroundNamedCells, "place", "aroundNamedCells"}};
    for (List& l : lists) {
        if (!l.list.has(v)) continue;
        l.list.erase(v);
        if (dbg) mx::print_line(mx::String("Removing ") + l.what + " " + sprite->get_name() + " from " + l.field);
    }
    if (sprite != a.node()) a.node()->emit_signal("_on_SpriteIsDead", v);
}

// ---- navigation lines and waypoints ---------------------------------------------------------

// The points of a navigation line in world terms: a 2D line's points; a 3D line's markers
// (its spatial children, in order); else the node's "points".
inline mx::Array navigation_line_points(mx::Node* line) {
    mx::Array points;
    if (auto* l = dynamic_cast<mx::Line2D*>(line)) {
        for (int i = 0; i < l->get_point_count(); ++i) points.push_back(l->to_global(l->get_point_position(i)));
        return points;
    }
    if (dynamic_cast<mx::Node3D*>(line)) {
        for (int i = 0; i < line->get_child_count(); ++i)
            if (auto* m = dynamic_cast<mx::Node3D*>(line->get_child(i))) points.push_back(m->get_global_translation());
        return points;
    }
    for (const mx::Variant& p : sprite_support::prop(line, "points").to_array()) points.push_back(p);
    return points;
}

// Follows the named line under the map's "NavigationPaths": true when found, false (the list
// unchanged) when not; an empty name clears the list and the name (no value).
inline mx::Variant move_to_navigation_path(ActorCore& a, const mx::Variant& pathName) {
    if (pathName.is_nil() || pathName.to_string().empty()) {
        a.fkTargetListPos = mx::Variant();
        a.fkTargetListPathName = "";
        return mx::Variant();
    }
    global_var* gv = get_global_var();
    mx::Node* nav = gv ? gv->mapNavigationPaths.get() : nullptr;
    mx::Node* line = nav ? nav->get_node(pathName.to_string()) : nullptr;
    if (!line) return false;
    a.fkTargetListPos = navigation_line_points(line);
    a.fkTargetListPathName = pathName.to_string();
    return true;
}

}  // namespace sprite_shared
