// The pupils' behaviour; see Behavior_CpuSpriteStudent.h.
#include "src/AppGames/TopDown_Ludorium/SchoolClass/Behavior_CpuSpriteStudent.h"

#include "src/AppGames/ActorCore.h"

// Makes pupils react to attacks and to things they see. The bound handlers for boy and girl share
// `attacked` and `sees`, so a change there affects both. Each asks `actor()` first, which gives
// null while the game is paused or over, and then does nothing.
MX_REGISTER_CLASS(Behavior_CpuSpriteStudent)

void Behavior_CpuSpriteStudent::_bind(mx::ClassBinder<Behavior_CpuSpriteStudent>& b) {
    using B = Behavior_CpuSpriteStudent;
    b.method("_on_SpriteBoy__on_AttackedBySprite", &B::_on_SpriteBoy__on_AttackedBySprite);
    b.method("_on_SpriteGirl__on_AttackedBySprite", &B::_on_SpriteGirl__on_AttackedBySprite);
    b.method("_on_SpriteBoy__on_LookAround_In", &B::_on_SpriteBoy__on_LookAround_In);
    b.method("_on_SpriteGirl__on_LookAround_In", &B::_on_SpriteGirl__on_LookAround_In);
    b.method("_on_Collision", &B::_on_Collision);
    b.method("_on_ChangeLoc", &B::_on_ChangeLoc);
    b.method("_on_UseObject", &B::_on_UseObject);
    b.method("_on_LookAround_Out", &B::_on_LookAround_Out);
}

void Behavior_CpuSpriteStudent::attacked(mx::Node* attacker) {
    ActorCore* a = actor();
    if (!a) return;
    // The attacker is used only for this line, so a null one still makes the pupil drop its load.
    trace("attacked by " + (attacker ? attacker->get_name() : mx::String("(none)")));
    a->actionDropAllObjects();
}

void Behavior_CpuSpriteStudent::sees(mx::Node* body) {
    ActorCore* a = actor();
    if (!a || !body || ActorCore::kind_of(body) != "Object") return;
    // An item lacking the "collectable" property counts as not collectable.
    if (!body->has_property("collectable") || !body->get("collectable").to_bool()) return;
    trace("sees " + body->get_name() + ", walks to it");
    // The position is read once here, so the target does not follow an item that moves later.
    a->setTargetPos(body->get("position"));
}
