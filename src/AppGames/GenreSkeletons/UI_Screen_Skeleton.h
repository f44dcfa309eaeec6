// `UI_Screen_Skeleton`: the common base of the game screens, the script on a game scene's
// user-interface node. It builds the map when the scene has loaded (and can start a local
// game by itself), resumes the game when the scene is shown again, turns build-toolbar
// clicks into creation for the current player, keeps the status widgets current, shows the
// end panels once, and keeps the terrain and the minimap around the camera and the player's
// actors. Its handlers are wired to their events in the scene files.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Node.h"

class Counter;

class UI_Screen_Skeleton : public mx::Node {
    MX_CLASS(UI_Screen_Skeleton, mx::Node)
public:
    inline static const mx::String HELP_MSG_GAMEWON = "won the game!";

    // ---- settings -----------------------------------------------------------------------
    bool auto_start_game = false;
    bool activateHackKeys = false;

    // ---- handlers -----------------------------------------------------------------------
    virtual void _on_Scene__on_Scene_Loaded();
    virtual void _on_Scene__on_Scene_Show();
    virtual void _on_Scene__on_Scene_Exit() {}
    void _on_Counter_Toolbar__on_Click(mx::Node* obj);
    void _on_Inventory__on_click(const mx::Variant& obj);
    void _on_Camera2D_cameraMoveTo_completed() {}
    virtual void _on_Camera2D__on_ChangeLoc(const mx::Variant& pos_last, const mx::Variant& newPos);
    virtual void _on_GameSession__on_UpdateUI();
    void _on_GameSession__on_GameOver();
    void _on_GameSession__on_GameStart();
    void _on_GameSession__on_ChangeLoc(mx::Node* sprite, const mx::Variant& pos_last, const mx::Variant& newPos);
    void _on_GameSession__on_ChangeLocType(mx::Node*, const mx::Variant&, const mx::Variant&, const mx::Variant&,
                                           const mx::Variant&) {}

    // ---- operations ---------------------------------------------------------------------
    void handleCounterToolbarClick(mx::Node* counter_Toolbar, mx::Node* obj);
    void deselectCounterToolbar(mx::Node* counter_Toolbar);
    void updateCounterToolbarObjectCosts(mx::Node* counter_Toolbar);

    // Clicks waiting for a progress bar right now.
    int pendingClickWaits() const { return int(waits_.size()); }

protected:
    void _exit_tree();

private:
    // A click that waits for the progress bar of the unit or cell it builds at.
    struct Wait {
        int64_t id = 0;
        mx::WeakRef<mx::Node> holder;
        uint64_t finishedHandle = 0, exitHandle = 0;
        mx::String outcome;  // "" while waiting, then "finished", "freed" or "screen"
    };
    mx::Task createAfterProgress(mx::Node* holder, mx::Variant objClass, mx::Node* objClassTemplate,
                                 mx::Vector2 place, bool consume);
    void endWait(int64_t id, const mx::String& outcome);
    Wait* findWait(int64_t id);
    // Creates through the pointer layer by the template's type; the new node or nullptr.
    mx::Node* createByType(const mx::Variant& objClass, mx::Node* objClassTemplate, mx::Vector2 place);
    void consumeAfter(mx::Node* made, mx::Node* holder, bool consume);
    void raiseToolbarAction(const mx::String& ref);
    void revealAround(mx::Node* pivot);
    void showYouWin(mx::Node* player, const mx::Variant& points);

    // Per toolbar slot: its class's template, its counter, and the cost it was last given and
    // showed.
    struct Shown {
        mx::Variant cls;
        mx::WeakRef<mx::Node> tmpl;
        mx::WeakRef<Counter> counter;
        mx::Variant value;
        mx::String text;
    };
    std::map<uint64_t, std::array<Shown, 6>> shown_;  // by the toolbar's id
    std::vector<Wait> waits_;
    int64_t nextWaitId_ = 0;
};
