// The actor core's state dictionary and network: the references and the bag written to the
// state, the carried items' own states and their return to the bag on a restore,
// complete_state, the refresh after a restore, execNetworkSync and execNetworkMethod.
#include "src/AppGames/Sprite_rules.h"

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/ItemCore.h"

void SpriteRules::put_bag_states(ActorCore& a, mx::Dictionary& d) {
    static const mx::Variant key("objectBagStates");
    if (a.objectBag.empty()) {
        if (d.has(key)) d.erase(key);
        return;
    }
    mx::Dictionary states;
    for (const mx::Variant& o : a.objectBag)
        if (auto* item = dynamic_cast<ItemCore*>(sprite_support::as_node(o)))
            states[item->item_node()->get_name()] = item->get_state().duplicate(true);
    mx::Variant& held = d[key];
    if (!held.is_dictionary() || held.as_dictionary_ref() != states) held = states;
}

bool SpriteRules::bag_holds(const ActorCore& a, const mx::Variant& name) {
    for (const mx::Variant& o : a.objectBag)
        if (mx::Node* n = sprite_support::as_node(o); n && mx::Variant(n->get_name()) == name) return true;
    return false;
}

mx::Node* SpriteRules::restore_carried(ActorCore& a, const mx::Variant& name, const mx::Variant* states) {
    const mx::Variant* state = states && states->is_dictionary() ? states->as_dictionary_ref().getptr(name) : nullptr;
    global_var* gv = get_global_var();
    mx::Node* container = gv ? gv->objectsNodeContainer.get() : nullptr;
    const mx::String filename =
        state && state->is_dictionary() ? mx::str(state->as_dictionary_ref().get("filename", "")) : mx::String();
    mx::Node* made = nullptr;
    if (container && name.is_string() && Lib_io_load_save::is_resource_scene_path(filename)) {
        const mx::String path = filename.rfind("res://", 0) == 0 ? filename.substr(6) : filename;
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(path);
        made = packed ? packed->instance() : nullptr;
        if (made && !dynamic_cast<ItemCore*>(made)) {
            made->free();
            made = nullptr;
        }
    }
    if (!made) {
        mx::print_line(a.getName() + ": the carried item \"" + mx::str(name) + "\" cannot be restored");
        return nullptr;
    }
    made->set_name(name.as_string_ref());
    container->add_child(made);
    dynamic_cast<ItemCore*>(made)->set_state(state->as_dictionary_ref());
    return made;
}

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

void SpriteRules::complete_state(ActorCore& a, const mx::Dictionary& data) {
    for (const mx::Variant& k : data.keys())
        if (!a.data_dict.has(k)) a.data_dict[k] = data[k];
}

void SpriteRules::restored(ActorCore& a) {
    a.get_state();
    a.data_dict_lastHash = int64_t(a.data_dict.hash());
    a._updateAnimatedSprite();
}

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
