// `Behavior_CpuSpriteTeacher`: the behaviour of the teacher "SpriteTeacher". Bumping into the
// board "Building_Blackboard" writes "Today Exam!!!" on it; bumping into the door
// "Building_Door_W" while it is closed opens it (the teacher never closes a door). An attacked
// teacher drops everything it carries.
#pragma once

#include "src/AppGames/TopDown_Ludorium/LudoriumActors.h"

class Behavior_CpuSpriteTeacher : public Behavior_LudoriumActor {
    MX_CLASS(Behavior_CpuSpriteTeacher, Behavior_LudoriumActor)
public:
    inline static const mx::String EXAM = "Today Exam!!!";

    void _on_SpriteTeacher__on_Collision(const mx::Variant& colliderType, mx::Node* collider, const mx::Variant& where);
    void _on_SpriteTeacher__on_AttackedBySprite(mx::Node* attacker);
};
