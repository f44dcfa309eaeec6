// The school class's doors and boards. A door (a node named beginning with "Building_Door") is
// closed while its drawing "Sprite" shows; opening hides it, shows "Sprite_Opened" and clears
// bit 0 of the collision layer and mask of its blocking static body, so actors pass; closing
// does the reverse. A board (named beginning with "Building_Blackboard") writes on its child
// label "Label".
#pragma once

#include "engine/scene/Node.h"

namespace school_class {

inline const mx::String DOOR = "Building_Door", TEACHERS_DOOR = "Building_Door_W",
                        BOARD = "Building_Blackboard";

bool door_closed(mx::Node* door);
void door_set_open(mx::Node* door, bool open);
void board_write(mx::Node* board, const mx::String& text);

}  // namespace school_class
