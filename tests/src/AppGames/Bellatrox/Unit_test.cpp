// The war unit's turn cycle on the war map with the session and player doubles: path
// engines per kind, the booking, the tick budget, the end of a turn, the close of turn, the
// mixed mode and the corpse.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"
#include "tests/src/AppGames/Bellatrox/WarDoubles.h"
#include "tests/src/AppGames/Bellatrox/WarTestSupport.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

// Members are bound under their C++ names, the strings that get and call look up, so renaming a
// field means renaming its string here too. realtimeSwitches and informed stay unbound: they are
// plain C++ records that the tests read directly.
MX_REGISTER_CLASS(WarSessionDouble)
void WarSessionDouble::_bind(mx::ClassBinder<WarSessionDouble>& b) {
    b.property("spriteDeadListeners", &WarSessionDouble::spriteDeadListeners);
    b.property("players", &WarSessionDouble::players);
    b.property("turnBased_ActionBooking_feature", &WarSessionDouble::turnBased_ActionBooking_feature);
    b.property("turnBasedCurrentSpriteActionBooking", &WarSessionDouble::turnBasedCurrentSpriteActionBooking);
    b.property("turnBasedCurrentSpriteActionBookingTimeStart",
               &WarSessionDouble::turnBasedCurrentSpriteActionBookingTimeStart);
    b.property("clockCycleForEachTurnDefault", &WarSessionDouble::clockCycleForEachTurnDefault);
    b.property("currentUnitsMoved", &WarSessionDouble::currentUnitsMoved);
    b.property("mixedMode", &WarSessionDouble::mixedMode);
    b.property("lifeDayLastTick_hasBeenDamaged", &WarSessionDouble::lifeDayLastTick_hasBeenDamaged);
    b.property("lifeDayLastTick_hasDied", &WarSessionDouble::lifeDayLastTick_hasDied);
    // The double does not just record the switch. It also writes gv->realtimeMode, so a test can
    // check both how often the mode was switched and the mode that results.
    b.method("setRealtimeMode", &WarSessionDouble::setRealtimeMode);
    b.method("spriteDeadListenersInform", &WarSessionDouble::spriteDeadListenersInform);
}
MX_REGISTER_CLASS(WarPlayerDouble)
void WarPlayerDouble::_bind(mx::ClassBinder<WarPlayerDouble>& b) {
    b.property("myTurn", &WarPlayerDouble::myTurn);
    b.method("isMyDayTurn", &WarPlayerDouble::isMyDayTurn);
}

namespace {

constexpr const char* SCENE = "tests/src/AppGames/Bellatrox/fixtures/UnitTest";

using war_test::count_of;
using war_test::printed;

// Each test gets a new tree, global_var and scene. The order in SetUp matters: gv has to be in the
// tree before load_scene, which reads the map and the session back from it. gv, scene, war and
// session are plain pointers, and TearDown only drops the tree.
class UnitTest : public testing::Test {
protected:
    void SetUp() override {
        tree_ = std::make_unique<mx::SceneTree>();
        gv = new global_var();
        gv->set_name("global_var");
        gv->APPLICATION_TITLE_KEYNAME = "BellatroxVetera";
        gv->realtimeMode = false;  // battles run in turns
        tree_->get_root()->add_child(gv);
        load_scene();
    }
    void TearDown() override { tree_.reset(); }
    // This is separate from SetUp because one test loads the scene a second time. A failed ASSERT
    // here leaves only this helper, and googletest then skips the test body if that happened
    // during SetUp.
    void load_scene() {
        testing::internal::CaptureStdout();
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(SCENE);
        ASSERT_TRUE(packed);
        scene = packed->instance();
        tree_->get_root()->add_child(scene);
        tree_->step_frames(1);
        testing::internal::GetCapturedStdout();
        // The pause flag and the title are set after the scene's first frame, so whatever that
        // frame did to them, a test starts unpaused and under this title.
        gv->GAME_PAUSE = false;
        gv->APPLICATION_TITLE_KEYNAME = "BellatroxVetera";
        war = dynamic_cast<WarMap*>(gv->map.get());
        ASSERT_NE(war, nullptr);
        session = dynamic_cast<WarSessionDouble*>(gv->gameSession.get());
        ASSERT_NE(session, nullptr);
    }
    // The side names used by the tests match the ending of the unit types, as ROMAN does in
    // Soldier_ROMAN. myTurn starts as true, so a test has to clear it to take the turn away.
    WarPlayerDouble* player(const String& name, bool cpu) {
        auto* p = new WarPlayerDouble();
        p->set_name(name);
        p->cpu = cpu;
        gv->playersNodeContainer.get()->add_child(p);
        return p;
    }
    // The unit goes through the map's own builder and then through initGameScenario, so it has its
    // pacing values before a test looks at it. A failed build is reported with EXPECT because
    // ASSERT cannot be used in a function that returns a value. The caller then gets null.
    Unit* unit(const String& name, const String& type, Node* owner, int row, int col) {
        testing::internal::CaptureStdout();
        auto* u = dynamic_cast<Unit*>(war->buildMapSingleUnit(name, type, owner, row, col, Variant()));
        testing::internal::GetCapturedStdout();
        EXPECT_NE(u, nullptr);
        if (u) u->initGameScenario(Variant());
        return u;
    }
    void frames(int n) { printed([&] { tree_->step_frames(n); }); }
    // A computer unit sent to a far cell really walks there: it needs the map's path engines
    // (set up before the units are placed) and points for more cells than its 60-tick budget
    // lets it walk, so that it is still on its way when the budget runs out.
    void send_far(Unit* u, int row, int col) {
        // This raises only the points left for the current turn. The default stays as it is, and a
        // close of turn renews from that default, so the 20 points do not last beyond it.
        u->moveDistancePoints = 20;
        u->fkTargetLoc = Variant(war->getLoc(row, col));
    }

    std::unique_ptr<mx::SceneTree> tree_;
    global_var* gv = nullptr;
    Node* scene = nullptr;
    WarMap* war = nullptr;
    WarSessionDouble* session = nullptr;
};

TEST_F(UnitTest, ReadyStepTakesItsAllowancesAndType) {
    Unit* u = unit("Legio", "Soldier_ROMAN", player("ROMAN", true), 1, 1);
    EXPECT_EQ(u->getType(), "Unit");
    EXPECT_EQ(u->data_dict["type"].to_string(), "Unit");
    EXPECT_TRUE(u->fkSoundFireDisabled);
    EXPECT_EQ(u->moveDistancePointsDefault, 1);
    EXPECT_EQ(u->attackAttemptsDefault, 1);
    EXPECT_EQ(u->DAYSOFBUSY_BEFORELOOKAROUND, 0);
    EXPECT_EQ(u->DAYSOFIDLE_BEFORERETURNINGHOME, 3);
    EXPECT_EQ(u->MAX_ATTEMPTS_APPROACH_NOTFREECELL, 0);
    // The home is the cell the unit was placed on, compared as the same object and not by
    // coordinates.
    EXPECT_EQ(u->fkHomeLoc.to_object(), war->getLoc(1, 1));
    EXPECT_EQ(u->AI_Astar.to_object(), war->get_AI_Astar().to_object());  // unrestricted: the map's engine
    EXPECT_EQ(u->get("CATEGORY_GENERAL").to_int(), 8);
}

// The same unit is initialised three times, so each call has to overwrite the values of the one
// before. Real time in mixed mode keeps the turn values 0 and 3 but takes the 5 attempts of real
// time. The attempts therefore follow realtimeMode alone, while the other two also depend on
// mixedMode.
TEST_F(UnitTest, PacingByModeAtTheScenarioStart) {
    struct Case {
        bool realtime, mixed;
        int64_t busy, idle, attempts;
    } cases[] = {{false, false, 0, 3, 0}, {true, false, 60, 180, 5}, {true, true, 0, 3, 5}};
    Unit* u = unit("Legio", "Soldier_ROMAN", player("ROMAN", true), 1, 1);
    for (const auto& c : cases) {
        gv->realtimeMode = c.realtime;
        session->mixedMode = c.mixed;
        u->initGameScenario(Variant());
        EXPECT_EQ(u->DAYSOFBUSY_BEFORELOOKAROUND, c.busy);
        EXPECT_EQ(u->DAYSOFIDLE_BEFORERETURNINGHOME, c.idle);
        EXPECT_EQ(u->MAX_ATTEMPTS_APPROACH_NOTFREECELL, c.attempts);
    }
}

TEST_F(UnitTest, RestrictedKindsShareOneEnginePerMapAndGetANewOneOnALaterMap) {
    auto restricted = [&](const String& name, int col) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(
            "scenes/AppGames/Bellatrox/BellatroxVetera/Scene_BL_Unit_Cavalry_Roman");
        auto* u = dynamic_cast<Unit*>(packed->instance());
        u->set_name(name);
        // The restriction, the kind and the map are set before add_child because the unit picks
        // its path engine while it enters the tree. Set afterwards, they would come too late for
        // that choice.
        u->moveAccessDenied = 3;
        u->categoryDesc = "Cavalry_Roman";
        u->map = Variant(war);
        // The x value lies half a column into a column 64 wide: column 1 gives 96 and column 2
        // gives 160.
        u->set_position(Vector2(col * 64 + 32, 32));
        String out = printed([&] { gv->unitArmyNodeContainer.get()->add_child(u); });
        // Each restricted unit prints this line once, also the second one, which gets the engine
        // that is already there.
        EXPECT_EQ(count_of(out, "Unit " + name + " is using a local AI_Astar engine moveAccessDenied=3"), 1) << out;
        return u;
    };
    Unit* a = restricted("EquesA", 1);
    Unit* b = restricted("EquesB", 2);
    ASSERT_FALSE(a->AI_Astar.is_nil());
    EXPECT_EQ(a->AI_Astar.to_object(), b->AI_Astar.to_object());
    EXPECT_NE(a->AI_Astar.to_object(), war->get_AI_Astar().to_object());
    EXPECT_EQ(war->AI_Astar_local_engines.size(), 1u);
    // The address is kept only to compare it after the second load and is not dereferenced.
    mx::Object* first = a->AI_Astar.to_object();
    // A later battle in the same run: the cached engine is not registered with the new map.
    gv->current_scene = nullptr;
    scene->get_parent()->remove_child(scene);
    // From here until load_scene has run, war, session and scene still hold their old addresses,
    // so nothing may be called through them in between.
    scene->free();
    load_scene();
    Unit* c = restricted("EquesC", 1);
    EXPECT_NE(c->AI_Astar.to_object(), first);
    EXPECT_EQ(war->AI_Astar_local_engines.size(), 1u);
    // The shared entry is found under "Cavalry" although categoryDesc is "Cavalry_Roman". It now
    // holds the engine of the later map, no longer the first one.
    EXPECT_EQ(gv->getEngineFromShareMem("Cavalry").to_object(), c->AI_Astar.to_object());
}

// Both units belong to the same computer side, and the booking in the session decides which of
// them ticks. The walker takes it in the first frame, so its counter runs 1, 59, 60 while the idle
// unit stays at 0 until the booking is free.
TEST_F(UnitTest, OneComputerUnitActsAtATimeAndAnIdleOneEndsAfterOneTick) {
    WarPlayerDouble* rome = player("ROMAN", true);
    war->setupPathEngines();
    Unit* walker = unit("Walker", "Soldier_ROMAN", rome, 1, 1);
    Unit* idle = unit("Idle", "Soldier_ROMAN", rome, 1, 3);
    send_far(walker, 4, 6);  // on its way: keeps acting
    frames(1);
    EXPECT_EQ(session->turnBasedCurrentSpriteActionBooking.to_object(), walker);
    EXPECT_EQ(walker->clockCycleForEachTurn, 1);
    EXPECT_FALSE(idle->isMyDayTurn());
    EXPECT_EQ(idle->clockCycleForEachTurn, 0);
    frames(58);
    EXPECT_EQ(walker->clockCycleForEachTurn, 59);
    EXPECT_EQ(idle->clockCycleForEachTurn, 0);
    frames(1);  // the 60-tick budget: the walker gives the booking back, keeping its target
    EXPECT_TRUE(walker->isEndedTheTurn());
    EXPECT_EQ(walker->fkTargetLoc.to_object(), war->getLoc(4, 6));
    EXPECT_NE(walker->getLoc(), war->getLoc(1, 1));  // it has walked part of the way
    // In the same frame the idle unit books, has nothing to do and ends in its one tick.
    EXPECT_EQ(idle->clockCycleForEachTurn, 60);
    // An early end shows as a full counter. The idle unit jumps from 0 to 60 in its single tick,
    // which is why a test cannot read the ticks really used from this field.
    EXPECT_TRUE(idle->isEndedTheTurn());
    EXPECT_TRUE(session->turnBasedCurrentSpriteActionBooking.is_nil());
    // Each end of a turn adds one to the count, here the walker and the idle unit. The three extra
    // frames below prove that an ended unit is not counted again.
    EXPECT_EQ(session->currentUnitsMoved, 2);
    frames(3);
    EXPECT_EQ(walker->clockCycleForEachTurn, 60);  // ended units wait for the close of turn
    EXPECT_EQ(session->currentUnitsMoved, 2);
}

// The conditions are changed one at a time on the same units, so every check depends on the state
// left by the lines above it. Reordering them changes what each one proves.
TEST_F(UnitTest, WhoMayAct) {
    WarPlayerDouble* rome = player("ROMAN", true);
    WarPlayerDouble* gaul = player("CELTIC", false);
    Unit* cpu = unit("Cpu", "Soldier_ROMAN", rome, 1, 1);
    Unit* human = unit("Human", "Soldier_CELTIC", gaul, 2, 2);
    // A unit without an owner has no player to ask, and it may act.
    Unit* nobody = unit("Nobody", "Soldier_ROMAN", nullptr, 3, 3);
    EXPECT_TRUE(cpu->isMyDayTurn());
    EXPECT_TRUE(human->isMyDayTurn());
    EXPECT_TRUE(nobody->isMyDayTurn());
    rome->myTurn = false;
    EXPECT_FALSE(cpu->isMyDayTurn());
    // Both allowances have to be cleared for this check. The unit's player still has its turn, so
    // the refusal comes from the spent unit itself.
    human->moveDistancePoints = human->attackAttempts = 0;  // not usable any more
    EXPECT_FALSE(human->isMyDayTurn());
    session->turnBasedCurrentSpriteActionBooking = Variant(nobody);
    // The turn is given back first, so that the booking is the one thing left that can stop the
    // unit.
    rome->myTurn = true;
    EXPECT_FALSE(cpu->isMyDayTurn());  // another unit holds the booking
    session->turnBased_ActionBooking_feature = false;
    EXPECT_TRUE(cpu->isMyDayTurn());
    gv->realtimeMode = true;
    // In real time the player's turn no longer counts: the unit may act although myTurn is false.
    // The pause below still stops it.
    rome->myTurn = false;
    EXPECT_TRUE(cpu->isMyDayTurn());
    gv->GAME_PAUSE = true;
    EXPECT_FALSE(cpu->isMyDayTurn());
}

// The renewed moves are the default plus the cell's bonus. Plus gets 1 + 1 = 2. Minus would get 1
// - 3 = -2 but is held at 1. Static has a default of 0 and stays at 0 in spite of its bonus of 2.
// A hit costs the moves but not the attack, and missing supply costs both. A null line means that
// nothing may be printed.
TEST_F(UnitTest, CloseOfTurnRenewsAllowancesByCellHitAndSupply) {
    struct Case {
        const char* name;
        int move_bonus;
        int64_t default_moves;
        bool hit, out_of_supply;
        int64_t moves, attacks;
        const char* line;
    } cases[] = {
        {"Plus", 1, 1, false, false, 2, 1, nullptr},
        {"Minus", -3, 1, false, false, 1, 1, nullptr},
        {"Static", 2, 0, false, false, 0, 1, nullptr},
        {"Hit", 0, 1, true, false, 0, 1, "Hit:Hit has been damaged and can not be moved in the next turn."},
        {"Dry", 0, 1, false, true, 0, 0, "Dry:Dry is out of supply and can not be moved or attack in the next turn."},
    };
    gv->DEBUG = true;
    WarPlayerDouble* rome = player("ROMAN", true);
    int col = 0;
    for (const auto& c : cases) {
        Unit* u = unit(c.name, "Soldier_ROMAN", rome, 2, col);
        war->getLoc(2, col)->moveVelocityAddedPoints = c.move_bonus;
        ++col;
        u->moveDistancePointsDefault = c.default_moves;
        // Moves and attacks start at 0 and the counter at its full budget, as for a unit that has
        // used up its turn, so any allowance found later comes from closeDayTurn.
        u->moveDistancePoints = 0;
        u->attackAttempts = 0;
        u->clockCycleForEachTurn = 60;
        u->lifeDayLastTick_hasBeenDamaged = c.hit;
        u->lifeDayLastTick_hasAttacked = true;
        u->isOutOfSupply = c.out_of_supply;
        // This puts a line into the trace, without which the check for an empty trace would prove
        // nothing. It runs outside the capture, so its own output cannot end up in the compared
        // text.
        u->printDebug("before");
        String out = printed([&] { u->closeDayTurn(); });
        EXPECT_EQ(u->moveDistancePoints, c.moves) << c.name;
        EXPECT_EQ(u->attackAttempts, c.attacks) << c.name;
        EXPECT_EQ(out, c.line ? String(c.line) + "\n" : String()) << c.name;
        EXPECT_EQ(u->clockCycleForEachTurn, 0);
        EXPECT_TRUE(u->debugTrace.empty());
        EXPECT_FALSE(u->lifeDayLastTick_hasAttacked);
        EXPECT_FALSE(u->lifeDayLastTick_hasBeenDamaged);
    }
}

// Both units get the same kind of orders and one close of turn each. What differs is the cpu flag
// of the owner, which decides whether target and enemy are kept.
TEST_F(UnitTest, CloseOfTurnDropsHumanOrdersAndKeepsComputerOnes) {
    Unit* cpu = unit("Cpu", "Soldier_ROMAN", player("ROMAN", true), 1, 1);
    Unit* human = unit("Human", "Soldier_CELTIC", player("CELTIC", false), 2, 2);
    for (Unit* u : {cpu, human}) {
        u->fkTargetLoc = Variant(war->getLoc(5, 5));
        u->fkUnitToAttack = Variant(u == cpu ? human : cpu);
        u->closeDayTurn();
    }
    EXPECT_EQ(cpu->fkTargetLoc.to_object(), war->getLoc(5, 5));
    EXPECT_EQ(cpu->fkUnitToAttack.to_object(), human);
    EXPECT_TRUE(human->fkTargetLoc.is_nil());
    EXPECT_TRUE(human->fkUnitToAttack.is_nil());
}

TEST_F(UnitTest, AttackCompletionAndTheFireTimeout) {
    // Time is moved by hand here, so the limit can be tested to the millisecond without waiting.
    mx::Clock::set_virtual(true);
    Unit* u = unit("Ballista", "Archer_ROMAN", player("ROMAN", true), 1, 1);
    EXPECT_TRUE(u->ifAttackDamageCompleted());
    u->lifeDayLastTick_hasAttacked = true;
    EXPECT_FALSE(u->ifAttackDamageCompleted());  // melee: waits for the damage hook
    u->call("_updateAnimatedSpriteDamageEffect");
    EXPECT_TRUE(u->ifAttackDamageCompleted());
    // Clearing the damage flag makes the attack pending again, this time with a shot fired. The
    // timeout is counted from the fire hook.
    u->lifeDayLastTick_hasAttacked_DamageEffect = false;
    u->call("_updateAnimatedSpriteFireBullet");
    // A full counter alone does not end the turn: while the damage of an attack is pending, the
    // unit stays in its turn beyond 60 ticks.
    u->clockCycleForEachTurn = 60;
    String out = printed([&] { EXPECT_FALSE(u->isEndedTheTurn()); });
    EXPECT_EQ(out, "");
    mx::Clock::advance_msec(4999);
    EXPECT_FALSE(u->ifAttackDamageCompleted());
    // 4999 ms were still too early, and this one makes 5000. The attack now counts as completed
    // without any damage, and the unit prints the line below as it ends.
    mx::Clock::advance_msec(1);
    out = printed([&] { EXPECT_TRUE(u->isEndedTheTurn()); });
    EXPECT_EQ(out, "Unit:isEndedTheTurn():Ballista has attacked (fired) but still no DamageEffect!!! Timeout -> End this turn\n");
}

TEST_F(UnitTest, MixedModeDropsToTurnsAtTheFirstAttackOrHit) {
    WarPlayerDouble* rome = player("ROMAN", true);
    Unit* a = unit("A", "Soldier_ROMAN", rome, 1, 1);
    Unit* b = unit("B", "Soldier_ROMAN", rome, 3, 3);
    gv->realtimeMode = true;
    session->mixedMode = true;
    frames(2);
    EXPECT_TRUE(session->realtimeSwitches.empty());
    // The switch is set off here by a hit. The two quiet frames before it show that mixed mode
    // alone does not change anything.
    b->setDamage(1);
    EXPECT_TRUE(b->lifeDayLastTick_hasBeenDamaged);
    frames(1);
    // The list must hold exactly one entry: two units run in this frame, but the mode is switched
    // once.
    EXPECT_EQ(session->realtimeSwitches, std::vector<bool>{false});
    EXPECT_FALSE(gv->realtimeMode);
    (void)a;
}

// Death happens in two steps. setDamage marks the unit dead and frees the booking at once, before
// any frame runs. mem_free then turns the node into a corpse, which is complete one frame later.
TEST_F(UnitTest, ADeadUnitGivesTheBookingBackAndBecomesACorpse) {
    WarPlayerDouble* rome = player("ROMAN", true);
    war->setupPathEngines();
    Unit* u = unit("Fallen", "Soldier_ROMAN", rome, 1, 1);
    Unit* other = unit("Other", "Soldier_ROMAN", rome, 1, 3);
    send_far(u, 4, 4);
    frames(1);
    ASSERT_EQ(session->turnBasedCurrentSpriteActionBooking.to_object(), u);
    printed([&] { u->setDamage(1000); });
    EXPECT_TRUE(u->lifeDayLastTick_hasDied);
    EXPECT_TRUE(session->turnBasedCurrentSpriteActionBooking.is_nil());
    frames(1);  // not blocked: the other unit books, acts and ends
    EXPECT_EQ(other->clockCycleForEachTurn, 60);
    // The count is 1 after the other unit has ended, so the death itself is not counted as a unit
    // moved.
    EXPECT_EQ(session->currentUnitsMoved, 1);
    printed([&] { u->mem_free(); });
    frames(1);
    // The node outlives mem_free, so u may still be used. It has moved under the dead units' node,
    // lost its label and collision shape and kept its picture.
    EXPECT_EQ(u->get_parent(), gv->unitsDeadNode.get());
    EXPECT_EQ(u->get_node("Label"), nullptr);
    EXPECT_EQ(u->get_node("CollisionShape2D"), nullptr);
    EXPECT_EQ(session->informed, std::vector<String>{"Fallen"});
    auto* pic = dynamic_cast<mx::CanvasItem*>(u->get_node("AnimatedSpriteSheet"));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->get_modulate(), mx::Color(1, 1, 1, 1));
    EXPECT_TRUE(u->disabled);
}

// Here the unit is taken out and freed without dying, so setDamage has no part in releasing the
// booking.
TEST_F(UnitTest, AUnitFreedWhileHoldingTheBookingLeavesItFree) {
    WarPlayerDouble* rome = player("ROMAN", true);
    war->setupPathEngines();
    Unit* u = unit("Gone", "Soldier_ROMAN", rome, 1, 1);
    Unit* other = unit("Stays", "Soldier_ROMAN", rome, 1, 3);
    send_far(u, 4, 4);
    frames(1);
    ASSERT_EQ(session->turnBasedCurrentSpriteActionBooking.to_object(), u);
    u->get_parent()->remove_child(u);
    u->free();
    // Two outcomes are accepted: a cleared booking, or one that still holds a value whose object
    // reads as null. Code that reads the booking has to treat both as free.
    EXPECT_TRUE(session->turnBasedCurrentSpriteActionBooking.is_nil() ||
                session->turnBasedCurrentSpriteActionBooking.to_object() == nullptr);
    frames(1);
    EXPECT_EQ(other->clockCycleForEachTurn, 60);
}

TEST_F(UnitTest, AttackAnimationsCallTheHooksByTheirKeys) {
    WarPlayerDouble* rome = player("ROMAN", true);
    Unit* melee = unit("Hastatus", "Soldier_ROMAN", rome, 1, 1);
    Unit* archer = unit("Sagittarius", "Archer_ROMAN", rome, 1, 3);
    // The flag is set by hand and there is no target, so the hooks checked below come from the
    // animations played in the 30 frames.
    for (Unit* u : {melee, archer}) u->lifeDayLastTick_hasAttacked = true;
    frames(30);
    EXPECT_EQ(melee->getActionInProgress().to_string(), "fight");
    for (Unit* u : {melee, archer}) {
        EXPECT_TRUE(u->lifeDayLastTick_hasAttacked_Animation) << u->get_name();
        EXPECT_TRUE(u->lifeDayLastTick_hasAttacked_SoundEffect) << u->get_name();
    }
    EXPECT_TRUE(melee->lifeDayLastTick_hasAttacked_DamageEffect);
    EXPECT_FALSE(melee->lifeDayLastTick_hasAttacked_Fired);
    EXPECT_TRUE(archer->lifeDayLastTick_hasAttacked_Fired);
    // The archer's shot sets Fired, not DamageEffect, so its attack remains open while the melee
    // attack is already complete.
    EXPECT_FALSE(archer->lifeDayLastTick_hasAttacked_DamageEffect);
    EXPECT_TRUE(melee->ifAttackDamageCompleted());
    EXPECT_FALSE(archer->ifAttackDamageCompleted());
}

TEST_F(UnitTest, KingsAndElitesWearTheirSideBookmark) {
    WarPlayerDouble* rome = player("ROMAN", true);
    Unit* king = unit("Caesar", "King_ROMAN", rome, 2, 2);
    Unit* soldier = unit("Miles", "Soldier_ROMAN", rome, 2, 4);
    ASSERT_FALSE(king->bookmarkTexture.is_nil());
    Node* badge = king->node_bookmark.get();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->get_parent(), king);
    EXPECT_EQ(badge->get_node("Label")->get("text").to_string(), "Caesar");
    // The badge is a child of the king, so its position is relative to him: 64 above, with no
    // sideways offset.
    EXPECT_EQ(badge->get("position").to_vector2(), Vector2(0, -64));
    EXPECT_EQ(king->category, Unit::CATEGORY_KING);
    EXPECT_TRUE(soldier->bookmarkTexture.is_nil());
    EXPECT_EQ(soldier->node_bookmark.get(), nullptr);
    // Hidden while a unit is selected.
    war->userSelectedUnit = soldier;
    // The badge changes with the frame, not with the selection itself. It is hidden although the
    // selected unit is another one than the king.
    frames(1);
    EXPECT_FALSE(dynamic_cast<mx::CanvasItem*>(badge)->is_visible());
}

}  // namespace
