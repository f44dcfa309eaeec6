// The Ludorium samples' shared helpers; see LudoriumActors.h.
#include "src/AppGames/TopDown_Ludorium/LudoriumActors.h"

#include "engine/core/Print.h"
#include "src/AppGames/ActorCore.h"
#include "src/global_var.h"

// Links items and behaviour nodes to the actors they belong to. The binding looks up each item's
// owner name among the units, so both containers must be filled first; an empty name or a failed
// lookup leaves the item's owner unchanged. A behaviour takes its parent once, in `_ready`, and
// its handlers then reach it through `actor()`.
void ludorium::bind_owning_actors() {
    global_var* g = get_global_var();
    mx::Node* items = g ? g->objectsNodeContainer.get() : nullptr;
    mx::Node* units = g ? g->unitArmyNodeContainer.get() : nullptr;
    if (!items || !units) return;
    for (mx::Node* item : items->get_children()) {
        if (!item->has_property("ownerSpriteName") || !item->has_property("sprite_owner")) continue;
        const mx::String owner = item->get("ownerSpriteName").to_string();
        if (mx::Node* a = owner.empty() ? nullptr : units->get_node(owner)) item->set("sprite_owner", mx::Variant(a));
    }
}

MX_REGISTER_CLASS(Behavior_LudoriumActor)

void Behavior_LudoriumActor::_bind(mx::ClassBinder<Behavior_LudoriumActor>& b) {
    b.ready(&Behavior_LudoriumActor::_ready);
    b.method("getActor", &Behavior_LudoriumActor::getActor);
}

void Behavior_LudoriumActor::_ready() {
    mx::Node* p = get_parent();
    if (ActorCore::of(p) && p->is_class("KinematicBody2D")) {
        spriteToControl = p;
        return;
    }
    spriteToControl = nullptr;
    mx::print_line(get_name() + ": the parent " + (p ? p->get_name() : mx::String("(none)")) +
                   " is not a 2D kinematic-body actor; the behaviour stays inactive");
}

ActorCore* Behavior_LudoriumActor::actor() const {
    global_var* g = get_global_var();
    // Without a global_var the pause and end tests are skipped and the actor is still looked up.
    if (g && (g->GAME_PAUSE || g->GAME_END)) return nullptr;
    // The reference is weak and does not keep the parent alive, so callers must test the result
    // before use.
    return ActorCore::of(spriteToControl.get());
}

void Behavior_LudoriumActor::trace(const mx::String& text) const { mx::print_line(get_name() + ": " + text); }
