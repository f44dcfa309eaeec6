// `Player`: one side of a game, a node under "Scene/World/Players" named after the side:
// who plays it, money and resources, allies and enemies, the actors at its command, home
// and king, the lost and won flags, the collision bits of its index, and the computer's
// step through its child behaviours. The war player extends it.
#pragma once

#include "engine/ui/Control.h"

// Declares the state and interface of one side of a game. The settings are plain members that a
// scene or loaded state fills in; ready code turns the names among them into node references, and
// the step works on those. Virtual methods mark where a derived side changes the step, the loss
// and win rules or the saved state, while costs and creation share the same stocks and owner
// reference. Relations, flags and stocks are read by the other sides and the session too, so a
// change to one affects their decisions.
class GameSession;

class Player : public mx::Control {
    MX_CLASS(Player, mx::Control)
public:
    // Bit 19 is the turn-based projectile's: indices 0 to 17 get a bit of their own.
    static constexpr int MAX_PLAYERS_WITH_OWN_BIT = 18;

    // ---- settings -----------------------------------------------------------------------
    bool DEBUG = false;
    // Besides enabling the computer's step, this decides how a refused building is reported: only
    // a side with cpu off gets the alert window.
    bool cpu = true;
    // When false, the side is not newly judged as lost, is not picked as a target and does not
    // hold back another side's win.
    bool playThisGame = true;
    // Least time between two steps in milliseconds; _ready replaces values below 1 with 1000.
    int64_t timeTriggerMs = 1000;
    // Node names separated by commas without spaces. These texts, not the resolved lists, are what
    // get_state stores.
    mx::String playersEnemyNames = "";
    mx::String playersAlliedNames = "";
    mx::String playerHomeName = "";
    // Makes every cost check succeed and every payment take nothing.
    bool disabledPayCost = false;
    int64_t money = 0, resource_Food = 0, resource_Wood = 0, resource_Mineral = 0, resource_Production = 0,
            resource_House = 0;

    // ---- state --------------------------------------------------------------------------
    mx::String type = "Player";
    // Weak references do not keep a node alive, so get() has to be tested at each use.
    mx::WeakRef<mx::Node> map, gameSession;
    // Being empty is itself the units condition for losing the game.
    mx::Array unitsAtCommand;
    // The setters keep a side out of the allied and enemy lists at the same time; code that edits
    // the arrays directly must do the same.
    mx::Array playersAllied, playersEnemy, playersSubmittedTo;
    // kingHome implies a playerHome when set through setKingHome, but a playerHome may exist
    // without a king home.
    mx::WeakRef<mx::Node> kingUnit, kingHome, playerHome, enemyPlayerToAttack, fkLocToAttack, fkLocToDefend;
    // Both are derived from node_index in _ready; moving the node among its siblings later does
    // not update them.
    int64_t collision_layer = 1, collision_mask = 1;
    int64_t node_index = 0;
    // lostGame and wonTheGame latch in their checks, while endOfTurn is cleared by closeDayTurn.
    bool lostGame = false, wonTheGame = false, endOfTurn = false;
    int64_t gamePoints = 0;
    int64_t money_flow_balance = 0, resource_Mineral_flow_balance = 0, resource_Wood_flow_balance = 0,
            resource_Food_flow_balance = 0, resource_Production_flow_balance = 0, resource_House_flow_balance = 0;
    mx::Array debugTrace;
    // Copy of the fields for saving and for the network. It is current only after get_state, so
    // call that before reading it.
    mx::Dictionary data_dict;
    // Hash of the state last seen by the step, sent or loaded; a different hash marks a change.
    int64_t data_dict_lastHash = -1;
    int64_t clock_execute_start_ms = 0;

    // ---- life cycle and step ------------------------------------------------------------
    void _ready();
    void _process(double delta);
    virtual void giveLife(double delta);
    virtual void actionLookAround(double delta);
    // Empty hooks: the base side leaves defence and attack to its overrides and to the child
    // behaviours.
    virtual void actionDefend(double) {}
    virtual void actionAttack(double) {}
    void initGame();
    void startGame();
    virtual void closeDayTurn() { endOfTurn = false; }

    // ---- relations ----------------------------------------------------------------------
    void parsePlayersRelationship();
    void setEnemy(mx::Node* player);
    void setAllied(mx::Node* player);
    void setNeutral(mx::Node* player);
    bool isEnemyOf(mx::Node* player) const;
    bool isAlliedOf(mx::Node* player) const;
    bool isSubmittedTo(mx::Node* player) const;
    bool isSubmitterOf(mx::Node* player) const;
    virtual void isAttackedBy(mx::Node* enemyPlayer, const mx::Variant& wherePos);
    void _on_unit_LookAround_In(const mx::Variant& sprite, const mx::Variant& targetObj);
    void _on_unit_LookAround_Out(const mx::Variant& sprite, const mx::Variant& targetObj);

    // ---- king and home ------------------------------------------------------------------
    mx::Node* getKingUnit() const { return kingUnit.get(); }
    virtual void setKingUnit(mx::Node* unit);
    void setKingHome(mx::Node* cell);
    bool recognizeKingHome(const mx::Array& cellVector);

    // ---- lost and won -------------------------------------------------------------------
    virtual bool isLostTheGame();
    bool isLostTheGame_AllUnitsDead();
    bool isLostTheGame_AllMapCellBuildingConquered();
    virtual bool isWonTheGame();
    virtual void spriteIsDead(mx::Node* sprite);

    // ---- cash flow ----------------------------------------------------------------------
    void resetFlowBalance();

    // ---- state and network --------------------------------------------------------------
    virtual mx::Dictionary get_state();
    virtual void set_state(const mx::Dictionary& data);
    void complete_state(const mx::Dictionary& data);
    void execNetworkSync();
    void execNetworkMethod(const mx::String& methodName, const mx::Variant& methodArgs);

    // ---- names and texts ----------------------------------------------------------------
    mx::String getName() const { return get_name(); }
    void setName(const mx::String& value);
    mx::String getType() const { return type; }
    bool getCpu() const { return cpu; }
    virtual mx::String toString() const;
    mx::String toStringDebug();
    mx::String toStringDebugAI();
    void printDebug(const mx::String& text);

    GameSession* getGameSession() const;
    // Goes through the virtual toString, so a derived side that overrides that one changes both
    // texts.
    mx::String to_string() const override { return toString(); }

    // ---- costs, creation and upgrades (Player_create.cpp) -------------------------------
    bool checkCost(mx::Node* objClassTemplate);
    mx::String checkCostMessageStr(mx::Node* objClassTemplate);
    void payCost(mx::Node* objClassTemplate);
    bool checkCreationMapCellIn(mx::Vector2 destPosition, mx::Node* objClassTemplate);
    mx::Node* createSpriteIn(const mx::Variant& objClass, mx::Node* objClassTemplate, mx::Vector2 destPosition);
    mx::Node* createObjectIn(const mx::Variant& objClass, mx::Node* objClassTemplate, mx::Vector2 destPosition);
    mx::Node* createMapCellIn(const mx::Variant& objClass, mx::Node* objClassTemplate, mx::Vector2 destPosition);
    void upgradeSprite(mx::Node* unit);
    void upgradeMapCell(mx::Node* tileObj);
    void upgradeObject(mx::Node* obj);

private:
    // Costs, creation and upgrades (Player_create.cpp).
    static void bind_creation(mx::ClassBinder<Player>& b);
    // Amounts are never below 0 when they come from price_of, so paying cannot raise a stock.
    struct Price {
        int64_t money = 0, food = 0, wood = 0, mineral = 0, house = 0;
    };
    // Not const, since it remembers which templates it has already warned about.
    Price price_of(mx::Node* objClassTemplate);
    mx::Node* new_instance(const mx::Variant& objClass, mx::Node* objClassTemplate, mx::Node* container,
                           const char* op);
    mx::Node* create_placed(const mx::Variant& objClass, mx::Node* objClassTemplate, mx::Vector2 destPosition,
                            bool actor);
    void creation_done(const char* event, const char* relay, mx::Node* made);
    std::vector<uint64_t> negativeCostWarned_;  // templates whose negative cost was reported

    void set_collision_masks();
    mx::Node* players_container() const;
    mx::Node* building_named(const mx::String& name) const;
};
