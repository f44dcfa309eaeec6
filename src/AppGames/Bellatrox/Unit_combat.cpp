// The unit's fight: the attack step of the tick (is the chosen enemy in reach from here, with
// a free line of fire for a firing unit in turns), the damage estimate and the damage step
// (flank and rear, panic of the neighbours, the turn's allowances, the attacked side told,
// the kill with its experience and full heal), the strength and tactical priority, and the
// four hooks the attack animations call.
#include "engine/canvas/CanvasItem.h"
#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

using mx::Node;
using mx::Variant;

namespace {

// Carries an attack from the decision to its result in separate steps. actionAttack tests the
// target and raises the attack flag, then the animation hooks fire, play the sound or strike. A
// unit that does not fire strikes through the damage hook, while a bullet calls the damage step
// when it lands. Both ways end in actionAttack_DamageApply, which settles life, allowances and
// experience. In turn mode the lifeDayLastTick_hasAttacked flags let each hook act once per
// attack, so their order of setting and clearing matters.
Unit* unit_of(const Variant& v) { return dynamic_cast<Unit*>(v.to_object()); }

}  // namespace

void Unit::bind_combat(mx::ClassBinder<Unit>& b) {
    b.method("actionAttack", &Unit::actionAttack);
    b.method("actionAttack_DamageEval", &Unit::actionAttack_DamageEval);
    // The bound name leads to the version that returns the damage, which the bullet branch of
    // handleCollision reads. The C++ method of the same name discards it.
    b.method("actionAttack_DamageLogic", &Unit::actionAttack_DamageApply);
    b.method("getStrenghtEvaluation", &Unit::getStrenghtEvaluation);
    b.method("getTacticalPriorityEvaluation", &Unit::getTacticalPriorityEvaluation);
}

void Unit::session_flag(const char* name) {
    if (Node* s = session(); s && s->has_property(name)) s->set(name, true);
}

// ---- the attack step -----------------------------------------------------------------------

bool Unit::actionAttack(double) {
    auto* enemy = unit_of(fkUnitToAttack);
    if (!enemy || attackAttempts <= 0) return false;
    MapCell* here = getLoc();
    MapCell* theirs = enemy->getLoc();
    const int64_t range = getAttackRangeQ();
    // A target without a cell gets distance 0, which would pass the range test, so theirs is
    // tested again beside it.
    const int64_t d = theirs ? distanceLocQ(theirs) : 0;
    // A dead or no longer hostile target frees the unit. Being out of range or lacking a clear
    // line only returns false, so the target is kept for a later try.
    if (!enemy->isAliveUnit()) {
        freeFromBusyStatus();
        return false;
    }
    auto* mine = dynamic_cast<Player*>(getOwnerPlayer());
    Node* their_owner = enemy->getOwnerPlayer();
    if (!mine || !mine->isEnemyOf(their_owner)) {
        freeFromBusyStatus();
        return false;
    }
    if (d > range || !theirs) return false;
    // The line of fire matters only to a firing unit in turns, and even then not with the skip
    // flag or on a cell that adds range.
    bool can = !isFiringUnit() || !turn_mode() || attackRangeSkipLineOfFire ||
               (here && here->getAttackRangeQAddedPoints() > 0);
    if (!can && here) {
        WarMap* m = war_map();
        can = m && m->isFreePath(here->row.to_int(), here->col.to_int(), theirs->row.to_int(), theirs->col.to_int(),
                                 false, false, true, true, false);
    }
    if (!can) return false;
    lifeDayLastTick_hasAttacked = true;
    session_flag("lifeDayLastTick_hasAttacked");
    // The target is kept apart from fkUnitToAttack, which the damage step clears for a player's
    // unit in turns. The hooks read this copy.
    lastAttackedUnit = Variant(enemy);
    setDirection(theirs);
    _updateAnimatedSprite();
    // Dropping the target cell ends the walk, as actionMoveToTargetLoc does nothing without one.
    setTargetLoc(Variant());
    return true;
}

// ---- damage --------------------------------------------------------------------------------

int64_t Unit::actionAttack_DamageEval(Node* target, bool considerBackSideAttack) const {
    auto* t = dynamic_cast<Unit*>(target);
    if (!t) return 0;
    // A pure estimate that changes no state: attack 7 against defence 4 gives 3, and 3 against 4
    // gives 0, not -1.
    const int64_t dmg = getAttackPoints(target) - t->getDefendPoints(const_cast<Unit*>(this), considerBackSideAttack);
    return dmg > 0 ? dmg : 0;
}

void Unit::actionAttack_DamageLogic(Node* target, bool considerBackSideAttack) {
    actionAttack_DamageApply(target, considerBackSideAttack);
}

int64_t Unit::actionAttack_DamageApply(Node* target, bool considerBackSideAttack) {
    auto* t = dynamic_cast<Unit*>(target);
    Node* mine = getOwnerPlayer();
    Node* theirs = t ? t->getOwnerPlayer() : nullptr;
    // Both sides need an owner, because the attacked owner is called further down.
    if (!t || !mine || !theirs) return 0;
    const int64_t attack = getAttackPoints(target);
    const int64_t defence = t->getDefendPoints(this, considerBackSideAttack);
    const int64_t damage = attack - defence > 0 ? attack - defence : 0;
    MapCell* their_cell = t->getLoc();
    if (damage > 0) {
        // A flank hit is recognised by its result: the defence is no more than the cell's own
        // bonus. With a bonus of 2, a defence of 2 counts as flanked and a defence of 5 does not.
        if (getLoc() && their_cell && defence == their_cell->getDefendAddedPoints()) {
            t->lifeDayLastTick_hasBeenFlankAttacked = true;
            t->session_flag("lifeDayLastTick_hasBeenFlankAttacked");
        }
        t->setDamage(damage);
        lifeDayLastTick_hasInflictedDamagedPoints = damage;
        WarMap* m = war_map();
        // The alarm level is read after the hit, and panic spreads only to living units of the
        // struck unit's owner.
        if (their_cell && m && t->alarmLevel == SEVERITY_HIGH) {
            for (const Variant& v : m->findUnitsNearCell(their_cell, theirs, -1, -1, 1, 1)) {
                auto* n = unit_of(v);
                if (!n || n == t || !n->isAliveUnit()) continue;
                n->lifeDayLastTick_isPanic = true;
                n->session_flag("lifeDayLastTick_isPanic");
                // Panic alone must not kill, so a neighbour whose life is at or below the cost is
                // marked as panicking but loses nothing.
                if (n->lifePoints > PANIC_DAMAGEFORNEAREST) n->setDamage(PANIC_DAMAGEFORNEAREST);
                n->_updateAnimatedSpriteDamage();  // the panic marker and the damage shown
            }
        }
        printDebug(get_name() + " has attacked " + t->get_name() + " at " +
                   (their_cell ? their_cell->toStringMinimal() : mx::String("-")) + " inflicting damage of " +
                   std::to_string(damage));
    }
    if (turn_mode()) {
        // A player's unit must be given a target again for each attack, while a computer unit
        // keeps its own.
        if (!getCpu()) fkUnitToAttack = Variant();
        // Only a hit that does damage stops the target from moving, but the attacker gives up its
        // own movement either way.
        if (damage > 0) t->moveDistancePoints = 0;
        moveDistancePoints = 0;
        --attackAttempts;
        // With attempts left the flags are cleared so the hooks can run again. Starting from 2,
        // the first attack leaves 1 and clears them; the second leaves 0 and they stay set.
        if (attackAttempts > 0)
            lifeDayLastTick_hasAttacked = lifeDayLastTick_hasAttacked_Fired = lifeDayLastTick_hasAttacked_SoundEffect =
                lifeDayLastTick_hasAttacked_DamageEffect = false;
    }
    // The attacked side is told even when the damage was 0.
    if (theirs->has_method("isAttackedBy")) {
        MapCell* here = getLoc();
        theirs->call("isAttackedBy", Variant(mine), here ? Variant(here) : Variant());
    }
    // A target already aiming at this unit is not told again, as its answer is already chosen.
    if (t->fkUnitToAttack.to_object() != this) t->isAttackedBy(this);
    if (!t->isAliveUnit()) {
        printDebug(t->get_name() + " has been killed.");
        freeFromBusyStatus();
        if (experience < MAX_EXPERIENCE) {
            ++experience;
            if (Node* star = node_experience.get()) {
                // The first and second kills show their own star and later ones the third. A
                // missing texture leaves the old picture, but the star is still shown.
                const Variant tex = experience == 1 ? experienceStar1 : experience == 2 ? experienceStar2 : experienceStar3;
                if (!tex.is_nil()) star->set("texture", tex);
                set_node_visible(star, true);
            }
        }
        // The heal comes with every kill, even at full experience, and precedes updateAlarmLevel
        // so that the level is taken from the restored life.
        lifePoints = lifePointsDefault;
        updateAlarmLevel();
    }
    if (turn_mode() && !getCpu() && !isUsableInThisTurn())
        if (WarMap* m = war_map(); m && m->userSelectedUnit.get() == this) _deselectUnit();
    return damage;
}

// ---- evaluations ---------------------------------------------------------------------------

int64_t Unit::getStrenghtEvaluation() const {
    if (!isAliveUnit()) return 0;
    // Strength grows with remaining life: attack 5 and defence 3 with 10 life give 80, and with 5
    // life only 40.
    return (getAttackPoints(nullptr) + getDefendPoints(nullptr, false)) * lifePoints;
}

int64_t Unit::getTacticalPriorityEvaluation() const {
    const int64_t attack = getAttackPoints(nullptr);
    const int64_t sum = attack + getDefendPoints(nullptr, false);
    if (!isAliveUnit() || sum <= 0) return 0;
    return attack / sum;
}

// ---- the attack hooks ----------------------------------------------------------------------

void Unit::_updateAnimatedSpriteAttack() {
    lifeDayLastTick_hasAttacked_Animation = true;
    if (turn_mode()) set_grid_marker();
}

void Unit::_updateAnimatedSpriteFireBullet() {
    if (!isFiringUnit()) return;
    // In real time each call fires. In turns the flag allows one shot per attack, and later calls
    // fall through to the fire emitter below.
    if (!turn_mode() || (lifeDayLastTick_hasAttacked && !lifeDayLastTick_hasAttacked_Fired)) {
        auto* target = unit_of(lastAttackedUnit);
        // Set before the target is tested, so a lost target also uses up the shot.
        lifeDayLastTick_hasAttacked_Fired = true;
        if (!target) {
            // The target is gone: the shot goes nowhere, and the turn ends by the fire timeout.
            last_fired_bullet_time_ms = mx::Clock::system_time_msecs();
            return;
        }
        fireBullet(bulletTypeSceneObj, target, target->get_position());
        // With neither a scene nor a bullet object no contact will report back, so the time is
        // stamped for the timeout instead.
        if (bulletTypeSceneObj.is_nil() && bulletObj.is_nil()) last_fired_bullet_time_ms = mx::Clock::system_time_msecs();
        return;
    }
    if (turn_mode() && lifeDayLastTick_hasAttacked_Fired)
        if (Node* fire = node_fireEmitter.get()) {
            set_node_visible(fire, true);
            if (fire->has_property("emitting")) fire->set("emitting", true);
        }
}

void Unit::_updateAnimatedSpriteSoundEffect() {
    if (!turn_mode() || (lifeDayLastTick_hasAttacked && !lifeDayLastTick_hasAttacked_SoundEffect)) {
        global_var* g = get_global_var();
        if (g && g->AUDIO_EVENTS) {
            g->playSoundFast(fkSoundFire);
            lifeDayLastTick_hasAttacked_SoundEffect = true;
        }
    }
}

void Unit::_updateAnimatedSpriteDamageEffect() {
    if (!lifeDayLastTick_hasAttacked) return;
    auto* target = unit_of(lastAttackedUnit);
    const bool gone = !target || !target->isAliveUnit() || target->lifeDayLastTick_hasDied;
    if (gone) {
        // Freed or killed since the attack step: the attack ends without effect.
        if (!lifeDayLastTick_hasAttacked_DamageEffect) lifeDayLastTick_hasAttacked_DamageEffect = true;
        return;
    }
    // A firing unit does its damage when the bullet makes contact, so striking here as well would
    // count twice.
    if (isFiringUnit()) return;
    if (!turn_mode() || !lifeDayLastTick_hasAttacked_DamageEffect) {
        // This must be set before the damage step, which may clear it for a further attempt. Set
        // afterwards, it would block the next attack's strike in turns.
        lifeDayLastTick_hasAttacked_DamageEffect = true;
        if (actionAttack_DamageApply(target, true) > 0) {
            target->execNetworkSync();
            target->_updateAnimatedSpriteDamage();
        }
    }
}
