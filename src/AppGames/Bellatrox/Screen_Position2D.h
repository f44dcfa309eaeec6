// `Bellatrox_Screen_Position2D`: the pointer-input layer of the Bellatrox battle scenes
// ("Scene/World/Position2D", scene src/AppGames/Bellatrox/Screen_Position2D). It keeps the
// general layer's intake and replaces its four touch handlers and its creators: in play a
// touch selects, moves, attacks or turns a unit; in the editor it paints cells and places
// units; in the order-of-battle setup it moves own units inside the allowed area; in the buy
// mode it creates the bought unit or bomb once. Every step is told through `_on_Input_Action`,
// and ("TOUCH", "MAPCELL", cell) always comes first.
#pragma once

#include "src/ui/Screen_Position2D.h"

class MapCell;
class Unit;
class WarMap;

class Bellatrox_Screen_Position2D : public Screen_Position2D {
    MX_CLASS(Bellatrox_Screen_Position2D, Screen_Position2D)
public:
    inline static const mx::String MSG_NETWORK_WAIT = "Waiting for other network player actions";

    void handleInGameInputEvent(const mx::InputEventRef& event) override;
    void handleEditorInputEvent(const mx::InputEventRef& event) override;
    void handleStartGameSetupModeInputEvent(const mx::InputEventRef& event) override;
    void handleInGameSpriteCreateModeInputEvent(const mx::InputEventRef& event) override;
    mx::Node* createSpriteIn(const mx::Variant& objClass, mx::Node* objClassTemplate, mx::Vector2 destPosition) override;
    mx::Node* createObjectIn(const mx::Variant& objClass, mx::Node* objClassTemplate, mx::Vector2 destPosition) override;
    mx::Node* createMapCellIn(const mx::Variant& objClass, mx::Node* objClassTemplate, mx::Vector2 destPosition) override;

    // Whether this peer may act now: asked of the multiplayer node in a network game, true
    // without one.
    bool isMyNetworkTurn() const;
    // The facing a unit takes when turned: axes 90 degrees clockwise, diagonals 135.
    static mx::String turnedDirection(const mx::String& facing);
    // Turns the unit (its setDirectionVector refuses while disableChangeDir is on).
    void turnUnit(mx::Node* unit);
    // The zoom an empty-cell touch with nothing selected zooms out to, or 0 for none.
    static double autoZoomOutTarget(double z);
    // Whether the setup area takes the cell: inside the allied army's rows and columns (ends
    // included) and more than 5 cells from the enemy king's home.
    bool isInsideSetupArea(mx::Node* cell) const;

private:
    WarMap* warMap() const;
    mx::Node* camera() const;
    double zoom() const;
    bool autoZoomApplies() const;
    void zoomCamera(double z);
    double selectionZoom() const;
    // The touched cell record, the living unit on it and whether the cell lies on the map.
    struct Touch {
        MapCell* cell = nullptr;
        mx::Node* unit = nullptr;
        int64_t row = 0, col = 0;
        bool inside = false;
        mx::Vector2 point;
    };
    Touch takeTouch();
    void showManifest(mx::Node* unit);
    void raise(const mx::String& type, const mx::String& targetType, const mx::Variant& ref);
    bool inGameEmptyCell(const Touch& t, mx::Node* selected, mx::Node* player);
    void inGameUnit(const Touch& t, mx::Node* selected, mx::Node* player);
    void editorPaint(const Touch& t);
    mx::String typeKeyOf(const mx::String& category, const mx::Variant& objClass) const;
};
