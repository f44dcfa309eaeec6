// `UI_Screen_LevelStrategyMap`: the game screen of the Vetera 4X province map, on
// "Scene/UserInterface". It reads the strategic scenario, starts or offers the game, gives
// actors their speed and look by terrain, names new villages, drives the build, village and
// army toolbars (the build toolbar through its popup), shows the army manifest, the
// cash-flow and player reports, and moves the camera on a minimap click.
#pragma once

#include "engine/core/Task.h"
#include "engine/input/InputEvents.h"
#include "src/AppGames/GenreSkeletons/UI_Screen_Skeleton_TopDown.h"

class UI_Screen_LevelStrategyMap : public UI_Screen_Skeleton_TopDown {
    MX_CLASS(UI_Screen_LevelStrategyMap, UI_Screen_Skeleton_TopDown)
public:
    inline static const mx::String DEFAULT_SCENARIO_TITLE = "400 B.C. Zuzavoda Dudavod";
    inline static const mx::String CATEGORY_ARMY = "Army";
    inline static const mx::String CATEGORY_WORKER = "Worker";
    inline static const mx::String CATEGORY_VILLAGE = "Village";
    inline static const mx::String MODEL_POPUP = "Scene_UI_MapCellModel";
    inline static const mx::String DETAILS_POPUP = "UserInterfaceCanvasLayer/Scene_UI_MapCellDetails";

    // ---- settings -----------------------------------------------------------------------
    mx::String xmlDataFile = "";
    mx::Variant battle_scene_default;
    bool gotoBattleSceneDisabled = false;
    // The battle-map scenario of a hand-over; "" for "gameBattleMap.xml" of the title's
    // data folder.
    mx::String battle_map_file = "";

    // ---- scene --------------------------------------------------------------------------
    void _on_Scene__on_Scene_Loaded() override;
    void _on_Scene__on_Scene_Show() override;
    // Reads the strategic scenario and names the save file (every entry into the tree).
    void readStrategicScenario();
    void showScenarioDescription();
    // The merge of a battle's result ("GAME_METADATA" / "ContentGameOver").
    virtual void returnFromBattle();

    // ---- session events -----------------------------------------------------------------
    void _on_GameSession__on_TimeProgressionMonthTrigger() {}
    void _on_GameSession__on_ChangeLocType(mx::Node* sprite, const mx::Variant& pos_last,
                                           const mx::Variant& pos_last_type, const mx::Variant& newPos,
                                           const mx::Variant& newPos_type);
    void _on_GameSession__on_CreateMapCell(mx::Node* player, mx::Node* obj);
    void _on_GameSession__on_Nothing(mx::Node*, mx::Node*) {}

    // ---- pointer-input events -----------------------------------------------------------
    void _on_Position2D__on_Input_Action(const mx::String& type, const mx::String& targetType,
                                         const mx::Variant& targetRef);
    void _on_Position2D__on_SelectMapCell(mx::Node* mapCell);
    void _on_Position2D__on_DeselectMapCell(mx::Node* mapCell);
    void _on_Position2D__on_SelectSprite(mx::Node* sprite);
    void _on_Position2D__on_DeselectSprite(mx::Node* obj);
    void _on_Position2D__on_UserSelectedSpriteChangeLoc(mx::Node* sprite, const mx::Variant& pos_last,
                                                        const mx::Variant& newPos);
    void _on_Position2D__on_Created(mx::Node*) {}
    // The second touch's selection of a cell, after the pointer layer's own step.
    void reselectMapCell(mx::Node* cell);

    // ---- reports, minimap, date ---------------------------------------------------------
    void _on_Scene_UI_Header_Toolbar__on_Click(const mx::Variant& obj);
    void _on_CurrentPlayerInfo_gui_input(const mx::InputEventRef& event);
    void _on_MiniMapGeo__on_worldPointClick(mx::Vector2 worldCoord);
    void _on_LabelDateTime__on_Click(const mx::Variant& widget);

    // ---- toolbars -----------------------------------------------------------------------
    // The build toolbar: waits for the build popup's answer before creating.
    mx::Task buildToolbarClick(mx::Node* obj);
    void _on_Counter_Toolbar__on_Click_Strategy(mx::Node* obj) { buildToolbarClick(obj); }
    void _on_Counter_Toolbar2__on_Click(mx::Node* obj);
    void _on_Counter_Toolbar3__on_Click(mx::Node* obj);
    // The list an army-toolbar counter adds to ("" for none).
    static mx::String armyListOfCounter(const mx::String& counterName);

    // ---- armies -------------------------------------------------------------------------
    void addUnitToArmy(mx::Node* objClassTemplate, mx::Node* armyUnit, const mx::String& dictTag, mx::Node* player);
    void updateArmyResourceCashFlow(mx::Node* armyUnit, mx::Node* objClassTemplate);
    // The manifest text of an army: name, cell and one line per list it holds.
    static mx::String armyManifestText(mx::Node* army, mx::Vector2 cell);

    // ---- clashes and the battle hand-over ----------------------------------------------------
    inline static const mx::String BATTLE_DUMP_FILE = "./goToBattle.json";
    inline static const mx::String BATTLE_MAP_FILE = "gameBattleMap.xml";
    static constexpr int64_t BATTLE_MAP_SIZE = 40, BATTLE_CENTRE = 20, BATTLE_CELL_PX = 128, BATTLE_FIRST_ZOOM = 2;
    static constexpr double BATTLE_GEO_SCALE = 10, BATTLE_GEO_CELL_PX = 32;

    void _on_GameSession__on_Collision(const mx::Variant& source, const mx::Variant& colliderType,
                                       const mx::Variant& collider, const mx::Variant& where);
    // A clash decided on the map; A is the army that reported it.
    mx::Task gotoBattleSceneCpu(mx::Node* armyA, mx::Node* armyB);
    // A clash handed to the battle scene; A is the army that reported it.
    void gotoBattleScene(mx::Node* armyA, mx::Node* armyB);
    // An army laying siege to an enemy map cell.
    mx::Task siegeMapCell(mx::Node* army, mx::Node* cell);
    // The battle dictionary of two armies (no file read, nothing stored).
    mx::Dictionary battleDictionary(mx::Node* armyA, mx::Node* armyB);
    static mx::Vector2 worldCoords2battleGeoMapTileRelCoord(double x, double y, double procgen_scale);

    // The rules' parts, for the tests.
    static bool isClashTerrain(const mx::Variant& editorTileName);
    // 1 a footman, 2 an archer, 3 a horseman.
    static int64_t armyBasePower(mx::Node* army);
    static int64_t siegeTime(int64_t cellProduction, int64_t armyProduction);
    // ("actualCol", "actualRow") of a screen of that size in pixels.
    static mx::Vector2 battleScreenStart(mx::Vector2 deviceResolution);
    // The battle column of entry i of a list of n.
    static int64_t battleColumn(int64_t i, int64_t n);
    mx::String battleMapPath() const;

    // Build clicks waiting on the build popup right now.
    int pendingBuildPopups() const { return popupWaits_; }

private:
    void _enter_tree();
    // The geographic layer drawn once after the build, so that the minimap has a source.
    void startGeographicLayer();
    void hideToolbars();
    void showToolbar(mx::Node* bar, bool on);
    void showArmyManifest(mx::Node* army);
    void showReport(const mx::String& text);
    // The war map's selected location follows the selected cell (the general pointer layer
    // never sets it, and the army and unit popups read it).
    void setSelectedLoc(mx::Node* cell);
    void setSelectedLocAt(mx::Vector2 cell);
    // Guards common to the three toolbars; the current human player or nullptr.
    mx::Node* toolbarPlayer() const;
    int popupWaits_ = 0;
};
