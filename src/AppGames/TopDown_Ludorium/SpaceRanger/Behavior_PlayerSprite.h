// The space ranger's `Behavior_PlayerSprite`: the on-screen buttons follow what the ranger
// touches. Bumping into a vehicle enables all four buttons, into any other actor X, A and B
// with Y disabled; entering another map cell enables X, A and B and disables Y. So Y (the
// select button that boards a vehicle) is offered only while the ranger touches one. Attacks,
// sight and item use do nothing. Scene files name it "Behavior_PlayerSprite_SpaceRanger",
// since the school class has a behaviour of the same script name.
#pragma once

#include "src/AppGames/TopDown_Ludorium/LudoriumActors.h"

namespace space_ranger {

class Behavior_PlayerSprite : public Behavior_LudoriumActor {
    MX_CLASS_NAMED(Behavior_PlayerSprite, Behavior_LudoriumActor, "Behavior_PlayerSprite_SpaceRanger")
public:
    void _on_Collision(const mx::Variant& colliderType, mx::Node* collider, const mx::Variant& where);
    void _on_ChangeLoc(const mx::Variant& pos_last, const mx::Variant& newPos);
    void _on_AttackedBySprite(const mx::Variant&) {}
    void _on_LookAround_In(const mx::Variant&) {}
    void _on_UseObject(const mx::Variant&) {}

private:
    void buttons(bool withY) const;
};

}  // namespace space_ranger
