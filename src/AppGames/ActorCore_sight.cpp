// The actor core's sight: what an entering node stands for, its kind and life asked through
// the typed core, losing sight, the notices, and the finders actionLookAround_FindSprite,
// actionLookAround_FindObject, actionLookAround_FindNamedCells, actionLookAround_FindSpriteEnemy,
// actionLookAround_FindCategoryDescr and actionLookAround_FindName.
#include "src/AppGames/Sprite_rules.h"

mx::String SpriteRules::sight_kind(mx::Node* n) { return ActorCore::kind_of(n); }

bool SpriteRules::sight_alive(mx::Node* n) { return ActorCore::alive(n); }

mx::Node* SpriteRules::sight_subject(const ActorCore& a, mx::Node* node, bool is_area) {
    if (!node || node == a.node()) return nullptr;
    if (!sight_kind(node).empty()) return node;
    if (!is_area) return nullptr;
    mx::Node* parent = node->get_parent();
    return parent && parent != a.node() && sight_kind(parent) == "MapCell" ? parent : nullptr;
}

void SpriteRules::look_out(ActorCore& a, mx::Node* obj) {
    if (!obj || obj == a.node()) return;
    const mx::String t = sight_kind(obj);
    const mx::Variant v(obj);
    if (t == "Sprite") {
        if (!sight_alive(obj)) return;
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

void SpriteRules::sight_notify(ActorCore& a, mx::Node* obj, bool came_in) {
    const mx::Variant self(a.node()), other(obj);
    global_var* gv = get_global_var();
    if (gv && gv->DEBUG && gv->debugLookAroundMode)
        a.printDebug(mx::String(came_in ? "sees " : "loses sight of ") + obj->get_name());
    const char* unit_call = came_in ? "_on_unit_LookAround_In" : "_on_unit_LookAround_Out";
    if (mx::Node* owner = a.getOwnerPlayer(); owner && owner->has_method(unit_call)) owner->call(unit_call, self, other);
    if (came_in)
        if (mx::Node* theirs = sprite_shared::owner_of(obj); theirs && theirs->has_method(unit_call)) theirs->call(unit_call, self, other);
    const char* event = came_in ? "_on_LookAround_In" : "_on_LookAround_Out";
    if (mx::Node* s = a.session_node(); s && s->has_method(event)) s->call(event, self, other);
    a.node()->emit_signal(event, other);
}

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
