// The card table's screen `UI_Screen_User_Interface`: a touch on a card turns it over (its face
// and its back each swap their visibility); a card dropped on the deck or the discard area is
// named in the trace. The pointer layer announces a first touch on an item twice in one frame;
// the card turns once a frame. Scene files name the script "UI_Screen_User_Interface_CardGame",
// since the other sample screens share its name.
#pragma once

#include "src/AppGames/GenreSkeletons/UI_Screen_Skeleton_TopDown.h"

namespace card_game {

class UI_Screen_User_Interface : public UI_Screen_Skeleton_TopDown {
    MX_CLASS_NAMED(UI_Screen_User_Interface, UI_Screen_Skeleton_TopDown, "UI_Screen_User_Interface_CardGame")
public:
    void _on_Position2D__on_Input_Action(const mx::String& type, const mx::String& targetType,
                                         const mx::Variant& targetRef);
    void _on_CardDeck_area_entered(mx::Node* body);
    void _on_CardTrash_area_entered(mx::Node* body);

private:
    void traceEntered(const mx::String& where, mx::Node* body);
    mx::WeakRef<mx::Node> lastTurned_;
    uint64_t lastTurnedFrame_ = 0;
};

}  // namespace card_game
