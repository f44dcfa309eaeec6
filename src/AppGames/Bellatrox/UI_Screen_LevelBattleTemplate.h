// `UI_Screen_LevelBattleTemplate`: the battle screen, the script of "Scene/UserInterface" in
// the Bellatrox battle scenes. When the scene has loaded it has the war map build itself from
// the battle dictionary, shows the legend and its scale, decides tutorial mode and shows the
// start panel with one button per side (or starts at once); it runs the buy toolbar of
// paratroopers and bombs, opens the unit encyclopedia, hides the start button of a side a
// peer took, and writes the battle summary "templateGameOver.json" at game over and whenever
// the scene leaves the tree.
#pragma once

#include "src/AppGames/GenreSkeletons/UI_Screen_Skeleton_TopDown.h"

class UI_Screen_LevelBattleTemplate : public UI_Screen_Skeleton_TopDown {
    MX_CLASS(UI_Screen_LevelBattleTemplate, UI_Screen_Skeleton_TopDown)
public:
    inline static const mx::String SUMMARY_FILE = "./templateGameOver.json";
    inline static const mx::String WHO = "UI_Screen_LevelBattleTemplate:";

    // The scenario read when the scene is opened without a battle dictionary (a demo, a
    // scene run by itself); "" reads none.
    mx::String defaultScenarioFile = "";
    mx::String defaultScenarioTitle = "";

    bool VIDEO_AUTOZOOM_ORIGINAL = false;
    // The tokens type:targetType:reference of the input actions seen, oldest first.
    mx::Array inputActionLog;

    // ---- handlers -----------------------------------------------------------------------
    void _on_Scene__on_Scene_Loaded() override;
    void _on_Scene__on_Scene_Show() override;
    void _on_Scene__on_Scene_Exit() override;
    void _on_Counter_Toolbar__on_Click(mx::Node* obj);
    void _on_GameSession__on_UpdateUI() override;
    void _on_GameSession__on_GameOver();
    void _on_Position2D__on_Input_Action(const mx::Variant& type, const mx::Variant& targetType,
                                         const mx::Variant& targetRef);
    void _on_NetworkMultiplayer_notify_player_connected(const mx::Variant& playerId, const mx::Variant& playerName);
    void _on_NetworkMultiplayer_notify_player_disconnected(const mx::Variant& playerId, const mx::Variant& playerName);
    void _on_ReportWindow__on_MsgBoxTextScrolling_Exit_Button();
    void _on_Camera2D_cameraMoveTo_completed();
    void _on_Exit_button_up();

    // ---- operations ---------------------------------------------------------------------
    void showScenarioDescription();
    void updateGameStartToolbar();
    void updateSharedMem();
    // A scenario listed with "TUTORIAL" in its label is played as a tutorial.
    static bool isTutorialLabel(const mx::String& label) { return label.find("TUTORIAL") != mx::String::npos; }
    // The map scale text for k km per cell at zoom z.
    static mx::String mapScaleText(double k, double z);
    // The text form of an input action's target: "row,col" for a map cell, a node's name,
    // a text as it is.
    static mx::String targetText(const mx::Variant& ref);
    // The paratrooper scene of the side, or nil when the type table has none.
    mx::Variant paratrooperClassOf(mx::Node* player) const;

protected:
    void _ready();
    void _process(double delta);

private:
    void raiseToolbarAction(const mx::String& ref);
    void leaveBuyMode();
    bool armBuy(mx::Node* toolbar, mx::Node* counter, const mx::Variant& cls, const mx::String& kind);
    void updateScaleLabel();
    void killUnit(mx::Node* unit);
};
