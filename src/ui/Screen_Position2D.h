// `Screen_Position2D`: the pointer-input layer of a game scene's world ("Scene/World/Position2D").
// A release of the left button (or the end of a touch) becomes a selection, a move or attack
// order, a touch on a tile or a creation; a drag moves a draggable actor or item, or the
// camera; a pinch zooms the camera. Every touch is announced through `_on_Input_Action`.
//
// Its children are the drag, swipe and pinch detectors: they see each event first, so at the
// release that ends a gesture they already report it as just finished. Actors, items, map
// cells, players and the session are reached by name, so any class that answers the names
// takes part.
#pragma once

#include "engine/canvas/Node2D.h"
#include "engine/core/InputEvent.h"

class Map;

class Screen_Position2D : public mx::Node2D {
    MX_CLASS(Screen_Position2D, mx::Node2D)
public:
    // ---- settings ---------------------------------------------------------------------------
    bool disabled = false;
    bool DEBUG = false;
    bool clickOnMapRectOnly = true;
    bool selectSprites = true;
    bool selectObjects = true;
    bool selectMapPos = true;
    bool selectMapBuilding = true;
    bool selectOnlyMainPlayerSprite = false;
    double selectUsingSpritePosDistance = -1;
    bool selectUsingSpriteRect = false;
    bool selectAndDragSprites = false;
    bool selectAndDragObjects = false;
    bool unselectIfAlreadySel = true;
    bool allOwnedUnitsFollowSel = false;

    // ---- run-time state ---------------------------------------------------------------------
    mx::WeakRef<mx::Node> map, gameSession;
    mx::Vector2 screenPos;
    double half_screen = 0;
    mx::WeakRef<mx::Node> dragSelectedNode;
    mx::WeakRef<mx::Node> node_pointer, node_info, node_label, node_debugColorRect;
    mx::Vector2 debugColorRect_size;

    // ---- input steps ------------------------------------------------------------------------
    void handleInputMotionEvent(const mx::InputEventRef& event);
    void handleInputEvent(const mx::InputEventRef& event);

    // ---- finders ----------------------------------------------------------------------------
    mx::Node* selectSprite(mx::Vector2 destPosition);
    mx::Node* selectObject(mx::Vector2 destPosition);
    mx::Node* selectMapCellBuilding(mx::Vector2 destPosition);
    mx::Variant getSelectedInMap() const;
    mx::Variant getSelectedPosInMap() const;

    // ---- mode handlers and creation (replaced by a specialised layer) -----------------------
    virtual void handleInGameInputEvent(const mx::InputEventRef& event);
    virtual void handleEditorInputEvent(const mx::InputEventRef& event);
    virtual void handleStartGameSetupModeInputEvent(const mx::InputEventRef& event);
    virtual void handleInGameSpriteCreateModeInputEvent(const mx::InputEventRef& event);
    virtual mx::Node* createSpriteIn(const mx::Variant& objClass, mx::Node* objClassTemplate, mx::Vector2 destPosition);
    virtual mx::Node* createObjectIn(const mx::Variant& objClass, mx::Node* objClassTemplate, mx::Vector2 destPosition);
    virtual mx::Node* createMapCellIn(const mx::Variant& objClass, mx::Node* objClassTemplate, mx::Vector2 destPosition);
    virtual bool checkCreateClassIn(mx::Node* objClassTemplate, mx::Vector2 destPosition);

    // ---- selection and listeners ------------------------------------------------------------
    void deselectAllUserSelected();
    void _on_ChangeLoc(mx::Node* sprite, const mx::Variant& pos_last, const mx::Variant& newPos);
    void spriteIsDead(mx::Node* sprite);
    void _on_DragDetector_drag_emitted();

    // The world point under a screen point, through the canvas transform (the camera).
    mx::Vector2 screen_to_world(mx::Vector2 screenPoint) const;

protected:
    void _ready();
    void _input(const mx::InputEventRef& event);

private:
    // What a touch found under the pointer (step F.2), with the touched point moved onto a
    // found item or building.
    struct Candidates {
        mx::Node* sprite = nullptr;
        mx::Node* object = nullptr;
        mx::Node* building = nullptr;
        mx::Vector2 point;
    };
    Candidates findCandidates(mx::Vector2 point);
    void onLeftPress(mx::Vector2 screenPoint);
    void onLeftRelease(const mx::InputEventRef& event, mx::Vector2 screenPoint);
    void onMotion(const mx::InputEventRef& event, mx::Vector2 screenPoint);
    bool gestureInProgress() const;
    void giveMoveOrder(mx::Node* selected, mx::Vector2 point);
    void touchSprite(mx::Node* touched, mx::Node* selected);
    void touchObject(mx::Node* touched);
    void touchGroundOrBuilding(mx::Node* building, mx::Vector2 point);
    mx::Node* finishCreation(mx::Node* made, const mx::String& kind, const char* createEvent, const char* selectMethod,
                             const char* selectEvent);
    void input_action(const mx::String& type, const mx::String& targetType, const mx::Variant& targetRef);
    void updateDebugLabel(const mx::String& mark);
    mx::Node* currentPlayer() const;
    Map* mapNode() const;
};
