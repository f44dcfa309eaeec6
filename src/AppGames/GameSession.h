// `GameSession`: the running game of a game scene ("Scene/World/GameSession"): modes of
// play, current player, turns, the game calendar with its day, month and year events,
// the periodic end-of-game check, the dead-actor listeners, the monthly cash flow, the
// statistics of a game and the state pushed to network peers. The war session extends it.
#pragma once

#include "engine/scene/Node.h"

class Player;

class GameSession : public mx::Node {
    MX_CLASS(GameSession, mx::Node)
public:
    static constexpr int64_t DATETIME_ONE_DAY_MS = 60LL * 60 * 24 * 1000;
    static constexpr int LOST_CONDITIONS_OR = 0;
    static constexpr int LOST_CONDITIONS_AND = 1;
    inline static const mx::String STATS_PAGE = "/php/SoftwareDistribution/viewApplicationField.php";

    // ---- settings -----------------------------------------------------------------------
    int64_t timeTriggerMs = 1000;
    int64_t timeNetworkSyncMs = 200;
    bool timeProgressionActive = false;
    int64_t timeProgressionStepMs = DATETIME_ONE_DAY_MS;
    int64_t timeProgressionStepTriggerMs = 10000;
    bool autoSaveGame = true;
    bool on_start_activate_player_sprite = true;
    bool realtimeMode = true;
    bool mixedMode = false;
    bool netGameMode = false;
    int64_t difficulty_level = 0;
    int64_t lostCondition_Criteria = LOST_CONDITIONS_OR;
    bool lostCondition_AllUnitDead = true;
    bool lostCondition_AllMapCellBuildingConquered = false;
    bool winCondition_AllPlayersLost = true;
    mx::String historyStartDate = "00000000";
    bool DEBUG = true;
    bool debugActionMode = true, debugLookAroundMode = false, debugAttackDefendMode = true, debugMoveMode = true,
         debugMapMode = true, debugPlayerDecisionMode = false, debugNetworkMode = false,
         debugNetworkMultiplayer = false;

    // ---- state --------------------------------------------------------------------------
    mx::WeakRef<mx::Node> currentPlayer;
    mx::Array players;
    mx::WeakRef<mx::Node> map, unitsNode, objectsNode, playersNode;
    bool demoMode = false, hotseatMode = false;
    bool startGameSetupMode_Used = false;
    bool gameInited = false, gameStarted = false;
    int64_t turnNumber = 0;
    bool endOfTurn = false;
    mx::Array spriteDeadListeners;
    mx::Variant date;
    bool lifeDayLastTick_hasMoved = false, lifeDayLastTick_hasAttacked = false,
         lifeDayLastTick_hasBeenDamaged = false, lifeDayLastTick_hasChangedObjBag = false,
         lifeDayLastTick_hasSuffered = false, lifeDayLastTick_hasBeenHealed = false,
         lifeDayLastTick_isPanic = false, lifeDayLastTick_hasBeenFlankAttacked = false,
         lifeDayLastTick_hasDied = false;
    mx::Dictionary data_dict;
    int64_t data_dict_lastHash = -1;
    int64_t clock_execute_start_ms = 0, clock_networkSync_start_ms = 0, clock_timeProgression_start_ms = 0;
    int64_t clock_timeProgression_lastDay = -1, clock_timeProgression_lastMonth = -1,
            clock_timeProgression_lastYear = -1;

    // ---- life cycle and clock (clock, date and periodic checks) -------------------------
    void _ready();
    void _process(double delta);
    virtual mx::Dictionary get_state();
    virtual void set_state(const mx::Dictionary& data);
    virtual void updateUI();
    void spriteDeadListenersInform(mx::Node* sprite);
    void printDeadListeners();
    mx::String toString();

    // ---- start, turns, game over and statistics ----------------------------------------
    void initGame();
    void execGameStart();
    mx::Node* activatePlayerSprite(mx::Node* playerNode);
    void setPlayerModeAllCpu();
    void setPlayerModeAllHumans();
    void setPlayerMode(const mx::String& playerName);
    virtual void setCurrentPlayer(mx::Node* play);
    virtual void execPlayNextTurn();
    virtual void execRuntimeCheck() {}
    virtual void closeDayTurn() {}
    void setRealtimeMode(bool value);
    void setDifficultyLevel(int64_t level) { difficulty_level = level; }
    virtual void execGameOver();
    void execNetworkSync();
    void networkSyncAllGame();

    // Relays of the actors' and players' events.
    void _on_Collision(const mx::Variant& source, const mx::Variant& colliderType, const mx::Variant& collider,
                       const mx::Variant& where);
    void _on_ChangeLoc(const mx::Variant& sprite, const mx::Variant& pos_last, const mx::Variant& newPos);
    void _on_ChangeLocType(const mx::Variant& sprite, const mx::Variant& pos_last, const mx::Variant& pos_last_type,
                           const mx::Variant& newPos, const mx::Variant& newPos_type);
    void _on_LookAround_In(const mx::Variant& sprite, const mx::Variant& targetObj);
    void _on_LookAround_Out(const mx::Variant& sprite, const mx::Variant& targetObj);
    void _on_createSpriteIn(const mx::Variant& player, const mx::Variant& obj);
    void _on_createObjectIn(const mx::Variant& player, const mx::Variant& obj);
    void _on_createMapCellIn(const mx::Variant& player, const mx::Variant& obj);
    void _on_upgradeSprite(const mx::Variant& player, const mx::Variant& obj);
    void _on_upgradeMapCell(const mx::Variant& player, const mx::Variant& obj);
    void _on_upgradeObject(const mx::Variant& player, const mx::Variant& obj);

    // ---- monthly cash flow --------------------------------------------------------------
    void execCashFlow();
    void updatePlayerResources();
    mx::String toStringCashFlow(mx::Node* player);
    mx::String toStringPlayer(mx::Node* player);

    // The completed-game key of the current player ("" without one).
    mx::String gameCompletedKey() const;
    Player* getCurrentPlayer() const;

protected:
    // Keys a subclass adds to the state dictionary, so set_state takes them as its own.
    virtual bool isOwnStateKey(const mx::String& key) const;
    // Sends one statistics record (fields in order) to the web service.
    void sendStatistics(const mx::Array& fields);
    // Set once a result has been acted on: the periodic check may run again before a screen
    // ends the game, or with no screen at all.
    bool gameOverActedOn_ = false;

private:
    void time_progression_step(int64_t now);
    void check_periods();
    mx::Node* buildings_node() const;
    template <const auto P>
    auto constant_() const { return P; }
};
