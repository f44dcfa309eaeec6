// The actor's sight: the four handlers of its sight area ("LookAroundArea"), the lists of
// actors, items and named cells in sight, the notices to the owners, the session and the
// actor's listeners, and the finders of the nearest actor, item, cell or enemy in sight.
// The sight area is an ordinary area of the physics world, whose overlap pass asks its
// broad phase for the shapes near each area, so an actor only meets what is around it.
#include "engine/core/Print.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;

void Sprite::bind_sight(ClassBinder<Sprite>& b) {
#define M(n) b.method(#n, &Sprite::n)
    M(_on_LookAroundArea_area_entered); M(_on_LookAroundArea_area_exited); M(_on_LookAroundArea_body_entered);
    M(_on_LookAroundArea_body_exited); M(actionLookAround_In); M(actionLookAround_Out);
    M(actionLookAround_FindSprite); M(actionLookAround_FindObject); M(actionLookAround_FindNamedCells);
    M(actionLookAround_FindCategoryDescr); M(actionLookAround_FindName); M(actionLookAround_FindSpriteEnemy);
#undef M
}

namespace {

const String SPRITE = "Sprite", OBJECT = "Object", MAPCELL = "MapCell", BULLET = "Bullet";

// The kind a node gives, or "" for a node without getType.
String kind_of(Node* n) {
    if (!n) return String();
    if (auto* s = dynamic_cast<Sprite*>(n)) return s->getType();
    return n->has_method("getType") ? n->call("getType").to_string() : String();
}

bool alive(Node* n) {
    if (auto* s = dynamic_cast<Sprite*>(n)) return s->isAliveUnit();
    return !n->has_method("isAliveUnit") || n->call("isAliveUnit").to_bool();
}

Vector2 position_of(Node* n) {
    if (auto* s = dynamic_cast<Sprite*>(n)) return s->getPosition();
    if (n->has_method("getPosition")) return n->call("getPosition").to_vector2();
    return prop(n, "position").to_vector2();
}

}  // namespace

// ---- the sight area's handlers -----------------------------------------------------------------

// What an entering or leaving node stands for: the node itself when it has a kind; a map
// cell's contact area stands for its cell (the cell node itself has no shape); else none.
Node* Sprite::sight_subject(Node* node, bool is_area) const {
    if (!node || node == this) return nullptr;
    if (!kind_of(node).empty()) return node;
    if (!is_area) return nullptr;
    Node* parent = node->get_parent();
    return parent && parent != this && kind_of(parent) == MAPCELL ? parent : nullptr;
}

void Sprite::_on_LookAroundArea_area_entered(Node* area) {
    if (Node* n = sight_subject(area, true)) actionLookAround_In(n);
}
void Sprite::_on_LookAroundArea_area_exited(Node* area) {
    if (Node* n = sight_subject(area, true)) actionLookAround_Out(n);
}
void Sprite::_on_LookAroundArea_body_entered(Node* body) {
    if (Node* n = sight_subject(body, false)) actionLookAround_In(n);
}
void Sprite::_on_LookAroundArea_body_exited(Node* body) {
    if (Node* n = sight_subject(body, false)) actionLookAround_Out(n);
}

// ---- spotting and losing sight -----------------------------------------------------------------

void Sprite::actionLookAround_In(Node* obj) {
    if (!obj || obj == this) return;
    const String t = kind_of(obj);
    const Variant v(obj);
    if (t == SPRITE) {
        if (!alive(obj)) return;
        if (!aroundSprites.has(v)) aroundSprites.push_back(v);
    } else if (t == OBJECT) {
        if (!alive(obj)) return;
        if (!aroundObjects.has(v)) aroundObjects.push_back(v);
    } else if (t == MAPCELL) {
        if (!aroundNamedCells.has(v)) aroundNamedCells.push_back(v);
    } else if (t == BULLET) {
        return;
    } else {
        print_line("WARNING: " + get_name() + " actionLookAround_In() node " + obj->get_name() + " of unhandled type " +
                   t);
    }
    sight_notify(obj, true);
    get_state();
    if (auto* m = dynamic_cast<Map*>(map_node())) m->update();
}

void Sprite::actionLookAround_Out(Node* obj) {
    if (!obj || obj == this) return;
    const String t = kind_of(obj);
    const Variant v(obj);
    if (t == SPRITE) {
        if (!alive(obj)) return;
        if (onLookAroundOut_forget && aroundSprites.has(v)) {
            aroundSprites.erase(v);
            if (as_node(fkSpriteToAttack) == obj) fkSpriteToAttack = Variant();
        }
    } else if (t == OBJECT) {
        if (!alive(obj)) return;
        if (onLookAroundOut_forget) aroundObjects.erase(v);
    }
    sight_notify(obj, false);
}

// Spotting tells the own owner, then the other's owner, then the session, then listeners;
// losing sight tells the other's owner nothing.
void Sprite::sight_notify(Node* obj, bool came_in) {
    const Variant self(this), other(obj);
    global_var* gv = get_global_var();
    if (gv && gv->DEBUG && gv->debugLookAroundMode)
        printDebug(String(came_in ? "sees " : "loses sight of ") + obj->get_name());
    const char* unit_call = came_in ? "_on_unit_LookAround_In" : "_on_unit_LookAround_Out";
    if (Node* owner = getOwnerPlayer(); owner && owner->has_method(unit_call)) owner->call(unit_call, self, other);
    if (came_in)
        if (Node* theirs = owner_of(obj); theirs && theirs->has_method(unit_call)) theirs->call(unit_call, self, other);
    const char* event = came_in ? "_on_LookAround_In" : "_on_LookAround_Out";
    if (Node* s = session_node(); s && s->has_method(event)) s->call(event, self, other);
    emit_signal(event, other);
}

// ---- finders -----------------------------------------------------------------------------------

// The nearest matching entry by straight-line distance; ties go to the later entry, and an
// entry farther than Integer_MAX_VALUE pixels is never chosen.
Node* Sprite::nearest_in(const Array& list, int64_t targetCategory, const Variant& targetCategoryDesc,
                         bool living_only, bool enemies_only) const {
    auto* m = dynamic_cast<Map*>(map_node());
    const Vector2 here = get_position();
    const bool any_desc = targetCategoryDesc.is_nil();
    const String desc = any_desc ? String() : targetCategoryDesc.to_string();
    Node* best = nullptr;
    double best_distance = global_var::Integer_MAX_VALUE;
    for (const Variant& e : list) {
        Node* n = as_node(e);
        if (!n) continue;
        if (living_only && !alive(n)) continue;
        if (enemies_only && !isEnemyOf(n)) continue;
        if (targetCategory != -1) {
            const Variant c = n->has_method("getCategory") ? n->call("getCategory") : prop(n, "category");
            if (c.to_int() != targetCategory) continue;
        }
        if (!any_desc) {
            const Variant d = n->has_method("getCategoryDesc") ? n->call("getCategoryDesc") : prop(n, "categoryDesc");
            if (d.to_string() != desc) continue;
        }
        const Vector2 there = position_of(n);
        const double distance = m ? m->getDistanceWorld(here, there) : here.distance_to(there);
        if (distance <= best_distance) {
            best = n;
            best_distance = distance;
        }
    }
    return best;
}

Node* Sprite::actionLookAround_FindSprite(int64_t targetCategory, const Variant& targetCategoryDesc) const {
    return nearest_in(aroundSprites, targetCategory, targetCategoryDesc, true, false);
}

Node* Sprite::actionLookAround_FindObject(int64_t targetCategory, const Variant& targetCategoryDesc) const {
    return nearest_in(aroundObjects, targetCategory, targetCategoryDesc, false, false);
}

Node* Sprite::actionLookAround_FindNamedCells(int64_t targetCategory, const Variant& targetCategoryDesc) const {
    return nearest_in(aroundNamedCells, targetCategory, targetCategoryDesc, false, false);
}

Node* Sprite::actionLookAround_FindCategoryDescr(const Variant& targetCategoryDescr) const {
    if (Node* s = actionLookAround_FindSprite(-1, targetCategoryDescr)) return s;
    if (Node* o = actionLookAround_FindObject(-1, targetCategoryDescr)) return o;
    return actionLookAround_FindNamedCells(-1, targetCategoryDescr);
}

Node* Sprite::actionLookAround_FindName(const String& nodeName) const {
    global_var* gv = get_global_var();
    return gv ? gv->find_scene_node(nodeName) : nullptr;
}

Node* Sprite::actionLookAround_FindSpriteEnemy() {
    Node* enemy = nearest_in(aroundSprites, -1, Variant(), true, true);
    setSpriteToAttack(enemy ? Variant(enemy) : Variant());
    return enemy;
}
