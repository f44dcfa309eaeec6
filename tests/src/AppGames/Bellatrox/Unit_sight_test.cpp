// The unit's sight (the counts by relation, the preferred cell, the friend city), its damage
// and death, the running damage label, the selection hiding the dead in turns, and its state
// dictionary: the same dictionary and hash back, bad keys, a restored corpse, 200 units.
#include <gtest/gtest.h>

#include "engine/canvas/CanvasItem.h"
#include "tests/src/AppGames/Bellatrox/UnitRulesFixture.h"

using mx::Dictionary;
using mx::Variant;

namespace {

using war_test::count_of;
using war_test::printed;

// The players roman, celtic and gallic and the helpers that build units, place cities and occupy
// cells are inherited; each test calls start_battle before it uses them.
class UnitSightTest : public war_test::UnitRulesTest {};

TEST_F(UnitSightTest, CountsFollowTheRelationAUnitWasSeenWith) {
    start_battle();
    Unit* u = unit("Legio", 2, 2, roman);
    Unit* friend_ = unit("Miles", 2, 4, roman);
    Unit* foe = unit("Galli", 4, 4, celtic);
    Unit* neutral = unit("Nemo", 4, 6, gallic);
    // The sight handlers are called directly, so this test controls the order and the repeats
    // without running frames.
    for (Unit* o : {friend_, foe, neutral, foe}) u->actionLookAround_In(o);  // foe twice
    EXPECT_EQ(u->aroundUnits.size(), 3) << "listed once each, the neutral too";
    // The unit counts itself as a friend, so one Roman in sight makes 2, and 1 remains when
    // everyone has left.
    EXPECT_EQ(u->howManyNearFriends, 2);
    EXPECT_EQ(u->howManyNearEnemies, 1);
    EXPECT_FALSE(u->isAlone);
    // Sides change while in sight: each leaves by the relation it came with.
    roman->setEnemy(gallic);
    roman->setNeutral(celtic);
    for (Unit* o : {neutral, foe, friend_}) u->actionLookAround_Out(o);
    EXPECT_TRUE(u->aroundUnits.empty());
    EXPECT_EQ(u->howManyNearFriends, 1);
    EXPECT_EQ(u->howManyNearEnemies, 0);
    // A dead unit in sight is uncounted by the dead-actor notice, not by leaving sight.
    roman->setEnemy(celtic);
    u->actionLookAround_In(foe);
    // Setting the field directly skips the death handling of setDamage, so no notice is sent.
    // Leaving sight then keeps the count at 1 until spriteIsDead is called by hand; doing both
    // must not subtract twice.
    foe->lifePoints = 0;
    u->actionLookAround_Out(foe);
    EXPECT_EQ(u->howManyNearEnemies, 1);
    u->spriteIsDead(foe);
    EXPECT_EQ(u->howManyNearEnemies, 0);
    EXPECT_TRUE(u->aroundUnits.empty());
}

TEST_F(UnitSightTest, TheSightCircleReportsUnitsComingAndGoing) {
    start_battle();
    Unit* u = unit("Legio", 2, 2, roman);
    Unit* foe = unit("Galli", 2, 4, celtic);
    Unit* far = unit("Longe", 5, 7, celtic);
    // Frames have to run before the sight circle reports anything; the checks on who is seen come
    // after them.
    printed([&] { tree()->step_frames(3); });
    EXPECT_TRUE(u->aroundUnits.has(Variant(foe)));
    EXPECT_FALSE(u->aroundUnits.has(Variant(far)));
    EXPECT_EQ(u->howManyNearEnemies, 1);
    EXPECT_TRUE(foe->aroundUnits.has(Variant(u)));
    printed([&] {
        // The node is moved directly, without orders or a walk. From (2, 2), the cell (5, 3) is 3
        // rows and 1 column away, about 3.2 cells, which is outside the default sight but inside
        // the distance of 4 set below.
        foe->set_position(at(5, 3)->getPositionCenter());
        tree()->step_frames(3);
    });
    EXPECT_FALSE(u->aroundUnits.has(Variant(foe)));
    EXPECT_EQ(u->howManyNearEnemies, 0);
    // A wider sight from the next scenario start.
    u->lookAroundDistance = 4;
    printed([&] {
        u->initGameScenario(Variant());
        tree()->step_frames(3);
    });
    EXPECT_TRUE(u->aroundUnits.has(Variant(foe)));
    EXPECT_EQ(u->howManyNearEnemies, 1);
}

TEST_F(UnitSightTest, PreferredCellAndTheFriendCity) {
    start_battle();
    Unit* u = unit("Legio", 2, 2, roman);
    MapCell* bonus_near = at(2, 3);
    bonus_near->attackAddedPoints = 1;
    MapCell* city = place("Alesia", "StrategicCELTIC", 2, 4);  // enemy city at squared distance 4
    MapCell* bonus_far = at(5, 2);
    // A defence bonus makes a bonus cell just as the attack bonus above does.
    bonus_far->defendAddedPoints = 1;
    u->actionLookAround_In(bonus_near);
    EXPECT_EQ(u->nearAddedPointLoc.to_object(), bonus_near);
    EXPECT_TRUE(u->isNearAddedPointLoc);
    u->actionLookAround_In(city);
    EXPECT_EQ(u->nearAddedPointLoc.to_object(), city) << "a city over a bonus cell";
    u->actionLookAround_In(bonus_far);
    EXPECT_EQ(u->nearAddedPointLoc.to_object(), city) << "a farther bonus cell does not replace it";
    // Arrival order matters. The city replaced this cell although it is farther, at squared
    // distance 4 against 1. When the cell is reported again, it wins by being nearer, while (5, 2)
    // at 9 lost to the city.
    u->actionLookAround_In(bonus_near);
    EXPECT_EQ(u->nearAddedPointLoc.to_object(), bonus_near) << "the nearer bonus cell again";
    EXPECT_TRUE(u->aroundNamedCells.has(Variant(city)));
    EXPECT_FALSE(u->isNearFriendCity) << "an enemy city";
    // An occupied bonus cell (turns) is neither weighed nor marks a bonus cell in sight.
    Unit* holder = unit("Miles", 3, 2, roman);
    at(3, 2)->defendAddedPoints = 1;
    occupy(holder);
    // Both fields still hold the results from the cells above, so they are cleared to show that
    // the occupied cell changes neither.
    u->nearAddedPointLoc = Variant();
    u->isNearAddedPointLoc = false;
    u->actionLookAround_In(at(3, 2));
    EXPECT_TRUE(u->nearAddedPointLoc.is_nil());
    EXPECT_FALSE(u->isNearAddedPointLoc);
    // An allied city at squared distance 2 is near; at 4 it is not.
    gallic->setAllied(roman);
    struct Case {
        int r, c;
        bool near;
    } cases[] = {{1, 1, true}, {0, 2, false}};
    for (const auto& k : cases) {
        MapCell* c = place(k.r == 1 ? "Gergovia" : "Bibracte", "StrategicNoPlayerOwner", k.r, k.c);
        c->setPlayerOwnerOfTheCell(gallic);
        // Cleared for each row, so that the true from (1, 1) cannot pass for an answer about (0,
        // 2).
        u->isNearFriendCity = false;
        u->actionLookAround_In(c);
        EXPECT_EQ(u->isNearFriendCity, k.near) << k.r << "," << k.c;
    }
}

TEST_F(UnitSightTest, AKillingHitAndTwoHitsInATurn) {
    start_battle();
    Unit* u = unit("Legio", 2, 2, roman);
    // The unit has to hold its cell, have a target and an enemy, and be selected before the hit;
    // otherwise the checks that death clears all of these would pass without proving anything.
    occupy(u);
    u->fkUnitToAttack = Variant(unit("Galli", 2, 3, celtic));
    u->setTargetLoc(Variant(at(4, 4)));
    u->_selectUnit(Variant(mx::Vector2(1, 1)));
    ASSERT_EQ(war->userSelectedUnit.get(), u);
    ASSERT_FALSE(at(2, 2)->isFree());
    // The unit starts with 10 life points, as the second unit's 10 - 3 - 4 = 3 shows, so 12 kills
    // in one hit.
    const mx::String out = printed([&] { u->setDamage(12); });
    EXPECT_EQ(count_of(out, "Legio died"), 1) << out;
    EXPECT_FALSE(u->isAliveUnit());
    EXPECT_TRUE(u->lifeDayLastTick_hasDied);
    EXPECT_FALSE(u->lifeDayLastTick_hasBeenDamaged) << "a killing hit sets no damaged flag";
    EXPECT_TRUE(at(2, 2)->isFree()) << "its cell released";
    EXPECT_TRUE(u->fkTargetLoc.is_nil());
    EXPECT_TRUE(u->fkUnitToAttack.is_nil());
    EXPECT_EQ(war->userSelectedUnit.get(), nullptr);
    // Two hits survived: the label adds them up, no move points are left.
    Unit* v = unit("Miles", 4, 4, roman);
    v->moveDistancePoints = 2;
    v->setDamage(3);
    v->setDamage(4);
    // The label is refreshed by this call; it shows the sum for the turn, 3 + 4 = 7, rather than
    // the last hit.
    printed([&] { v->_updateAnimatedSpriteDamage(); });
    EXPECT_EQ(v->lifePoints, 3);
    EXPECT_EQ(v->moveDistancePoints, 0);
    EXPECT_EQ(v->lifeDayLastTick_hasBeenDamagedPoints, 7);
    mx::Node* label = v->node_labelDamage.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get("text").to_string(), "-7");
    EXPECT_TRUE(dynamic_cast<mx::CanvasItem*>(label)->is_visible());
    // Damage never heals: refused with one line.
    const mx::String refused = printed([&] { v->setDamage(-3); });
    EXPECT_EQ(count_of(refused, "refused"), 1) << refused;
    EXPECT_EQ(v->lifePoints, 3);
}

TEST_F(UnitSightTest, SelectionHidesTheDeadInTurns) {
    start_battle();
    Unit* u = unit("Legio", 2, 2, roman);
    auto* dead = dynamic_cast<mx::CanvasItem*>(gv->unitsDeadNode.get());
    ASSERT_NE(dead, nullptr);
    // In turns the dead are hidden while a unit is selected and shown again afterwards. In the
    // editor deselecting leaves them hidden, and in real time selection does not touch them.
    struct Case {
        bool realtime, editor, hidden_selected, hidden_after;
    } cases[] = {{false, false, true, false}, {false, true, true, true}, {true, false, false, false}};
    for (const auto& k : cases) {
        // The editor row ends with the dead hidden, so each row starts from visible; without this
        // the real-time row would fail.
        dead->set_visible(true);
        gv->realtimeMode = k.realtime;
        gv->editorMode = k.editor;
        printed([&] { u->_selectUnit(Variant(mx::Vector2(1, 1))); });
        EXPECT_EQ(!dead->is_visible(), k.hidden_selected);
        printed([&] { u->_deselectUnit(); });
        EXPECT_EQ(!dead->is_visible(), k.hidden_after);
    }
}

TEST_F(UnitSightTest, StateRoundTripsAndBadKeysAreReported) {
    start_battle();
    Unit* u = unit("Legio", 2, 2, roman);
    Unit* e = unit("Galli", 2, 3, celtic);
    u->experience = 2;
    u->fkUnitToAttack = Variant(e);
    u->lastAttackedByUnit = Variant(e);
    u->lifeDayLastTick_isPanic = true;
    u->lifeDayLastTick_hasBeenDamagedPoints = 4;
    u->setLifePoints(7);
    // A deep copy keeps the snapshot independent of later changes to the unit.
    const Dictionary saved = u->get_state().duplicate(true);
    const uint32_t hash = saved.hash();
    Variant last;
    for (const auto& [k, v] : saved) last = k;
    EXPECT_EQ(last.to_string(), "lookAroundDistance") << "the unit's keys come after the actor's";
    printed([&] { u->set_state(saved); });
    EXPECT_EQ(u->get_state(), saved);
    EXPECT_EQ(u->get_state().hash(), hash);
    EXPECT_EQ(u->data_dict_lastHash, int64_t(hash));
    // Missing, wrongly typed and extra keys: what fits is restored, one line per problem.
    Dictionary bad = saved.duplicate(true);
    bad.erase(Variant("experience"));
    bad[Variant("lifeDayLastTick_isPanic")] = "yes";
    bad[Variant("attackAttempts")] = 0;
    bad[Variant("fkUnitToAttack")] = "Nobody";
    bad[Variant("lifeDayLastTick_hasFlown")] = true;
    // This differs from the saved 2, so finding 1 afterwards shows that a missing key leaves the
    // present value alone.
    u->experience = 1;
    const mx::String out = printed([&] { u->set_state(bad); });
    EXPECT_EQ(count_of(out, "Unit:set_state() Legio: "), 3) << out;
    EXPECT_EQ(u->experience, 1);
    EXPECT_TRUE(u->lifeDayLastTick_isPanic);
    EXPECT_EQ(u->attackAttempts, 0);
    EXPECT_TRUE(u->fkUnitToAttack.is_nil()) << "a missing unit gives no reference";
    EXPECT_FALSE(u->get_state().has(Variant("lifeDayLastTick_hasFlown")));
    // A dead unit's dictionary gives a corpse again.
    Dictionary dead = saved.duplicate(true);
    dead[Variant("lifePoints")] = 0;
    // The dictionary was saved from the other unit while it was alive; its 0 life points alone
    // must make a corpse and set the died flag.
    printed([&] { e->set_state(dead); });
    EXPECT_FALSE(e->isAliveUnit());
    EXPECT_TRUE(e->lifeDayLastTick_hasDied);
    // ... and a corpse stays one whatever the state says.
    const mx::String raised = printed([&] { e->set_state(saved); });
    EXPECT_FALSE(e->isAliveUnit());
    EXPECT_EQ(count_of(raised, "a dead unit stays dead"), 1) << raised;
}

TEST_F(UnitSightTest, TwoHundredUnitsSavedFreedAndLoadedKeepTheirHash) {
    start_battle();
    std::vector<std::pair<mx::String, Dictionary>> saved;
    std::vector<uint32_t> hashes;
    for (int i = 0; i < 200; ++i) {
        // Rows repeat every 6 units and columns every 48, so units share cells: number 48 is back
        // at (0, 0). Odd numbers are Roman and even ones Celtic.
        Unit* u = unit(("U" + std::to_string(i)).c_str(), i % 6, (i / 6) % 8, i % 2 ? roman : celtic);
        u->experience = i % 4;
        u->lifeDayLastTick_hasBeenDamagedPoints = i % 7;
        saved.emplace_back(u->get_name(), Dictionary());
    }
    mx::Node* box = gv->unitArmyNodeContainer.get();
    // The states are read only after all units exist, each looked up by its name in the container.
    for (auto& [name, d] : saved) {
        d = dynamic_cast<Unit*>(box->get_node(name))->get_state().duplicate(true);
        hashes.push_back(d.hash());
    }
    printed([&] {
        // The first child is taken each time because the list shrinks. Detaching it before freeing
        // empties the container, so the old names can be used again.
        while (box->get_child_count() > 0) {
            mx::Node* c = box->get_child(0);
            box->remove_child(c);
            c->free();
        }
    });
    for (size_t i = 0; i < saved.size(); ++i) {
        // Every unit comes back at (0, 0) as a Roman, so equal hashes depend on set_state
        // restoring what was saved: U5, for example, needs experience 1 and 5 damage points.
        Unit* u = unit(saved[i].first.c_str(), 0, 0, roman);
        printed([&] { u->set_state(saved[i].second); });
        ASSERT_EQ(u->get_state().hash(), hashes[i]) << saved[i].first;
    }
}

}  // namespace
