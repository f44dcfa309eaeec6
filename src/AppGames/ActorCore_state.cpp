// The actor core's state dictionary and network: the merge of a restored state
// (merge_state), the owner it names (restore_owner), the references and the bag written to
// the state, the carried items' own states and their return to the bag on a restore,
// complete_state, the refresh after a restore, execNetworkSync and execNetworkMethod; over the
// body's map (`ActorBody`, made here for the three bodies) the points and owner keys
// (put_points_and_owner), the references of a restored state (restore_refs, resolve_refs)
// and its carried items (pickup_named).
#include "src/AppGames/Sprite_rules.h"

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/3D/Map3D.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "src/AppGames/ActorBody.h"
#include "src/AppGames/ItemCore.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpritePhysic.h"

// Saves the full state of each carried item with its carrier, since such an item is out of the
// tree and restore_carried needs the state to build it again. An empty bag removes the key, so no
// states of dropped items stay behind.
void SpriteRules::put_bag_states(ActorCore& a, mx::Dictionary& d) {
    static const mx::Variant key("objectBagStates");
    if (a.objectBag.empty()) {
        if (d.has(key)) d.erase(key);
        return;
    }
    mx::Dictionary states;
    // The states are stored by node name, so carried items need different names to keep one each.
    // The deep copy keeps later changes of an item out of the saved state.
    for (const mx::Variant& o : a.objectBag)
        if (auto* item = dynamic_cast<ItemCore*>(sprite_support::as_node(o)))
            states[item->item_node()->get_name()] = item->get_state().duplicate(true);
    // Indexing creates the key if it is absent. An equal dictionary already held is left in place
    // and only a real difference replaces it.
    mx::Variant& held = d[key];
    if (!held.is_dictionary() || held.as_dictionary_ref() != states) held = states;
}

bool SpriteRules::bag_holds(const ActorCore& a, const mx::Variant& name) {
    for (const mx::Variant& o : a.objectBag)
        if (mx::Node* n = sprite_support::as_node(o); n && mx::Variant(n->get_name()) == name) return true;
    return false;
}

// Builds a carried item anew from its saved state: the scene named there is loaded, instanced,
// named, put into the objects container and given its state. If a step before that fails, a line
// is printed and null returned, so the caller must test the result.
mx::Node* SpriteRules::restore_carried(ActorCore& a, const mx::Variant& name, const mx::Variant* states) {
    const mx::Variant* state = states && states->is_dictionary() ? states->as_dictionary_ref().getptr(name) : nullptr;
    global_var* gv = get_global_var();
    mx::Node* container = gv ? gv->objectsNodeContainer.get() : nullptr;
    const mx::String filename =
        state && state->is_dictionary() ? mx::str(state->as_dictionary_ref().get("filename", "")) : mx::String();
    mx::Node* made = nullptr;
    // A container, a name that is text and a path accepted as a project scene are all needed
    // before anything is loaded.
    if (container && name.is_string() && Lib_io_load_save::is_resource_scene_path(filename)) {
        const mx::String path = filename.rfind("res://", 0) == 0 ? filename.substr(6) : filename;
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(path);
        made = packed ? packed->instance() : nullptr;
        // A scene whose root is no ItemCore cannot be carried. It is not in the tree yet, so it
        // must be freed here or it would leak.
        if (made && !dynamic_cast<ItemCore*>(made)) {
            made->free();
            made = nullptr;
        }
    }
    if (!made) {
        mx::print_line(a.getName() + ": the carried item \"" + mx::str(name) + "\" cannot be restored");
        return nullptr;
    }
    // The name is set before the node joins the container, and the state is applied once it is in
    // there.
    made->set_name(name.as_string_ref());
    container->add_child(made);
    dynamic_cast<ItemCore*>(made)->set_state(state->as_dictionary_ref());
    return made;
}

// Nodes cannot be saved, so the four references are written as names. A name still waiting for its
// actor goes out unchanged, so saving before resolve_refs has found it does not lose the link. The
// keys must come in the order of refs: to attack, last attacked, last attacked by, to follow.
void SpriteRules::put_refs(ActorCore& a, mx::Dictionary& d, const mx::Variant* const (&keys)[4]) {
    const mx::Variant* refs[4] = {&a.fkSpriteToAttack, &a.lastAttackedSprite, &a.lastAttackedBySprite, &a.fkSpriteToFollow};
    for (int i = 0; i < 4; ++i) {
        const mx::Variant* pending = a.pending_refs_held_ ? a.pending_refs_.getptr(*keys[i]) : nullptr;
        d[*keys[i]] = pending ? *pending : sprite_support::name_or_nil(*refs[i]);
    }
}

void SpriteRules::put_bag(ActorCore& a, mx::Dictionary& d) {
    mx::Array bag;
    for (const mx::Variant& o : a.objectBag)
        if (mx::Node* n = sprite_support::as_node(o)) bag.push_back(n->get_name());
    d["objectBag"] = bag;
}

// Only fills gaps: a key the actor already has keeps its value, even if data holds another.
void SpriteRules::complete_state(ActorCore& a, const mx::Dictionary& data) {
    for (const mx::Variant& k : data.keys())
        if (!a.data_dict.has(k)) a.data_dict[k] = data[k];
}

// get_state must run first, so that the hash is taken from the dictionary as it stands after the
// restore.
void SpriteRules::restored(ActorCore& a) {
    a.get_state();
    a.data_dict_lastHash = int64_t(a.data_dict.hash());
    a._updateAnimatedSprite();
}

// Does nothing outside a network game. Otherwise the dictionary is refreshed and its hash noted
// before it is sent under the node's path, so the noted hash belongs to what was sent.
void SpriteRules::network_sync(ActorCore& a) {
    global_var* gv = get_global_var();
    if (!gv || !gv->netGameMode || !gv->networkMultiplayer) return;
    a.get_state();
    a.data_dict_lastHash = int64_t(a.data_dict.hash());
    gv->networkMultiplayer->call("update_network_node_info", mx::String(a.node()->get_path()), a.data_dict);
}

void SpriteRules::network_method(ActorCore& a, const mx::String& method, const mx::Variant& args) {
    global_var* gv = get_global_var();
    if (!gv || !gv->netGameMode || !gv->networkMultiplayer) return;
    gv->networkMultiplayer->call("exec_method_network_node", mx::String(a.node()->get_path()), method, args);
}

// ---- the operations ----------------------------------------------------------------------------

void ActorCore::complete_state(const mx::Dictionary& data) { SpriteRules::complete_state(*this, data); }
void ActorCore::execNetworkMethod(const mx::String& methodName, const mx::Variant& methodArgs) {
    SpriteRules::network_method(*this, methodName, methodArgs);
}
void ActorCore::execNetworkSync() { SpriteRules::network_sync(*this); }
bool ActorCore::isNetworkHandledByMe() const { return sprite_shared::network_handled_here(*this); }

// ---- the restored state ------------------------------------------------------------------------

mx::String ActorCore::state_where(const char* body_name) const {
    return mx::String(body_name) + ":set_state() " + getName() + ": ";
}

// Takes a restored state into data_dict. A bad filename refuses the whole state before anything of
// it is written, and the result is false. A wrongly typed value only loses its own key, and the
// result is still true.
bool ActorCore::merge_state(const mx::Dictionary& data, const char* body_name, bool three_d) {
    static const mx::Variant filename_key("filename");
    mx::Dictionary& d = data_dict;
    // The same rule as for a save file: a state made from a scene outside the project is refused.
    if (const mx::Variant* fv = data.getptr_at(filename_key, 0); fv && !fv->is_nil()) {
        const mx::Variant* held = d.getptr_at(filename_key, 0);
        // The filename the actor already holds is accepted without the path check; a different one
        // must be empty or a scene of the project.
        const bool own = held && *fv == *held;
        if (!fv->is_string() || (!own && !fv->as_string_ref().empty() &&
                                 !Lib_io_load_save::is_resource_scene_path(fv->as_string_ref()))) {
            mx::print_line(state_where(body_name) + "refused, \"" + fv->to_string() + "\" is not a scene of the project");
            return false;
        }
    }
    get_state();  // the actor's own values stand in for wrongly typed ones
    // A saved state lists its keys in the order of the actor's dictionary: each is looked for
    // at its own place first.
    int place = 0;
    for (const auto& [k, v] : data) {
        const sprite_shared::Kind* kind = SpriteRules::key_kind(k, three_d);
        // The place rises for every key, also for one that is then skipped, so the two orders stay
        // in step: the third saved key is looked for at place 2 first.
        mx::Variant* slot = d.getptr_at(k, place++);
        // A key without a known kind is not type-checked and is taken over as it is, which lets
        // extra keys pass through.
        if (kind && !sprite_shared::fits(v, *kind)) {
            mx::print_line(state_where(body_name) + "key \"" + k.to_string() + "\" holds " + mx::str(v) + ", not " +
                           sprite_shared::kind_text(*kind) + "; kept " + mx::str(d[k]));
            continue;
        }
        if (!slot) slot = &d[k];
        // An equal text or plain value already held stays (with the hash it keeps).
        if (!sprite_shared::same_plain_value(*slot, v)) *slot = v;
    }
    return true;
}

// Finds the named player and moves the actor between the players' unit lists. With no name, or one
// that is not found, the actor ends up without an owner.
void ActorCore::restore_owner(const mx::Variant* named, const char* body_name) {
    using namespace sprite_support;
    mx::Node* owner = nullptr;
    if (named && !named->is_nil()) {
        global_var* gv = get_global_var();
        mx::String name = named->to_string();
        if (gv && gv->playersNodeContainer) owner = gv->playersNodeContainer->get_node(name);
        if (!owner) mx::print_line(state_where(body_name) + "no player named \"" + name + "\"; the actor has no owner");
    }
    const mx::Variant self(node());
    mx::Node* previous = getOwnerPlayer();
    // The old owner must be read and its list cleaned before setPlayerOwner replaces it. The lists
    // are changed in place and not written back, so this relies on to_array giving the shared
    // array.
    if (previous && previous != owner) prop(previous, "unitsAtCommand").to_array().erase(self);
    setPlayerOwner(owner);
    if (owner) {
        mx::Array units = prop(owner, "unitsAtCommand").to_array();
        // The test keeps the actor from being listed twice when the same owner is restored or
        // setPlayerOwner has already added it.
        if (!units.has(self)) units.push_back(self);
    }
}

// ---- the state over the body's map -------------------------------------------------------------

template <class Body, class V, class M>
void ActorBody<Body, V, M>::put_points_and_owner(mx::Dictionary& d) {
    d["rotation"] = body().get_rotation_degrees();
    d["difficulty_level"] = difficulty_level;
    d["actionInProgress"] = actionInProgress;
    d["attackPoints"] = attackPoints;
    d["defendPoints"] = defendPoints;
    d["attack2Points"] = attack2Points;
    // A living link to the owner wins over the stored name, which stands in while there is no
    // owner node. With neither, the key in d is not touched.
    if (mx::Node* owner = getOwnerPlayer()) d["ownerPlayerName"] = owner->get_name();
    else if (!ownerPlayerName.empty()) d["ownerPlayerName"] = ownerPlayerName;
    d["lifePoints"] = lifePoints;
    d["visible"] = body().is_visible();
}

template <class Body, class V, class M>
bool ActorBody<Body, V, M>::names_an_actor(M* m, const mx::String& name) {
    // A plain name is found by the container at once (a load of many actors asks often).
    global_var* gv = get_global_var();
    mx::Node* box = gv ? gv->unitArmyNodeContainer.get() : nullptr;
    // The listed characters have a meaning in node paths, so a name such as "a/b" would be
    // followed as a path. Names like that are compared with the map's units one by one instead.
    // The parent test accepts only direct children of the container.
    if (box && !name.empty() && name.find_first_of("/:.%@") == mx::String::npos) {
        mx::Node* c = box->get_node(name);
        return c && c->get_parent() == box;
    }
    for (const mx::Variant& u : m->getUnits())
        if (mx::Node* n = sprite_support::as_node(u); n && n->get_name() == name) return true;
    return false;
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::restore_refs(M* m, const mx::Dictionary& d, const mx::Variant* const (&keys)[4]) {
    // A key absent from d gives a null pointer, which the other overload treats like nil: that
    // reference is cleared.
    const mx::Variant* names[4] = {d.getptr(*keys[0]), d.getptr(*keys[1]), d.getptr(*keys[2]), d.getptr(*keys[3])};
    restore_refs(m, names, keys);
}

template <class Body, class V, class M>
void ActorBody<Body, V, M>::restore_refs(M* m, const mx::Variant* const (&names)[4],
                                         const mx::Variant* const (&keys)[4]) {
    mx::Variant* fields[4] = {&fkSpriteToAttack, &lastAttackedSprite, &lastAttackedBySprite, &fkSpriteToFollow};
    // Names left over from an earlier restore must not be resolved into this one.
    if (!pending_refs_.empty()) pending_refs_.clear();
    for (int i = 0; i < 4; ++i) {
        const mx::Variant* name = names[i];
        mx::Node* n = name && !name->is_nil() ? m->getSpriteFromName(*name) : nullptr;
        *fields[i] = n ? mx::Variant(n) : mx::Variant();
        // A name waits only if no actor bears it yet, as when that actor is loaded later. If one
        // is there but the map did not return it, the reference simply stays nil.
        if (!n && name && name->is_string() && !names_an_actor(m, name->as_string_ref()))
            pending_refs_[*keys[i]] = *name;
    }
    // This flag lets put_refs and resolve_refs skip the lookup when nothing waits, so it must be
    // renewed after each change of pending_refs_.
    pending_refs_held_ = !pending_refs_.empty();
}

// Tries the waiting names again once more actors are there. It can be called repeatedly: names not
// found keep waiting until drop_unresolved ends that, after which put_refs writes the fields
// themselves.
template <class Body, class V, class M>
void ActorBody<Body, V, M>::resolve_refs(M* m, const mx::Variant* const (&keys)[4], bool drop_unresolved) {
    if (!pending_refs_held_) return;
    mx::Variant* fields[4] = {&fkSpriteToAttack, &lastAttackedSprite, &lastAttackedBySprite, &fkSpriteToFollow};
    for (int i = 0; i < 4; ++i) {
        const mx::Variant* pending = pending_refs_.getptr(*keys[i]);
        if (!pending) continue;
        // A link made in the meantime is newer than the saved name, so it is kept and the name
        // dropped.
        if (!fields[i]->is_nil() && sprite_support::as_node(*fields[i])) {
            pending_refs_.erase(*keys[i]);  // set since by other code
            continue;
        }
        // A null map resolves nothing, but the names can still be dropped below.
        if (mx::Node* n = m ? m->getSpriteFromName(*pending) : nullptr) {
            *fields[i] = mx::Variant(n);
            pending_refs_.erase(*keys[i]);
        }
    }
    if (drop_unresolved) pending_refs_.clear();
    pending_refs_held_ = !pending_refs_.empty();
}

// Fills the bag from saved names. Null names leave it alone. The item states are read from
// data_dict, so the restored state must have been merged before this call.
template <class Body, class V, class M>
void ActorBody<Body, V, M>::pickup_named(M* m, const mx::Variant* names) {
    if (!names) return;
    static const mx::Variant states_key("objectBagStates");
    const mx::Variant* states = data_dict.getptr(states_key);
    for (const mx::Variant& name : names->to_array()) {
        // The 3D map is asked by name, as its scripts may answer.
        mx::Node* o = nullptr;
        if constexpr (std::is_same_v<M, Map>) o = m->getObjectFromName(name);
        else o = sprite_support::as_node(m->call("getObjectFromName", name));
        // A carried item is out of the tree: it comes back from the state saved with its carrier.
        if (!o && !SpriteRules::bag_holds(*this, name)) o = SpriteRules::restore_carried(*this, name, states);
        // A restored item enters the bag through the ordinary pickup, and only if it is alive.
        if (sprite_shared::alive(o)) actionPickupObject(o);
    }
}

// Both restore_refs overloads need their own line. names_an_actor has none, because its only use
// is inside restore_refs in this source, which instantiates it.
#define MX_ACTOR_STATE(B, V, M)                                                                             \
    template void ActorBody<B, V, M>::put_points_and_owner(mx::Dictionary&);                                \
    template void ActorBody<B, V, M>::restore_refs(M*, const mx::Variant* const (&)[4],                     \
                                                   const mx::Variant* const (&)[4]);                        \
    template void ActorBody<B, V, M>::restore_refs(M*, const mx::Dictionary&, const mx::Variant* const (&)[4]); \
    template void ActorBody<B, V, M>::resolve_refs(M*, const mx::Variant* const (&)[4], bool);              \
    template void ActorBody<B, V, M>::pickup_named(M*, const mx::Variant*);
MX_ACTOR_STATE(Sprite, mx::Vector2, Map)
MX_ACTOR_STATE(SpritePhysic, mx::Vector2, Map)
MX_ACTOR_STATE(Sprite3D, mx::Vector3, Map3D)
#undef MX_ACTOR_STATE
