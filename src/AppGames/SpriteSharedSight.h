// Sight, shared by the actor on a kinematic body and the actor on a rigid body: templates
// over the actor class, whose fields and operations have the same names. What the sight
// area ("LookAroundArea") reports goes into the lists of actors, items and named cells in
// sight, with the notices to the owners, the session and the actor's listeners; the finders
// give the nearest matching entry of a list.
#pragma once

#include "engine/core/Print.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/SpriteShared.h"
#include "src/AppGames/SpriteSharedContacts.h"
#include "src/global_var.h"

namespace sprite_sight {

using sprite_support::as_node;
using sprite_support::prop;

inline const mx::String SPRITE = "Sprite", OBJECT = "Object", MAPCELL = "MapCell", BULLET = "Bullet";

// The kind a node gives, or "" for a node without getType; an actor of the class A is asked
// directly, without a call by name.
template <class A>
mx::String kind_of(mx::Node* n) {
    if (!n) return mx::String();
    if (auto* s = dynamic_cast<A*>(n)) return s->getType();
    return n->has_method("getType") ? n->call("getType").to_string() : mx::String();
}

template <class A>
bool alive(mx::Node* n) {
    if (auto* s = dynamic_cast<A*>(n)) return s->isAliveUnit();
    return !n->has_method("isAliveUnit") || n->call("isAliveUnit").to_bool();
}

template <class A>
mx::Vector2 position_of(mx::Node* n) {
    if (auto* s = dynamic_cast<A*>(n)) return s->getPosition();
    if (n->has_method("getPosition")) return n->call("getPosition").to_vector2();
    return prop(n, "position").to_vector2();
}

// What an entering or leaving node stands for: the node itself when it has a kind; a map
// cell's contact area stands for its cell (the cell node itself has no shape); else none.
template <class A>
mx::Node* sight_subject(const A& a, mx::Node* node, bool is_area) {
    if (!node || node == &a) return nullptr;
    if (!kind_of<A>(node).empty()) return node;
    if (!is_area) return nullptr;
    mx::Node* parent = node->get_parent();
    return parent && parent != &a && kind_of<A>(parent) == MAPCELL ? parent : nullptr;
}

// Spotting tells the own owner, then the other's owner, then the session, then listeners;
// losing sight tells the other's owner nothing.
template <class A>
void sight_notify(A& a, mx::Node* obj, bool came_in) {
    const mx::Variant self(&a), other(obj);
    global_var* gv = get_global_var();
    if (gv && gv->DEBUG && gv->debugLookAroundMode)
        a.printDebug(mx::String(came_in ? "sees " : "loses sight of ") + obj->get_name());
    const char* unit_call = came_in ? "_on_unit_LookAround_In" : "_on_unit_LookAround_Out";
    if (mx::Node* owner = a.getOwnerPlayer(); owner && owner->has_method(unit_call)) owner->call(unit_call, self, other);
    if (came_in)
        if (mx::Node* theirs = sprite_shared::owner_of(obj); theirs && theirs->has_method(unit_call))
            theirs->call(unit_call, self, other);
    const char* event = came_in ? "_on_LookAround_In" : "_on_LookAround_Out";
    if (mx::Node* s = sprite_contacts::session_of(a); s && s->has_method(event)) s->call(event, self, other);
    a.emit_signal(event, other);
}

template <class A>
void look_in(A& a, mx::Node* obj) {
    if (!obj || obj == &a) return;
    const mx::String t = kind_of<A>(obj);
    const mx::Variant v(obj);
    if (t == SPRITE) {
        if (!alive<A>(obj)) return;
        if (!a.aroundSprites.has(v)) a.aroundSprites.push_back(v);
    } else if (t == OBJECT) {
        if (!alive<A>(obj)) return;
        if (!a.aroundObjects.has(v)) a.aroundObjects.push_back(v);
    } else if (t == MAPCELL) {
        if (!a.aroundNamedCells.has(v)) a.aroundNamedCells.push_back(v);
    } else if (t == BULLET) {
        return;
    } else {
        mx::print_line("WARNING: " + a.get_name() + " actionLookAround_In() node " + obj->get_name() +
                       " of unhandled type " + t);
    }
    sight_notify(a, obj, true);
    a.get_state();
    if (auto* m = dynamic_cast<Map*>(as_node(a.map))) m->update();
}

template <class A>
void look_out(A& a, mx::Node* obj) {
    if (!obj || obj == &a) return;
    const mx::String t = kind_of<A>(obj);
    const mx::Variant v(obj);
    if (t == SPRITE) {
        if (!alive<A>(obj)) return;
        if (a.onLookAroundOut_forget && a.aroundSprites.has(v)) {
            a.aroundSprites.erase(v);
            if (as_node(a.fkSpriteToAttack) == obj) a.fkSpriteToAttack = mx::Variant();
        }
    } else if (t == OBJECT) {
        if (!alive<A>(obj)) return;
        if (a.onLookAroundOut_forget) a.aroundObjects.erase(v);
    }
    sight_notify(a, obj, false);
}

// The nearest matching entry by straight-line distance; ties go to the later entry, and an
// entry farther than Integer_MAX_VALUE pixels is never chosen.
template <class A>
mx::Node* nearest_in(const A& a, const mx::Array& list, int64_t targetCategory, const mx::Variant& targetCategoryDesc,
                     bool living_only, bool enemies_only) {
    auto* m = dynamic_cast<Map*>(as_node(a.map));
    const mx::Vector2 here = a.get_position();
    const bool any_desc = targetCategoryDesc.is_nil();
    const mx::String desc = any_desc ? mx::String() : targetCategoryDesc.to_string();
    mx::Node* best = nullptr;
    double best_distance = global_var::Integer_MAX_VALUE;
    for (const mx::Variant& e : list) {
        mx::Node* n = as_node(e);
        if (!n) continue;
        if (living_only && !alive<A>(n)) continue;
        if (enemies_only && !a.isEnemyOf(n)) continue;
        if (targetCategory != -1) {
            const mx::Variant c = n->has_method("getCategory") ? n->call("getCategory") : prop(n, "category");
            if (c.to_int() != targetCategory) continue;
        }
        if (!any_desc) {
            const mx::Variant d = n->has_method("getCategoryDesc") ? n->call("getCategoryDesc") : prop(n, "categoryDesc");
            if (d.to_string() != desc) continue;
        }
        const mx::Vector2 there = position_of<A>(n);
        const double distance = m ? m->getDistanceWorld(here, there) : here.distance_to(there);
        if (distance <= best_distance) {
            best = n;
            best_distance = distance;
        }
    }
    return best;
}

template <class A>
mx::Node* find_by_description(const A& a, const mx::Variant& desc) {
    if (mx::Node* s = nearest_in(a, a.aroundSprites, -1, desc, true, false)) return s;
    if (mx::Node* o = nearest_in(a, a.aroundObjects, -1, desc, false, false)) return o;
    return nearest_in(a, a.aroundNamedCells, -1, desc, false, false);
}

inline mx::Node* find_by_name(const mx::String& nodeName) {
    global_var* gv = get_global_var();
    return gv ? gv->find_scene_node(nodeName) : nullptr;
}

template <class A>
mx::Node* find_enemy(A& a) {
    mx::Node* enemy = nearest_in(a, a.aroundSprites, -1, mx::Variant(), true, true);
    a.setSpriteToAttack(enemy ? mx::Variant(enemy) : mx::Variant());
    return enemy;
}

}  // namespace sprite_sight
