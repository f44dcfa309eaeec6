// `WarPlayer`: a side of a war battle. Over the player it keeps three wings (unit groups that
// the tactical model fills), takes part in the war session's turns, chooses once per turn the
// enemy to attack and, with wing tactics on, a tactic that sends its wings; it picks the town
// to defend when attacked; it finds its king and the king's home, and loses by the king, the
// king's home or an army unable to fight on (WarPlayer_king.cpp).
#pragma once

#include <vector>

#include "src/AppGames/Bellatrox/UnitGroup.h"
#include "src/AppGames/Player.h"

class MapCell;
class WarMap;

class WarPlayer : public Player {
    MX_CLASS(WarPlayer, Player)
public:
    inline static const mx::String TACTIC_FRONTAL_ATTACK = "Frontal Attack";
    inline static const mx::String TACTIC_FLANK_ATTACK_LEFT = "Flank Attack Left";
    inline static const mx::String TACTIC_FLANK_ATTACK_RIGHT = "Flank Attack Right";
    inline static const mx::String TACTIC_PENETRATION = "Penetration";
    inline static const mx::String TACTIC_TURNING_LEFT = "Turning Left";
    inline static const mx::String TACTIC_TURNING_RIGHT = "Turning Right";
    inline static const mx::String TACTIC_INFILTRATION = "Infiltration";
    static constexpr double TACTIC_RATIO_MIN = 1.25;

    // ---- settings ---------------------------------------------------------------------------
    bool useTactic_enemyArmyWeakness = true;
    bool useTactic_strategicLocConquest = false;

    // ---- fields -----------------------------------------------------------------------------
    mx::Ref<UnitGroup> unitGroup_LeftWing, unitGroup_Center, unitGroup_RightWing;
    bool activatePlayerTactic = false;
    mx::Variant tacticToUse;  // nil, or one of the tactic texts
    mx::WeakRef<mx::Node> lastAttackedByEnemyLoc;
    int64_t clockCycleForEachTurn = 0;
    int64_t endTurnStat_unitsAtCommandBeginning = 0, endTurnStat_unitsAtCommandDied = 0;

    // ---- turns and step ---------------------------------------------------------------------
    void giveLife(double delta) override;
    bool isMyDayTurn() const;
    bool isEndedTheTurn() const;
    void closeDayTurn() override;
    void actionLookAround(double delta) override;
    void actionDefend(double) override {}
    void actionAttack(double) override {}

    // ---- targets ----------------------------------------------------------------------------
    mx::Node* chooseAttackCellDestinationLogic(mx::Node* dest) const;
    mx::Node* findNearestStrategicCityCell_My(mx::Node* cell) const;
    mx::Node* findNearestStrategicCityCell_Allied(mx::Node* cell) const;
    mx::Node* findNearestStrategicCityCell_Enemy(mx::Node* cell) const;
    mx::Node* findNearestStrategicCell_My(mx::Node* cell) const;
    mx::Node* findNearestStrategicCell_Allied(mx::Node* cell) const;
    mx::Node* findNearestStrategicCell_Enemy(mx::Node* cell) const;
    void isAttackedBy(mx::Node* enemy, const mx::Variant& where) override;
    void setFkLocToDefend(mx::Node* cell);
    void setFkLocToAttack(mx::Node* toAttack);
    int64_t getStrenghtEvaluation() const;

    // ---- king, loss and win (WarPlayer_king.cpp) --------------------------------------------
    void initGameScenario(const mx::Variant& date);
    bool recognizeKing();
    void setKingUnit(mx::Node* unit) override;
    bool isLostTheGame() override;
    bool isTheKingDead() const;
    void die();
    void spriteIsDead(mx::Node* sprite) override;
    mx::String toString() const override;

    // The three wings in the order left, centre, right.
    UnitGroup* wing(int index) const { return wingRef(index).get(); }
    mx::Ref<UnitGroup> wingRef(int index) const;

protected:
    void _ready();

private:
    static void bind_king(mx::ClassBinder<WarPlayer>& b);
    template <const mx::String* S>
    mx::String text_() const { return *S; }
    WarMap* war_map() const;
    mx::Node* session() const;
    bool trace() const;
    void chooseTactic(WarPlayer* enemy);
    void carryOutTactic(WarPlayer* enemy);
    // Sends a wing towards a cell through the target choice.
    void send_wing(UnitGroup* group, mx::Node* dest);
    // The cell of the flank point beside an enemy wing, moved inside the grid.
    mx::Node* flank_point(UnitGroup* enemyWing, UnitGroup* ownWing, int side) const;
    // The nearest of the sides' answers (a strictly nearer one replaces the current one).
    mx::Node* nearest_over(mx::Node* cell, const std::vector<mx::Node*>& sides, bool cities) const;
    std::vector<mx::Node*> self_and_allies() const;
    mx::Variant get_unitGroup_LeftWing() const { return mx::Variant(std::static_pointer_cast<mx::Object>(unitGroup_LeftWing)); }
    mx::Variant get_unitGroup_Center() const { return mx::Variant(std::static_pointer_cast<mx::Object>(unitGroup_Center)); }
    mx::Variant get_unitGroup_RightWing() const { return mx::Variant(std::static_pointer_cast<mx::Object>(unitGroup_RightWing)); }
    // A king's death reported through the dead-actor protocol: the reference is cleared then,
    // the report is kept so that the next loss test still finds the king dead.
    mx::String kingDeathReported_;  // the dead king's name, or ""
};
