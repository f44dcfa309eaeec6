// The actor core's state dictionary and network: the references and the bag written to the
// state, complete_state, the refresh after a restore, execNetworkSync and execNetworkMethod.
#include "src/AppGames/Sprite_rules.h"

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
