// The school class's player behaviour; see Behavior_PlayerSprite.h.
#include "src/AppGames/TopDown_Ludorium/SchoolClass/Behavior_PlayerSprite.h"

#include "engine/core/Print.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/ItemCore.h"
#include "src/AppGames/TopDown_Ludorium/SchoolClass/SchoolDoors.h"

namespace school_class {

// Turns the player's collisions into writing on boards, toggling doors and making alliances. The
// collider's name selects the branch, tested in the order board, door, love item, and at most one
// branch runs. The alliance joins the owners of the two actors, not the actors themselves.
MX_REGISTER_CLASS(Behavior_PlayerSprite)

void Behavior_PlayerSprite::_bind(mx::ClassBinder<Behavior_PlayerSprite>& b) {
    using B = Behavior_PlayerSprite;
    b.method("_on_SpritePlayer1__on_Collision", &B::_on_SpritePlayer1__on_Collision);
    b.method("_on_AttackedBySprite", &B::_on_AttackedBySprite);
    b.method("_on_LookAround_In", &B::_on_LookAround_In);
    b.method("_on_UseObject", &B::_on_UseObject);
    b.method("_on_ChangeLoc", &B::_on_ChangeLoc);
}

void Behavior_PlayerSprite::_on_SpritePlayer1__on_Collision(const mx::Variant&, mx::Node* collider,
                                                            const mx::Variant&) {
    ActorCore* a = actor();
    if (!a || !collider) return;
    const mx::String name = collider->get_name();
    // A prefix test, so numbered copies match too: BOARD followed by "2" is still a board.
    if (name.starts_with(BOARD)) {
        board_write(collider, a->spriteLabelName + "!!!");
    } else if (name.starts_with(DOOR)) {
        // The new state is the opposite of the current one: a closed door gives true and opens, an
        // open one gives false and closes.
        const bool open = door_closed(collider);
        trace(mx::String(open ? "opens " : "closes ") + name);
        door_set_open(collider, open);
    } else if (ActorCore::kind_of(collider) == "Object" && name.starts_with(LOVE)) {
        mx::Node* carrier = ActorCore::item_sprite_owner(collider);
        // Without a carrier there is nobody to ally with, so the handler stops here.
        if (!carrier) {
            mx::print_line("Collected ObjectCollectable_Love owner= NULL ");
            return;
        }
        mx::Node* mine = a->getOwnerPlayer();
        // Printed before the checks below, so this line alone does not prove that an alliance was
        // made.
        mx::print_line("Collected ObjectCollectable_Love owner=" + carrier->get_name() + " does pace with " +
                       (mine ? mine->get_name() : mx::String("NULL")));
        mx::Node* theirs = ActorCore::owner_of(carrier);
        // The call goes to the carrier's owner with the player's owner as argument, and needs both
        // to exist.
        if (theirs && mine && theirs->has_method("setAllied")) theirs->call("setAllied", mx::Variant(mine));
    }
}

}  // namespace school_class
