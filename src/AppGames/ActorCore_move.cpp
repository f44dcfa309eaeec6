// The actor core's movement verbs and plans: actionMoveUp, actionMoveDown, actionMoveLeft,
// actionMoveRight, actionRotateLeft, actionRotateRight over the body's drive and turn, and
// actionMoveToMapNavigationPath (the commit is each body's own).
#include "src/AppGames/Sprite_rules.h"

// ---- the operations ----------------------------------------------------------------------------

mx::Variant ActorCore::actionMoveToMapNavigationPath(const mx::Variant& pathName) {
    return sprite_shared::move_to_navigation_path(*this, pathName);
}
bool ActorCore::actionMoveUp(double) { return drive(false, -speed, "actionMoveUp"); }
bool ActorCore::actionMoveDown(double) { return drive(false, speed, "actionMoveDown"); }
bool ActorCore::actionMoveLeft(double) { return drive(true, -speed, "actionMoveLeft"); }
bool ActorCore::actionMoveRight(double) { return drive(true, speed, "actionMoveRight"); }
bool ActorCore::actionRotateLeft(double) {
    turn(-1);
    return true;
}
bool ActorCore::actionRotateRight(double) {
    turn(1);
    return true;
}
