// `Unit`: the war game's actor, one regiment, battery, king or general on one cell of the
// war map under a war side. Over the map actor it keeps its turn allowances, its pacing, the
// per-turn event flags, and the turn cycle: who may act in a tick, the one-at-a-time booking
// of the computer sides, the end of its turn, the close of turn, and its corpse.
#pragma once

#include <array>
#include <unordered_map>

#include "src/AppGames/Sprite.h"

class MapCell;
class WarMap;

class Unit : public Sprite {
    MX_CLASS(Unit, Sprite)
public:
    // ---- constants --------------------------------------------------------------------------
    static constexpr int CATEGORY_KING = 0;
    static constexpr int CATEGORY_GENERAL = 8;
    static constexpr int SEVERITY_VERYLOW = 0, SEVERITY_LOW = 1, SEVERITY_MEDIUM = 2, SEVERITY_HIGH = 3;
    static constexpr int DISTANCEQ_ADJACENTCELLS = 2;
    static constexpr int MINIMUM_ADJACENT_DISTANCEQ = 4;
    static constexpr int DAYSOFBUSY_BEFORELOOKAROUND_TURNBASED = 0, DAYSOFBUSY_BEFORELOOKAROUND_REALTIME = 60;
    static constexpr int DAYSOFIDLE_BEFORERETURNINGHOME_TURNBASED = 3, DAYSOFIDLE_BEFORERETURNINGHOME_REALTIME = 180;
    static constexpr int MAX_EXPERIENCE = 3;
    static constexpr int PANIC_DAMAGEFORNEAREST = 5;
    static constexpr int64_t FIRE_TIMEOUT_MS = 5000;
    inline static const mx::String DRAW_COLOR_DEFAULT = "#ffffff";
    inline static const mx::String DRAW_COLOR_BLOOD_1 = "#b8664a", DRAW_COLOR_BLOOD_2 = "#b85837",
                                   DRAW_COLOR_BLOOD_3 = "#b84a25", DRAW_COLOR_BLOOD_4 = "#b83d12",
                                   DRAW_COLOR_BLOOD_5 = "#b82f00";
    inline static const mx::String BOOKMARK_SCENE = "scenes/AppGames/Bellatrox/Scene_UI_Elite_Bookmark";

    // ---- pacing (set by the scenario start) -------------------------------------------------
    int64_t DAYSOFBUSY_BEFORELOOKAROUND = -1;
    int64_t DAYSOFIDLE_BEFORERETURNINGHOME = -1;
    int64_t MAX_ATTEMPTS_APPROACH_NOTFREECELL = 5;
    int64_t MINIMUM_LIFEPOINTS_ALARM = 5;
    int64_t MEDIUM_LIFEPOINTS_ALARM = 9;

    // ---- settings ---------------------------------------------------------------------------
    int64_t moveDistancePoints = 1;
    int64_t attackAttempts = 1;
    int64_t attackRangeQ = 0;
    bool attackRangeSkipLineOfFire = false;
    int64_t lookAroundDistance = 2;
    int64_t accessOnlySpecificCellCategory = -1;
    bool disableChangeDir = false;
    bool useOutOfSupplyLogic = false;
    mx::String bookmarkPath = "";
    mx::Variant bookmarkTexture;

    // ---- fields -----------------------------------------------------------------------------
    int64_t experience = 0;
    int64_t alarmLevel = SEVERITY_VERYLOW;
    int64_t moveDistancePointsDefault = 1, attackAttemptsDefault = 1;
    int64_t moveTurnSteps = 0;
    int64_t clockCycleForEachTurn = 0;
    int64_t busyDays = 0, idleDays = 0;
    int64_t actionLookAround_Counter = 0;
    mx::Variant loc_last, loc_last_last;
    mx::Variant fkHomeLoc, fkTargetLoc, fkTargetListLoc;
    int64_t problemsWhileFollowingPathToTargetLoc = 0;
    mx::Variant fkUnitToFollow;
    int64_t fkUnitToFollowRowOffset = 0, fkUnitToFollowColOffset = 0;
    mx::Variant fkUnitToAttack, lastAttackedUnit, lastAttackedByUnit;
    mx::Array aroundUnits;
    int64_t howManyNearFriends = 1, howManyNearEnemies = 0;
    bool isAlone = true;
    mx::Variant nearAddedPointLoc;
    bool isInAddedPointLoc = false, isNearAddedPointLoc = false, isNearFriendCity = false;
    bool isOutOfSupply = false;
    mx::Variant nearSupplyLoc;
    mx::Array pathToSupplyLoc;
    mx::Variant cell_player_color_type_index;

    // ---- per-turn event flags ---------------------------------------------------------------
    bool lifeDayLastTick_hasMoved = false;
    bool lifeDayLastTick_hasAttacked = false;
    bool lifeDayLastTick_hasAttacked_Animation = false;
    bool lifeDayLastTick_hasAttacked_Fired = false;
    bool lifeDayLastTick_hasAttacked_SoundEffect = false;
    bool lifeDayLastTick_hasAttacked_DamageEffect = false;
    bool lifeDayLastTick_hasAttacked_BloodEffect = false;
    bool lifeDayLastTick_hasBeenDamaged = false;
    int64_t lifeDayLastTick_hasBeenDamagedPoints = 0;
    int64_t lifeDayLastTick_hasInflictedDamagedPoints = 0;
    bool lifeDayLastTick_hasChangedObjBag = false;
    bool lifeDayLastTick_hasSuffered = false;
    bool lifeDayLastTick_hasBeenHealed = false;
    bool lifeDayLastTick_isPanic = false;
    bool lifeDayLastTick_hasBeenFlankAttacked = false;
    bool lifeDayLastTick_hasDied = false;

    // Child nodes (any may be missing).
    mx::WeakRef<mx::Node> node_app6a, node_experience, node_panicSpread, node_flankAttack, node_outOfSupply,
        node_bookmarkAnchor, node_bookmark, node_selection, node_movable, node_attackAvailable, node_fireEmitter,
        node_debugText;
    mx::Variant experienceStar1, experienceStar2, experienceStar3;

    // ---- the turn cycle ---------------------------------------------------------------------
    void initGameScenario(const mx::Variant& date);
    bool isMyDayTurn() const;
    void giveLife(double delta) override;
    void _processAsyncTasks(double delta);
    bool isEndedTheTurn() const;
    bool ifAttackDamageCompleted() const;
    void closeDayTurn();
    mx::Task mem_free() override;
    void updateBookmarkPos();

    // ---- life and damage --------------------------------------------------------------------
    void setDamage(int64_t damage) override;
    void die() override;

    // ---- the steps later rules fill (look around, follow, walk, attack) ---------------------
    void actionLookAround(double delta);
    void actionFollowUnit(double delta);
    void actionMoveToTargetLoc(double delta);
    bool actionAttack(double delta) override;

    // ---- attack hooks, called by the attack animations --------------------------------------
    void _updateAnimatedSpriteAttack();
    void _updateAnimatedSpriteFireBullet();
    void _updateAnimatedSpriteSoundEffect();
    void _updateAnimatedSpriteDamageEffect() override;

    // ---- predicates -------------------------------------------------------------------------
    MapCell* getLoc() const;
    bool isStaticUnit() const { return moveDistancePointsDefault == 0; }
    bool isMovableInThisTurn() const { return moveDistancePoints > 0 && (!useOutOfSupplyLogic || !isOutOfSupply); }
    bool isAttackReadyInThisTurn() const { return attackAttempts > 0; }
    bool isUsableInThisTurn() const { return isMovableInThisTurn() || isAttackReadyInThisTurn(); }
    // Position, distance, range, defence and reach (Unit_predicates.cpp).
    int64_t distanceQ(int64_t endRow, int64_t endCol) const;
    int64_t distanceLocQ(mx::Node* cell) const;
    bool isAdiacentCell(mx::Node* cell) const;
    bool isNearCell(mx::Node* cell) const;
    int64_t getAttackRange() const;
    int64_t getAttackRangeQ() const;
    int64_t getMoveDistancePointsQ() const { return moveDistancePoints * moveDistancePoints; }
    int64_t getDefendPoints(mx::Node* unitAttackedBy, bool considerBackSideAttack) const;
    bool canReach(int64_t endRow, int64_t endCol) const;
    bool canReachLoc(mx::Node* cellMap) const;
    bool isBusy() const override;
    bool isBusyBecauseMoving() const override;
    bool isBusyBecauseAttacking() const override;
    bool isFiringUnit() const { return isFiringSprite; }
    bool isFiringWeakUnit() const { return isFiringUnit() && (defendPoints == 0 || alarmLevel >= SEVERITY_MEDIUM); }
    bool isNearEnemyUnit() const { return howManyNearEnemies > 0; }
    bool isNearFriendUnit() const { return howManyNearFriends > 0; }
    void computeSupplyStatus();
    mx::Dictionary get_state() override;

    // ---- descriptions, trace and the debug panel (Unit_texts.cpp) ---------------------------
    mx::String toString() const override;
    mx::String toStringManifest() const;
    mx::String toStringDebug() override;
    void printDebug(const mx::String& text) override;
    // Z shows the debug panel with the selected unit's dump and trace, X hides it.
    void _handle_ui_controller();
    void fight(mx::Node* collider);
    mx::Variant getTexture() const override;

    // ---- orders and path steps (Unit_orders.cpp) --------------------------------------------
    void setTargetLoc(const mx::Variant& locationDest);
    void setUnitToAttack(const mx::Variant& value);
    void setUnitToFollow(const mx::Variant& value) { fkUnitToFollow = value; }
    void freeFromBusyStatus() override;
    void resetPlan() override;
    void isAttackedBy(mx::Node* attacker) override;
    void actionAttack_EvaluateEnemyUnit(mx::Node* enemyUnit);
    mx::Variant findPathMap(mx::Node* endMapCell);
    bool approachTargetLoc_followPath(double delta);
    // Attack strength: attack points, experience, the carried items' and the cell's bonuses.
    int64_t getAttackPoints(mx::Node* unit) const;
    // ---- movement and approach (Unit_move.cpp) ----------------------------------------------
    // One approach step: the target cell when no path exists, the cell where a step failed, or nil.
    mx::Variant approachTargetLoc(double delta, bool findPath);
    // Faces a cell (from the unit's cell origin to the cell's; never when the facing is locked).
    void setDirection(mx::Node* loc);

    // Whether this unit holds the session's action booking.
    bool holdsBooking() const;

    // ---- sight, selection, damage and state (Unit_sight.cpp) --------------------------------
    void _on_VisibilityLongRange_Area2D_body_entered(mx::Node* body);
    void _on_VisibilityLongRange_Area2D_body_exited(mx::Node* body);
    void _on_VisibilityLongRange_Area2D_area_entered(mx::Node* area);
    void _on_VisibilityLongRange_Area2D_area_exited(mx::Node* area);
    void actionLookAround_In(mx::Node* obj) override;
    void actionLookAround_Out(mx::Node* obj) override;
    bool _is_colliding() const;
    void _selectUnit(const mx::Variant& zoomToSet) override;
    void _deselectUnit() override;
    void setLifePoints(int64_t value) override;
    void spriteIsDead(mx::Node* sprite) override;
    void _updateAnimatedSpriteDamage() override;
    void set_state(const mx::Dictionary& data) override;
    // Scenario start: the sight area emptied, sized to `lookAroundDistance` cells and what is
    // inside it seen anew.
    void resetSightArea();
    // ---- alarm and supply (Unit_alarm.cpp) --------------------------------------------------
    void updateAlarmLevel();
    void updateOutOfSupplyStatus();
    // ---- combat (Unit_combat.cpp) -----------------------------------------------------------
    // The damage an attack on `target` deals now, without effects.
    int64_t actionAttack_DamageEval(mx::Node* target, bool considerBackSideAttack) const;
    // One attack on `target`, with its effects; the damage dealt (by name it answers this).
    int64_t actionAttack_DamageApply(mx::Node* target, bool considerBackSideAttack);
    void actionAttack_DamageLogic(mx::Node* target, bool considerBackSideAttack) override;
    int64_t getStrenghtEvaluation() const;
    int64_t getTacticalPriorityEvaluation() const;
    // ---- facing, cell change, capture and collisions (Unit_move.cpp, Unit_cellchange.cpp) ----
    // The compass facing, the APP-6A symbol turned to it and the ray one cell ahead.
    void setDirectionVector(mx::Vector2 vec) override;
    // A compass name ("N", "NE", "E", "SE", "S", "SO", "O", "NO"); any other: one line, facing kept.
    void setDirectionStr(const mx::String& dir) override;
    void handleChangeLoc(mx::Vector2 newPos) override;
    void handleCollision(mx::Node* collider, mx::Vector2 where) override;
    void moveBackUnit(mx::Node* whereLoc);
    void swapUnit(mx::Node* whereLoc, mx::Node* unitSwap);
    void swapUnitPos(mx::Node* unitSwap);
    // The cell this unit holds as an obstacle of the path engines in turns, or null.
    MapCell* occupiedCell() const;
    // Gives the held cell back; it stays an obstacle while another living unit stands on it.
    void releaseOccupiedCell();

protected:
    void _ready();

private:
    static void bind_predicates(mx::ClassBinder<Unit>& b);
    static void bind_orders(mx::ClassBinder<Unit>& b);
    static void bind_texts(mx::ClassBinder<Unit>& b);
    // Whole cells of range added by the unit's cell, for a firing unit on a range-bonus cell; else -1.
    int64_t range_bonus_cells() const;
    template <int64_t V>
    int64_t k_() const { return V; }
    mx::String get_DRAW_COLOR_DEFAULT() const { return DRAW_COLOR_DEFAULT; }
    mx::Array get_DRAW_COLOR_BLOOD_ARRAY() const;
    // The one method a network peer may have this unit run.
    mx::Array get_peerMethods() const { return mx::Array{mx::String("closeDayTurn")}; }
    WarMap* war_map() const;
    mx::Node* session() const;
    bool turn_mode() const;
    bool mixed_mode() const;
    void release_booking();
    void place_on_cell_centre();
    void clear_turn_flags();
    void show_owner_flag(mx::Node* flag_holder);
    void set_grid_marker();
    void setup_path_engine();
    void setup_bookmark();
    // Sight, combat, alarm and look-around (their files).
    static void bind_sight(mx::ClassBinder<Unit>& b);
    static void bind_alarm(mx::ClassBinder<Unit>& b);
    static void bind_combat(mx::ClassBinder<Unit>& b);
    static void bind_lookaround(mx::ClassBinder<Unit>& b);
    // The relation each unit in sight was counted with (1 friend, -1 enemy, 0 neither).
    std::unordered_map<mx::ObjectID, int> sightCounted_;
    // Look-arounds in a row that found the unit idle (for the return home).
    int64_t idleLookArounds_ = 0;
    void sight_uncount(mx::Node* other);
    // isEnemyOf and isAlliedOf of the actor, asked of the two owners directly.
    bool enemy_unit(mx::Node* other) const;
    bool allied_unit(mx::Node* other) const;
    // The relation another unit is counted with in sight: 1 allied, -1 enemy, 0 neither.
    int sight_relation(mx::Node* other) const;
    // A cell seen at squared distance `d`: the named-cell list and the preferred cell.
    void sight_cell(MapCell* cell, int64_t d);
    // Where each unit key stood in data_dict at the last refresh (-1: unknown).
    std::array<int, 26> unit_state_slots_ = [] {
        std::array<int, 26> a;
        a.fill(-1);
        return a;
    }();
    void session_flag(const char* name);
    void lookaround_scan();
    mx::Node* lookaround_choose_enemy();
    void lookaround_call_help(Unit* enemy);
    void lookaround_place(bool idleHome);
    // Cell change and occupancy helpers (Unit_cellchange.cpp).
    static void bind_cellchange(mx::ClassBinder<Unit>& b);
    void capture_cell(MapCell* cell);
    void occupy_cell(MapCell* cell);
    void refresh_local_overlay(bool show);
    mx::Vector2 return_point(mx::Node* whereLoc) const;
    mx::WeakRef<MapCell> occupied_;
};
