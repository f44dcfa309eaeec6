// The school class's `Behavior_PlayerSprite`: the behaviour of the player's pupil
// "SpritePlayer1". Bumping into a board (named beginning with "Building_Blackboard") writes the
// pupil's label text and "!!!" on it; bumping into a door toggles it; touching a love item
// (an item named beginning with "ObjectCollectable_Love") that an actor owns makes that
// actor's side an ally of the player's side, one way. Attacks, sight, item use and cell
// changes do nothing. Scene files name it "Behavior_PlayerSprite_SchoolClass", since the
// space ranger has a behaviour of the same script name.
#pragma once

#include "src/AppGames/TopDown_Ludorium/LudoriumActors.h"

namespace school_class {

class Behavior_PlayerSprite : public Behavior_LudoriumActor {
    MX_CLASS_NAMED(Behavior_PlayerSprite, Behavior_LudoriumActor, "Behavior_PlayerSprite_SchoolClass")
public:
    inline static const mx::String LOVE = "ObjectCollectable_Love";

    void _on_SpritePlayer1__on_Collision(const mx::Variant& colliderType, mx::Node* collider, const mx::Variant& where);
    void _on_AttackedBySprite(const mx::Variant&) {}
    void _on_LookAround_In(const mx::Variant&) {}
    void _on_UseObject(const mx::Variant&) {}
    void _on_ChangeLoc(const mx::Variant&, const mx::Variant&) {}
};

}  // namespace school_class
