// The actor core's sight: what an entering node stands for, its kind and life asked through
// the typed core, losing sight, the notices, and the finders actionLookAround_FindSprite,
// actionLookAround_FindObject, actionLookAround_FindNamedCells, actionLookAround_FindSpriteEnemy,
// actionLookAround_FindCategoryDescr and actionLookAround_FindName; over the body's vectors
// actionLookAround_In and the nearest in a sight list.
#include "src/AppGames/3D/Map3D.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "src/AppGames/ActorBody.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpritePhysic.h"
#include "src/AppGames/Sprite_rules.h"

mx::String SpriteRules::sight_kind(mx::Node* n) { return ActorCore::kind_of(n); }

bool SpriteRules::sight_alive(mx::Node* n) { return ActorCore::alive(n); }

// Gives the node that an entering area or body stands for, or null when it means nothing to the
// actor. A node with a kind stands for itself. An area without one may stand for its parent, but
// only if that is a MapCell: an area below another actor is not taken for that actor. The actor
// itself is excluded at both steps.
mx::Node* SpriteRules::sight_subject(const ActorCore& a, mx::Node* node, bool is_area) {
    if (!node || node == a.node()) return nullptr;
    if (!sight_kind(node).empty()) return node;
    if (!is_area) return nullptr;
    mx::Node* parent = node->get_parent();
    return parent && parent != a.node() && sight_kind(parent) == "MapCell" ? parent : nullptr;
}

// Undoes what actionLookAround_In did for actors and items, then sends the notices. A dead one
// returns early, so it stays listed and nobody is told; nearest_in leaves out dead actors by
// itself when asked to. Named cells are not removed, though their leaving is announced.
void SpriteRules::look_out(ActorCore& a, mx::Node* obj) {
    if (!obj || obj == a.node()) return;
    const mx::String t = sight_kind(obj);
    const mx::Variant v(obj);
    if (t == "Sprite") {
        if (!sight_alive(obj)) return;
        // Without the forget flag the list works as a memory, and the finders can still return
        // what has left the sight. With it, the attack target is dropped too, but only if it is
        // the very actor that left.
        if (a.onLookAroundOut_forget && a.aroundSprites.has(v)) {
            a.aroundSprites.erase(v);
            if (sprite_support::as_node(a.fkSpriteToAttack) == obj) a.fkSpriteToAttack = mx::Variant();
        }
    } else if (t == "Object") {
        if (!sight_alive(obj)) return;
        if (a.onLookAroundOut_forget) a.aroundObjects.erase(v);
    }
    sight_notify(a, obj, false);
}

// Tells the actor's owner, then the session, and last emits the signal. Owner and session are
// called only if they have the method, so scripts may leave it out. Callers update the sight lists
// first, so a handler already finds the new state there.
void SpriteRules::sight_notify(ActorCore& a, mx::Node* obj, bool came_in) {
    const mx::Variant self(a.node()), other(obj);
    global_var* gv = get_global_var();
    if (gv && gv->DEBUG && gv->debugLookAroundMode)
        a.printDebug(mx::String(came_in ? "sees " : "loses sight of ") + obj->get_name());
    const char* unit_call = came_in ? "_on_unit_LookAround_In" : "_on_unit_LookAround_Out";
    if (mx::Node* owner = a.getOwnerPlayer(); owner && owner->has_method(unit_call)) owner->call(unit_call, self, other);
    // The owner of the thing seen is told only when it comes into sight; its going out is reported
    // to this actor's side and the session.
    if (came_in)
        if (mx::Node* theirs = sprite_shared::owner_of(obj); theirs && theirs->has_method(unit_call)) theirs->call(unit_call, self, other);
    const char* event = came_in ? "_on_LookAround_In" : "_on_LookAround_Out";
    if (mx::Node* s = a.session_node(); s && s->has_method(event)) s->call(event, self, other);
    a.node()->emit_signal(event, other);
}

// The kinds have a fixed rank and distance counts only within one kind: a matching actor 500 away
// is returned before a matching item 50 away. The -1 switches the category number filter off, so
// the description alone decides.
mx::Node* SpriteRules::find_category_descr(const ActorCore& a, const mx::Variant& desc) {
    if (mx::Node* s = a.actionLookAround_FindSprite(-1, desc)) return s;
    if (mx::Node* o = a.actionLookAround_FindObject(-1, desc)) return o;
    return a.actionLookAround_FindNamedCells(-1, desc);
}

// ---- the operations ----------------------------------------------------------------------------

mx::Node* ActorCore::actionLookAround_FindCategoryDescr(const mx::Variant& targetCategoryDescr) const {
    return SpriteRules::find_category_descr(*this, targetCategoryDescr);
}
mx::Node* ActorCore::actionLookAround_FindName(const mx::String& nodeName) const {
    return SpriteRules::find_name(nodeName);
}
void ActorCore::actionLookAround_Out(mx::Node* obj) { SpriteRules::look_out(*this, obj); }
// The area handlers pass true, which allows the step up to a MapCell parent. The body handlers
// pass false, so a body must have a kind of its own.
void ActorCore::_on_LookAroundArea_area_entered(mx::Node* area) {
    if (mx::Node* n = SpriteRules::sight_subject(*this, area, true)) actionLookAround_In(n);
}
void ActorCore::_on_LookAroundArea_area_exited(mx::Node* area) {
    if (mx::Node* n = SpriteRules::sight_subject(*this, area, true)) actionLookAround_Out(n);
}
void ActorCore::_on_LookAroundArea_body_entered(mx::Node* body) {
    if (mx::Node* n = SpriteRules::sight_subject(*this, body, false)) actionLookAround_In(n);
}
void ActorCore::_on_LookAroundArea_body_exited(mx::Node* body) {
    if (mx::Node* n = SpriteRules::sight_subject(*this, body, false)) actionLookAround_Out(n);
}
// The two flags ask for living entries and for enemies only. Actors must be alive here but may be
// friends, while items and named cells are searched without either test.
mx::Node* ActorCore::actionLookAround_FindSprite(int64_t targetCategory, const mx::Variant& targetCategoryDesc) const {
    return nearest_in(aroundSprites, targetCategory, targetCategoryDesc, true, false);
}
mx::Node* ActorCore::actionLookAround_FindObject(int64_t targetCategory, const mx::Variant& targetCategoryDesc) const {
    return nearest_in(aroundObjects, targetCategory, targetCategoryDesc, false, false);
}
mx::Node* ActorCore::actionLookAround_FindNamedCells(int64_t targetCategory,
                                                     const mx::Variant& targetCategoryDesc) const {
    return nearest_in(aroundNamedCells, targetCategory, targetCategoryDesc, false, false);
}
// The nearest living enemy seen, taken as the actor to attack (none clears it).
mx::Node* ActorCore::actionLookAround_FindSpriteEnemy() {
    mx::Node* enemy = nearest_in(aroundSprites, -1, mx::Variant(), true, true);
    setSpriteToAttack(enemy ? mx::Variant(enemy) : mx::Variant());
    return enemy;
}

// ---- over the body's vectors (`ActorBody`, made here for the three bodies) ---------------------

// What came into sight joins its list (a living actor or item, or a named cell); the notices
// follow and the map is redrawn.
template <class Body, class V, class M>
void ActorBody<Body, V, M>::actionLookAround_In(mx::Node* obj) {
    Body& a = body();
    if (!obj || obj == &a) return;
    const mx::String t = SpriteRules::sight_kind(obj);
    const mx::Variant v(obj);
    if (t == "Sprite") {
        if (!SpriteRules::sight_alive(obj)) return;
        // A node is listed once, even if it is reported several times, for instance through both
        // its area and its body. The notices below are still sent each time.
        if (!a.aroundSprites.has(v)) a.aroundSprites.push_back(v);
    } else if (t == "Object") {
        if (!SpriteRules::sight_alive(obj)) return;
        if (!a.aroundObjects.has(v)) a.aroundObjects.push_back(v);
    } else if (t == "MapCell") {
        if (!a.aroundNamedCells.has(v)) a.aroundNamedCells.push_back(v);
    } else if (t == "Bullet") {
        // Bullets pass through sight without list entry, notice or redraw.
        return;
    } else {
        // An unknown kind is only reported: it joins no list, yet the notices and the redraw still
        // follow.
        mx::print_line("WARNING: " + a.get_name() + " actionLookAround_In() node " + obj->get_name() +
                       " of unhandled type " + t);
    }
    SpriteRules::sight_notify(a, obj, true);
    // The state is rebuilt after the notices, because their handlers may have changed the actor.
    a.get_state();
    if (auto* m = dynamic_cast<M*>(a.map_node())) m->update();
}

// The nearest matching entry by the map's distance; ties go to the later entry, and an entry
// farther than Integer_MAX_VALUE is never chosen.
template <class Body, class V, class M>
mx::Node* ActorBody<Body, V, M>::nearest_in(const mx::Array& list, int64_t category, const mx::Variant& desc_v,
                                            bool living_only, bool enemies_only) const {
    const Body& a = body();
    using sprite_support::prop;
    auto* m = dynamic_cast<M*>(a.map_node());
    const V here = a.getPosition();
    // A nil description switches this filter off, as -1 does for the category. With both off, the
    // nearest entry that passes the flags wins.
    const bool any_desc = desc_v.is_nil();
    const mx::String desc = any_desc ? mx::String() : desc_v.to_string();
    mx::Node* best = nullptr;
    double best_distance = global_var::Integer_MAX_VALUE;
    for (const mx::Variant& e : list) {
        mx::Node* n = sprite_support::as_node(e);
        // Entries may outlive their nodes, so those that no longer give one are skipped.
        if (!n) continue;
        if (living_only && !SpriteRules::sight_alive(n)) continue;
        if (enemies_only && !a.isEnemyOf(n)) continue;
        if (category != -1) {
            // An actor is asked through its typed core. Other nodes answer by their method if they
            // have it, otherwise by their property, so scripted items can be matched too.
            const ActorCore* actor = ActorCore::of(n);
            const int64_t c = actor ? actor->getCategory()
                                    : (n->has_method("getCategory") ? n->call("getCategory") : prop(n, "category")).to_int();
            if (c != category) continue;
        }
        if (!any_desc) {
            const ActorCore* actor = ActorCore::of(n);
            const mx::String d = actor ? actor->getCategoryDesc()
                                       : (n->has_method("getCategoryDesc") ? n->call("getCategoryDesc")
                                                                           : prop(n, "categoryDesc")).to_string();
            if (d != desc) continue;
        }
        // A node of the same body type gives its position directly; place_of covers other nodes.
        // Without a map of this body's type the straight distance is used.
        const Body* s = dynamic_cast<const Body*>(n);
        const V there = s ? s->getPosition() : this->place_of(n);
        const double distance = m ? m->getDistanceWorld(here, there) : here.distance_to(there);
        // With distances 40, 25 and 25 the third entry is returned, because an equal distance
        // replaces the best one so far.
        if (distance <= best_distance) {
            best = n;
            best_distance = distance;
        }
    }
    return best;
}

#define MX_ACTOR_SIGHT(B, V, M)                                                                        \
    template void ActorBody<B, V, M>::actionLookAround_In(mx::Node*);                                  \
    template mx::Node* ActorBody<B, V, M>::nearest_in(const mx::Array&, int64_t, const mx::Variant&, bool, bool) const;
MX_ACTOR_SIGHT(Sprite, mx::Vector2, Map)
MX_ACTOR_SIGHT(SpritePhysic, mx::Vector2, Map)
MX_ACTOR_SIGHT(Sprite3D, mx::Vector3, Map3D)
#undef MX_ACTOR_SIGHT
