// `Behavior_CpuSpriteStudent`: the behaviour of the pupils "SpriteBoy" and "SpriteGirl". An
// attacked pupil drops everything it carries; a pupil that sees a collectable item walks to
// it. Collisions, cell changes, item use and sight lost do nothing.
#pragma once

#include "src/AppGames/TopDown_Ludorium/LudoriumActors.h"

class Behavior_CpuSpriteStudent : public Behavior_LudoriumActor {
    MX_CLASS(Behavior_CpuSpriteStudent, Behavior_LudoriumActor)
public:
    void _on_SpriteBoy__on_AttackedBySprite(mx::Node* attacker) { attacked(attacker); }
    void _on_SpriteGirl__on_AttackedBySprite(mx::Node* attacker) { attacked(attacker); }
    void _on_SpriteBoy__on_LookAround_In(mx::Node* body) { sees(body); }
    void _on_SpriteGirl__on_LookAround_In(mx::Node* body) { sees(body); }
    void _on_Collision(const mx::Variant&, const mx::Variant&, const mx::Variant&) {}
    void _on_ChangeLoc(const mx::Variant&, const mx::Variant&) {}
    void _on_UseObject(const mx::Variant&) {}
    void _on_LookAround_Out(const mx::Variant&) {}

private:
    void attacked(mx::Node* attacker);
    void sees(mx::Node* body);
};
