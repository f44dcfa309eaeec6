// The space ranger's behaviour; see Behavior_PlayerSprite.h.
#include "src/AppGames/TopDown_Ludorium/SpaceRanger/Behavior_PlayerSprite.h"

#include "src/AppGames/ActorCore.h"
#include "src/global_var.h"

namespace space_ranger {

// Collisions and cell changes of the ranger end in one setEnable call on the on-screen pad, in
// which only the second argument, for Y, varies. The pad is looked up at each call, so nothing
// happens while there is none.
MX_REGISTER_CLASS(Behavior_PlayerSprite)

void Behavior_PlayerSprite::_bind(mx::ClassBinder<Behavior_PlayerSprite>& b) {
    using B = Behavior_PlayerSprite;
    b.method("_on_Collision", &B::_on_Collision);
    b.method("_on_ChangeLoc", &B::_on_ChangeLoc);
    b.method("_on_AttackedBySprite", &B::_on_AttackedBySprite);
    b.method("_on_LookAround_In", &B::_on_LookAround_In);
    b.method("_on_UseObject", &B::_on_UseObject);
}

void Behavior_PlayerSprite::buttons(bool withY) const {
    global_var* g = get_global_var();
    mx::Node* pad = g ? g->JoypadButtons.get() : nullptr;
    if (pad && pad->has_method("setEnable")) pad->call("setEnable", true, withY, true, true);
}

void Behavior_PlayerSprite::_on_Collision(const mx::Variant&, mx::Node* collider, const mx::Variant&) {
    // Anything that is not an actor leaves the buttons as the last call set them.
    if (!actor() || !collider || ActorCore::kind_of(collider) != "Sprite") return;
    ActorCore* other = ActorCore::of(collider);
    buttons(other && other->isVehicle);
}

void Behavior_PlayerSprite::_on_ChangeLoc(const mx::Variant&, const mx::Variant&) {
    if (actor()) buttons(false);
}

}  // namespace space_ranger
