// The teacher's behaviour; see Behavior_CpuSpriteTeacher.h.
#include "src/AppGames/TopDown_Ludorium/SchoolClass/Behavior_CpuSpriteTeacher.h"

#include "src/AppGames/ActorCore.h"
#include "src/AppGames/TopDown_Ludorium/SchoolClass/SchoolDoors.h"

// Turns the teacher's collisions and attacks into actions on the board, the door and the carried
// objects. Collisions are told apart by the collider's name, and the board and door work is left
// to the school_class helpers. Nothing happens while `actor()` gives null.
MX_REGISTER_CLASS(Behavior_CpuSpriteTeacher)

void Behavior_CpuSpriteTeacher::_bind(mx::ClassBinder<Behavior_CpuSpriteTeacher>& b) {
    using B = Behavior_CpuSpriteTeacher;
    b.method("_on_SpriteTeacher__on_Collision", &B::_on_SpriteTeacher__on_Collision);
    b.method("_on_SpriteTeacher__on_AttackedBySprite", &B::_on_SpriteTeacher__on_AttackedBySprite);
}

void Behavior_CpuSpriteTeacher::_on_SpriteTeacher__on_Collision(const mx::Variant&, mx::Node* collider,
                                                                const mx::Variant&) {
    if (!actor() || !collider) return;
    const mx::String name = collider->get_name();
    // The whole name must match, unlike the player's prefix test, so a board with a suffix is
    // ignored here.
    if (name == school_class::BOARD) {
        school_class::board_write(collider, EXAM);
    } else if (name == school_class::TEACHERS_DOOR && school_class::door_closed(collider)) {
        // Reached only for a closed door, so bumping into an open one neither traces nor sets it
        // again.
        trace("opens " + name);
        school_class::door_set_open(collider, true);
    }
}

void Behavior_CpuSpriteTeacher::_on_SpriteTeacher__on_AttackedBySprite(mx::Node* attacker) {
    ActorCore* a = actor();
    if (!a) return;
    trace("attacked by " + (attacker ? attacker->get_name() : mx::String("(none)")));
    a->actionDropAllObjects();
}
