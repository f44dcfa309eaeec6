// The map actor on the demo scenario's map with the sample actor scenes: ready step and
// inherited collision bits, the per-frame step with its freeze and birth clocks, busy tests,
// selection, small commands and difficulty periods; the state dictionary with its round
// trip, hash, partial states and bad input.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "engine/canvas/Sprite2D.h"
#include "engine/core/Clock.h"
#include "engine/core/Json.h"
#include "engine/physics2d/Area2D.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/RayCast2D.h"
#include "tests/src/AppGames/SpriteFixture.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using sprite_test::SpriteTest;

MX_REGISTER_CLASS(ActorSessionDouble)
void ActorSessionDouble::_bind(mx::ClassBinder<ActorSessionDouble>& b) {
    b.property("spriteDeadListeners", &ActorSessionDouble::spriteDeadListeners);
    b.property("players", &ActorSessionDouble::players);
    b.property("map", &ActorSessionDouble::map);
    b.property("currentPlayer", &ActorSessionDouble::currentPlayer);
    b.method("spriteDeadListenersInform", &ActorSessionDouble::spriteDeadListenersInform);
    b.method("_on_ChangeLoc", &ActorSessionDouble::_on_ChangeLoc);
    b.method("_on_ChangeLocType", &ActorSessionDouble::_on_ChangeLocType);
    b.method("_on_Collision", &ActorSessionDouble::_on_Collision);
}
MX_REGISTER_CLASS(ActorPlayerDouble)
void ActorPlayerDouble::_bind(mx::ClassBinder<ActorPlayerDouble>& b) {
    b.property("cpu", &ActorPlayerDouble::cpu);
    b.property("playersEnemyNames", &ActorPlayerDouble::playersEnemyNames);
    b.property("unitsAtCommand", &ActorPlayerDouble::unitsAtCommand);
    b.property("node_index", &ActorPlayerDouble::node_index);
    b.property("collision_layer", &ActorPlayerDouble::collision_layer);
    b.property("collision_mask", &ActorPlayerDouble::collision_mask);
    b.property("gamePoints", &ActorPlayerDouble::gamePoints);
    b.property("money", &ActorPlayerDouble::money);
    b.method("getCpu", &ActorPlayerDouble::getCpu);
    b.method("getType", &ActorPlayerDouble::getType);
    b.method("isEnemyOf", &ActorPlayerDouble::isEnemyOf);
    b.method("isAlliedOf", &ActorPlayerDouble::isAlliedOf);
    b.method("isAttackedBy", &ActorPlayerDouble::isAttackedBy);
    b.ready(&ActorPlayerDouble::_ready);
}

// The multiplayer node: it records what it is asked to send.
class NetDouble : public mx::Node {
    MX_CLASS(NetDouble, mx::Node)
public:
    bool server = true;
    std::vector<String> sent;
    bool isServer() const { return server; }
    void update_network_node_info(const String& path, const Dictionary&) { sent.push_back("state " + path); }
    void exec_method_network_node(const String& path, const String& method, const Variant&) {
        sent.push_back("call " + path + " " + method);
    }
};
MX_REGISTER_CLASS(NetDouble)
void NetDouble::_bind(mx::ClassBinder<NetDouble>& b) {
    b.method("isServer", &NetDouble::isServer);
    b.method("update_network_node_info", &NetDouble::update_network_node_info);
    b.method("exec_method_network_node", &NetDouble::exec_method_network_node);
}

namespace {

int64_t now() { return mx::Clock::system_time_msecs(); }

// ---- ready ---------------------------------------------------------------------------------------

TEST_F(SpriteTest, ReadyJoinsOwnerTakesItsCollisionBitsAndAimsTheRayAtTheOtherSides) {
    Sprite* a = actor(sprite_test::FIGHTER, "A", Vector2(1, 1), "P1");
    Sprite* free_one = actor(sprite_test::WALKER, "Free", Vector2(2, 1), "Nobody");
    ActorPlayerDouble* p1 = player("P1");

    EXPECT_EQ(a->getOwnerPlayer(), p1);
    EXPECT_TRUE(p1->unitsAtCommand.has(Variant(a)));
    EXPECT_EQ(a->get_collision_layer(), uint32_t(1 | 2));  // the world bit and P1's bit
    EXPECT_EQ(a->get_collision_mask(), uint32_t(1 | 2));
    auto* ray = dynamic_cast<mx::RayCast2D*>(a->node_rayCast.get());
    ASSERT_NE(ray, nullptr);
    EXPECT_FALSE(ray->get_collision_mask_bit(0));
    EXPECT_TRUE(ray->get_collision_mask_bit(2));   // P2's actors
    EXPECT_FALSE(ray->get_collision_mask_bit(1));  // the template's own bit is kept (off)
    // The flag child is absent here: the owner is set all the same.
    EXPECT_TRUE(session()->spriteDeadListeners.has(Variant(a)));

    // An owner name that names no player: no owner, no collision change, no ray setup.
    EXPECT_EQ(free_one->getOwnerPlayer(), nullptr);
    EXPECT_EQ(free_one->get_collision_layer(), 1u);
    EXPECT_TRUE(free_one->getCpu());
    EXPECT_FALSE(free_one->isEnemyOf(a));
    EXPECT_FALSE(a->isEnemyOf(free_one));
    EXPECT_FALSE(free_one->isAlliedOf(a));

    // The state dictionary starts with the identity keys and the first refresh.
    EXPECT_EQ(a->data_dict["filename"], Variant("src/AppGames/SpriteFighter"));
    EXPECT_EQ(a->data_dict["type"], Variant("Sprite"));
    EXPECT_EQ(a->data_dict["name"], Variant("A"));
    EXPECT_EQ(a->data_dict["attackPoints"], Variant(15));
    EXPECT_EQ(a->data_dict["ownerPlayerName"], Variant("P1"));
    EXPECT_EQ(a->fkHomePos, Variant(centre(1, 1)));
    EXPECT_EQ(a->lifePointsDefault, 100);
    EXPECT_EQ(a->speedDefault, 140);
    // The fresh actor shows the still first frame of its default animation.
    EXPECT_TRUE(a->actionInProgress.is_nil());
    EXPECT_EQ(a->clock_bornTime_ms, -1);
}

TEST_F(SpriteTest, DamageAreaTakesTheOwnersBitsWithoutTheWorldBit) {
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(sprite_test::FIGHTER);
    auto* s = dynamic_cast<Sprite*>(packed->instance());
    auto* area = new mx::Area2D();
    area->set_name("DamageArea");
    s->add_child(area);
    s->set_name("WithArea");
    s->ownerPlayerName = "P2";
    units()->add_child(s);
    EXPECT_EQ(area->get_collision_layer(), uint32_t(4));  // P2's bit only
    EXPECT_EQ(area->get_collision_mask(), uint32_t(4));
    EXPECT_EQ(s->get_collision_layer(), 1u);  // the body keeps the template's

    // Without inheriting, the area keeps its own bits less the world bit.
    auto* t = dynamic_cast<Sprite*>(packed->instance());
    auto* area2 = new mx::Area2D();
    area2->set_name("DamageArea");
    area2->set_collision_layer(1 | 8);
    t->add_child(area2);
    t->set_name("NoInherit");
    t->ownerPlayerName = "P2";
    t->collisionInheritFromPlayer = false;
    units()->add_child(t);
    EXPECT_EQ(area2->get_collision_layer(), uint32_t(8));
}

// ---- per frame -----------------------------------------------------------------------------------

TEST_F(SpriteTest, FramesRunOnlyWhileTheGameRunsAndTheActorIsShownAndEnabled) {
    Sprite* a = actor(sprite_test::WALKER, "A", Vector2(1, 1), "P2");
    const int64_t t0 = now();
    gv->GAME_PAUSE = true;
    frames(3);
    EXPECT_EQ(a->clock_bornTime_ms, -1);  // paused: nothing runs
    gv->GAME_PAUSE = false;
    frames(1);
    EXPECT_GE(a->clock_bornTime_ms, t0);  // the first frame that runs
    const int64_t born = a->clock_bornTime_ms;
    mx::Clock::advance_msec(1500);
    EXPECT_EQ(a->getAgeSec(), 1);
    EXPECT_GE(a->getAgeMs(), 1500);

    // A freeze disables the actor until the clock passes its deadline; a second call replaces
    // it, even with an earlier one.
    a->freezeForMs(5000);
    a->freezeForMs(100);
    EXPECT_TRUE(a->disabled);
    frames(3);
    EXPECT_TRUE(a->disabled);
    mx::Clock::advance_msec(100);
    frames(1);
    EXPECT_FALSE(a->disabled);
    EXPECT_EQ(a->freeze_time_limit_ms, -1);

    // A hidden frozen actor stays disabled until it is shown again.
    a->freezeForMs(10);
    a->setVisible(false);
    EXPECT_TRUE(dynamic_cast<mx::CollisionShape2D*>(a->node_collisionShape.get())->is_disabled());
    mx::Clock::advance_msec(50);
    frames(2);
    EXPECT_TRUE(a->disabled);
    a->setVisible(true);
    frames(1);
    EXPECT_FALSE(a->disabled);
    EXPECT_EQ(a->clock_bornTime_ms, born);

    // A template that starts disabled is enabled when a freeze ends.
    Sprite* b = actor(sprite_test::WALKER, "B", Vector2(3, 1));
    b->disabled = true;
    b->freezeForMs(10);
    mx::Clock::advance_msec(20);
    frames(1);
    EXPECT_FALSE(b->disabled);
}

TEST_F(SpriteTest, BusyTestsPlanClearingAndTargets) {
    Sprite* a = actor(sprite_test::WALKER, "A", Vector2(1, 1), "P2");
    Sprite* b = actor(sprite_test::WALKER, "B", Vector2(3, 1), "P1");
    a->setSpriteToFollow(Variant(b));
    EXPECT_FALSE(a->isBusy());  // following is not busy
    a->setTargetPos(centre(2, 2));
    EXPECT_TRUE(a->isBusy());
    EXPECT_TRUE(a->isBusyBecauseMoving());
    EXPECT_EQ(a->direction_vec, Vector2(0.5, 0.5));  // turned toward the target, snapped
    a->fkTargetListPos = Array{centre(5, 5)};
    a->fkTargetListPathName = "Line";
    a->setTargetPos(centre(9, 9));  // ignored while a list is followed
    EXPECT_EQ(a->fkTargetPos, Variant(centre(2, 2)));
    a->setTargetPos(Variant());
    EXPECT_TRUE(a->fkTargetPos.is_nil());
    EXPECT_TRUE(a->fkTargetListPos.is_nil());
    EXPECT_EQ(a->fkTargetListPathName, "");
    EXPECT_EQ(a->velocity_vec, Vector2());

    a->setSpriteToAttack(Variant(b));
    EXPECT_TRUE(a->isBusyBecauseAttacking());
    a->freeFromBusyStatus();
    EXPECT_FALSE(a->isBusy());
    EXPECT_TRUE(a->fkSpriteToFollow.is_nil());
    EXPECT_TRUE(a->actionInProgress.is_nil());

    // The planner arms beyond its distance only.
    a->useAIPathPlanner = true;
    a->activateAIPathPlannerAtDist = 500;
    a->setTargetPos(a->getPosition() + Vector2(400, 0));
    EXPECT_FALSE(a->activateAIPathPlanner);
    a->setTargetPos(a->getPosition() + Vector2(600, 0));
    EXPECT_TRUE(a->activateAIPathPlanner);

    // A dead actor takes no target.
    b->lifePoints = 0;
    b->setTargetPos(centre(5, 5));
    EXPECT_TRUE(b->fkTargetPos.is_nil());
}

TEST_F(SpriteTest, SelectionMovesBetweenActorsAndSkipsUnselectableOrDeadOnes) {
    Sprite* a = actor(sprite_test::WALKER, "A", Vector2(1, 1), "P1");
    Sprite* b = actor(sprite_test::WALKER, "B", Vector2(2, 1), "P1");
    std::vector<String> events;
    auto record = [&](const char* what) {
        return [&events, what](const Array& args) { events.push_back(String(what) + ":" + args[0].to_object()->get("name").to_string()); };
    };
    a->connect_fn("_on_SelectSprite", nullptr, record("sel"));
    a->connect_fn("_on_DeselectSprite", nullptr, record("desel"));
    b->connect_fn("_on_SelectSprite", nullptr, record("sel"));
    gv->VIDEO_AUTOZOOM = false;
    a->_selectUnit(Vector2(1, 1));
    EXPECT_EQ(map->userSelectedUnit.get(), a);
    b->_selectUnit(Vector2(1, 1));
    EXPECT_EQ(map->userSelectedUnit.get(), b);
    a->_deselectUnit();  // not the selected one: nothing
    EXPECT_EQ(events, (std::vector<String>{"sel:A", "desel:A", "sel:B"}));
    a->selectable = false;
    a->_selectUnit(Vector2(1, 1));
    EXPECT_EQ(map->userSelectedUnit.get(), b);
    a->selectable = true;
    a->lifePoints = 0;
    a->_selectUnit(Vector2(1, 1));
    EXPECT_EQ(map->userSelectedUnit.get(), b);
    b->_deselectUnit();
    EXPECT_EQ(map->userSelectedUnit.get(), nullptr);
}

TEST_F(SpriteTest, SmallCommands) {
    Sprite* a = actor(sprite_test::WALKER, "A", Vector2(1, 1), "P1");
    Sprite* b = actor(sprite_test::WALKER, "B", Vector2(2, 1), "P1");
    Sprite* e = actor(sprite_test::WALKER, "E", Vector2(3, 1), "P2");
    EXPECT_TRUE(a->isAlliedOf(b));
    EXPECT_FALSE(a->isEnemyOf(b));
    EXPECT_TRUE(a->isEnemyOf(e));
    EXPECT_FALSE(a->getCpu());
    EXPECT_TRUE(e->getCpu());

    a->setLabel("");
    EXPECT_EQ(a->spriteLabelName, "A");
    EXPECT_EQ(a->node_label->get("text"), Variant("A"));
    EXPECT_FALSE(a->node_label->get("visible").to_bool());

    for (auto [level, ms] : std::vector<std::pair<int, int>>{{0, 1000}, {2, 500}, {3, 333}}) {
        a->setDifficultyLevel(level);
        EXPECT_EQ(a->timeDelay_lastActionAttack_ms, ms) << level;
    }

    gv->DEBUG = false;
    for (int i = 0; i < 45; ++i) a->printDebug("line " + std::to_string(i));
    ASSERT_EQ(a->debugTrace.size(), 40);
    EXPECT_EQ(a->debugTrace[0], Variant("line 5"));
    EXPECT_EQ(a->debugTrace[39], Variant("line 44"));

    EXPECT_EQ(a->getLocMapPos(), Vector2(1, 1));
    b->set_position(centre(4, 2));
    EXPECT_EQ(b->getLocMapPos(), Vector2(2, 4));  // (row, column)
    EXPECT_EQ(a->toString(), "A((96, 96))");
    String dbg = a->toStringDebug();
    EXPECT_EQ(dbg.find("A((96, 96))filename=src/AppGames/SpriteWalker\n"), 0u) << dbg;
    EXPECT_NE(dbg.find("fkTargetPos_x=NULL\n"), String::npos);

    // A template that says it fires without a projectile does not fire once ready.
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(sprite_test::ARCHER);
    auto* f = dynamic_cast<Sprite*>(packed->instance());
    f->isFiringSprite = true;
    units()->add_child(f);
    EXPECT_FALSE(f->isFiringSprite);
    EXPECT_TRUE(a->is_inside_bounds(centre(1, 1) + Vector2(3, 3)));
    EXPECT_FALSE(a->is_inside_bounds(centre(1, 1) + Vector2(40, 0)));
}

// ---- state ---------------------------------------------------------------------------------------

TEST_F(SpriteTest, StateRoundTripRestoresTheActorAndItsReferences) {
    Sprite* a = actor(sprite_test::FIGHTER, "A", Vector2(1, 1), "P1");
    Sprite* e = actor(sprite_test::FIGHTER, "E", Vector2(5, 2), "P2");
    a->set_position(centre(2, 3));
    a->velocity_vec = Vector2(10, -20);
    a->setDirectionVector(Vector2(1, 0));
    a->set_rotation_degrees(30);
    a->setDifficultyLevel(2);
    a->actionInProgress = "walk";
    a->attack2Points = 7;
    a->lifePoints = 55;
    a->clock_bornTime_ms = 1234;
    a->setTargetPos(centre(4, 3));
    a->pos_last = centre(2, 2);
    a->setSpriteToAttack(Variant(e));
    a->lastAttackedBySprite = Variant(e);
    // Through a JSON text, as a save file gives it back (numbers as reals).
    Dictionary saved = mx::JSON::parse(mx::JSON::print(a->get_state())).result.to_dictionary();
    const uint32_t hash = a->get_state().hash();

    Sprite* b = actor(sprite_test::FIGHTER, "A2", Vector2(0, 0));
    b->set_state(saved);
    EXPECT_EQ(b->getPosition(), centre(2, 3));
    EXPECT_EQ(b->velocity_vec, Vector2(10, -20));
    EXPECT_EQ(b->direction_vec, Vector2(1, 0));
    EXPECT_NEAR(b->get_rotation_degrees(), 30, 1e-4);
    EXPECT_EQ(b->timeDelay_lastActionAttack_ms, 500);
    EXPECT_EQ(b->actionInProgress, Variant("walk"));
    EXPECT_EQ(b->attack2Points, 7);
    EXPECT_EQ(b->lifePoints, 55);
    EXPECT_EQ(b->clock_bornTime_ms, 1234);
    EXPECT_EQ(b->fkTargetPos, Variant(centre(4, 3)));
    EXPECT_EQ(b->pos_last, Variant(centre(2, 2)));
    EXPECT_EQ(b->fkSpriteToAttack.to_object(), e);
    EXPECT_EQ(b->lastAttackedBySprite.to_object(), e);
    EXPECT_EQ(b->getOwnerPlayer(), player("P1"));
    EXPECT_TRUE(player("P1")->unitsAtCommand.has(Variant(b)));
    // The restored state is not sent back: its hash is the last one.
    EXPECT_EQ(b->data_dict_lastHash, int64_t(b->data_dict.hash()));
    // The same state gives the same hash (the name aside: "A" is taken among the siblings).
    Dictionary same = b->get_state().duplicate();
    same["name"] = "A";
    EXPECT_EQ(same.hash(), hash);
}

// A state restores the same whatever the order of its keys (a save lists them in the actor's
// order, other callers in any).
TEST_F(SpriteTest, StateKeysInAnotherOrderRestoreTheSame) {
    Sprite* a = actor(sprite_test::FIGHTER, "A", Vector2(1, 1), "P1");
    Sprite* e = actor(sprite_test::FIGHTER, "E", Vector2(5, 2), "P2");
    a->set_position(centre(2, 3));
    a->velocity_vec = Vector2(10, -20);
    a->actionInProgress = "walk";
    a->lifePoints = 55;
    a->setTargetPos(centre(4, 3));
    a->setSpriteToAttack(Variant(e));
    const Dictionary saved = mx::JSON::parse(mx::JSON::print(a->get_state())).result.to_dictionary();
    Dictionary reversed{{"extra", 1}};
    for (int i = saved.size() - 1; i >= 0; --i) reversed[saved.entry_at(i).first] = saved.entry_at(i).second;
    Dictionary with_extra = saved.duplicate();
    with_extra["extra"] = 1;

    Sprite* in_order = actor(sprite_test::FIGHTER, "B", Vector2(0, 0));
    Sprite* shuffled = actor(sprite_test::FIGHTER, "C", Vector2(0, 0));
    in_order->set_state(with_extra);
    shuffled->set_state(reversed);
    for (Sprite* s : {in_order, shuffled}) {
        SCOPED_TRACE(s->get_name());
        EXPECT_EQ(s->getPosition(), centre(2, 3));
        EXPECT_EQ(s->velocity_vec, Vector2(10, -20));
        EXPECT_EQ(s->actionInProgress, Variant("walk"));
        EXPECT_EQ(s->lifePoints, 55);
        EXPECT_EQ(s->fkTargetPos, Variant(centre(4, 3)));
        EXPECT_EQ(s->fkSpriteToAttack.to_object(), e);
        EXPECT_EQ(s->getOwnerPlayer(), player("P1"));
    }
    // The actor's own key order stays, so both hash alike.
    Dictionary x = in_order->get_state().duplicate(), y = shuffled->get_state().duplicate();
    x["name"] = y["name"] = "A";
    EXPECT_EQ(x.keys(), y.keys());
    EXPECT_EQ(x.hash(), y.hash());
}

TEST_F(SpriteTest, PartialStatesUnknownKeysAndOwnerRules) {
    Sprite* a = actor(sprite_test::WALKER, "A", Vector2(1, 1), "P1");
    a->complete_state(Dictionary{{"label", "Hastati"}, {"speed", 1}});
    EXPECT_EQ(a->data_dict["label"], Variant("Hastati"));
    EXPECT_EQ(a->data_dict["speed"], Variant(120.0));  // complete_state never overwrites

    // Only the keys given change; unknown keys survive and are saved again.
    a->set_state(Dictionary{{"lifePoints", 40}, {"row", 3}});
    EXPECT_EQ(a->lifePoints, 40);
    EXPECT_EQ(a->getPosition(), centre(1, 1));
    EXPECT_EQ(a->get_state()["row"], Variant(3));
    EXPECT_EQ(a->get_state()["label"], Variant("Hastati"));

    // A target is ignored while a list is followed; a null target clears the list.
    a->fkTargetListPos = Array{centre(3, 3)};
    a->set_state(Dictionary{{"fkTargetPos_x", 500}, {"fkTargetPos_y", 500}});
    EXPECT_TRUE(a->fkTargetPos.is_nil());
    EXPECT_FALSE(a->fkTargetListPos.is_nil());
    a->set_state(Dictionary{{"fkTargetPos_x", Variant()}, {"fkTargetPos_y", Variant()}});
    EXPECT_TRUE(a->fkTargetListPos.is_nil());

    // An owner of none leaves the previous owner's list of units.
    a->set_state(Dictionary{{"ownerPlayerName", Variant()}});
    EXPECT_EQ(a->getOwnerPlayer(), nullptr);
    EXPECT_FALSE(player("P1")->unitsAtCommand.has(Variant(a)));
    // Without the key, the name in the dictionary is kept: the earlier value stays.
    a->set_state(Dictionary{{"ownerPlayerName", "P2"}});
    EXPECT_EQ(a->getOwnerPlayer(), player("P2"));
    EXPECT_TRUE(player("P2")->unitsAtCommand.has(Variant(a)));

    // Zero life kills, and the target in that state is then ignored.
    testing::internal::CaptureStdout();
    a->set_state(Dictionary{{"lifePoints", 0}, {"fkTargetPos_x", 10}, {"fkTargetPos_y", 10}});
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("A died"), String::npos);
    EXPECT_TRUE(a->fkTargetPos.is_nil());
    EXPECT_EQ(a->data_dict["lifeDays"], Variant(0));
}

TEST_F(SpriteTest, BadStatesRestoreWhatTheyCanWithOneLinePerProblem) {
    Sprite* a = actor(sprite_test::WALKER, "A", Vector2(1, 1), "P1");
    testing::internal::CaptureStdout();
    a->set_state(Dictionary{{"lifePoints", "many"},
                            {"pos_x", 200},
                            {"speed", Variant(Array{1})},
                            {"visible", 3},
                            {"objectBag", "none"},
                            {"ownerPlayerName", "Ghost"},
                            {"fkSpriteToAttack", "Nobody"}});
    String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(a->lifePoints, 100);
    EXPECT_EQ(a->speed, 120);
    EXPECT_TRUE(a->is_visible());
    EXPECT_EQ(a->getPosition().x, 200);
    EXPECT_EQ(a->getOwnerPlayer(), nullptr);
    EXPECT_TRUE(a->fkSpriteToAttack.is_nil());
    for (const char* k : {"\"lifePoints\"", "\"speed\"", "\"visible\"", "\"objectBag\"", "no player named \"Ghost\""})
        EXPECT_NE(out.find(k), String::npos) << k << "\n" << out;
    EXPECT_EQ(a->get_state()["lifePoints"], Variant(100));

    // A state naming a template outside the project's scenes is refused whole.
    testing::internal::CaptureStdout();
    a->set_state(Dictionary{{"filename", "/tmp/evil"}, {"lifePoints", 1}});
    a->set_state(Dictionary{{"filename", "../../etc/passwd"}, {"lifePoints", 1}});
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(a->lifePoints, 100);
    EXPECT_NE(out.find("refused, \"/tmp/evil\""), String::npos) << out;
    EXPECT_NE(out.find("refused, \"../../etc/passwd\""), String::npos) << out;
}

// A full saved state (its keys in the actor's own order) with one key of the wrong kind: the
// problem is printed and the actor's value kept, whatever key stood at that place in the
// state restored before (here an actor whose keys sit one place further on).
TEST_F(SpriteTest, BadKeyInAFullSavedStateIsCaughtAtEveryPlace) {
    Sprite* a = actor(sprite_test::WALKER, "A", Vector2(1, 1), "P1");
    Sprite* b = actor(sprite_test::WALKER, "B", Vector2(2, 2), "P1");
    b->data_dict = Dictionary{{"label", "Hastati"}};
    auto saved_of = [](Sprite* s) {
        return mx::JSON::parse(mx::JSON::print(s->get_state())).result.to_dictionary();
    };
    const Dictionary saved_a = saved_of(a), saved_b = saved_of(b);
    ASSERT_EQ(saved_b.entry_at(0).first, Variant("label"));
    struct Case {
        const char* key;
        Variant bad;
    };
    const Case cases[] = {{"lifePoints", "many"},   {"speed", Variant(Array{1})}, {"visible", 3},
                          {"objectBag", "none"},    {"pos_x", "far"},             {"clock_bornTime_ms", "soon"},
                          {"difficulty_level", Variant(Array{})}, {"actionInProgress", 5}};
    for (const Case& c : cases) {
        for (auto [s, saved] : {std::pair{a, saved_a}, std::pair{b, saved_b}}) {
            SCOPED_TRACE(String(c.key) + " " + s->get_name());
            a->set_state(saved_a);
            b->set_state(saved_b);
            Dictionary wrong = saved.duplicate();
            ASSERT_TRUE(wrong.has(c.key));
            wrong[c.key] = c.bad;
            const Variant before = s->get_state()[c.key];
            testing::internal::CaptureStdout();
            s->set_state(wrong);
            const String out = testing::internal::GetCapturedStdout();
            EXPECT_NE(out.find("Sprite:set_state() " + s->get_name() + ": key \"" + c.key + "\""), String::npos)
                << out;
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
            EXPECT_EQ(s->get_state()[c.key], before);
        }
    }
}

// A place or target far beyond any map (or not finite) is refused per key with one line, as
// a wrongly typed one: it would be turned into a cell unchecked.
TEST_F(SpriteTest, HugeOrNonFinitePlacesAreRefusedPerKey) {
    Sprite* a = actor(sprite_test::WALKER, "A", Vector2(1, 1), "P1");
    a->setTargetPos(centre(3, 1));
    a->pos_last = centre(2, 1);
    frames(1);
    const Dictionary saved = mx::JSON::parse(mx::JSON::print(a->get_state())).result.to_dictionary();
    for (const char* key : {"pos_x", "pos_y", "fkTargetPos_x", "fkTargetPos_y", "pos_last_x", "pos_last_y"}) {
        for (double bad : {1e300, 1e308, -1e300, std::nan(""), HUGE_VAL}) {
            SCOPED_TRACE(String(key) + " " + std::to_string(bad));
            a->set_state(saved);
            const Variant before = a->get_state()[key];
            Dictionary wrong = saved.duplicate();
            wrong[key] = bad;
            testing::internal::CaptureStdout();
            a->set_state(wrong);
            const String out = testing::internal::GetCapturedStdout();
            EXPECT_NE(out.find("Sprite:set_state() A: key \"" + String(key) + "\""), String::npos) << out;
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
            EXPECT_EQ(a->get_state()[key], before);
        }
    }
    // A place well inside the bound is taken.
    Dictionary far = saved.duplicate();
    far["pos_x"] = 5e5;
    a->set_state(far);
    EXPECT_EQ(a->getPosition().x, mx::real_t(5e5));
}

// Every actor's state by name, as one dictionary.
Dictionary states_of(Node* units) {
    Dictionary all;
    for (int i = 0; i < units->get_child_count(); ++i)
        if (auto* s = dynamic_cast<Sprite*>(units->get_child(i))) all[s->get_name()] = s->get_state().duplicate(true);
    return all;
}

TEST_F(SpriteTest, TwoHundredActorsSavedFreedAndLoadedGiveTheSameStateHash) {
    const char* kinds[] = {sprite_test::WALKER, sprite_test::FIGHTER, sprite_test::ARCHER};
    std::vector<Sprite*> all;
    for (int i = 0; i < 200; ++i)
        all.push_back(actor(kinds[i % 3], "U" + std::to_string(i), Vector2(i % 16, (i / 16) % 9), i % 2 ? "P1" : "P2"));
    for (int i = 0; i < 200; ++i) {
        Sprite* s = all[size_t(i)];
        s->set_position(s->getPosition() + Vector2(i % 7, i % 5));
        s->lifePoints = 10 + i;
        s->setDifficultyLevel(i % 4);
        // References to actors made before and after this one in the save.
        s->setSpriteToAttack(Variant(all[size_t((i + 7) % 200)]));
        s->lastAttackedBySprite = Variant(all[size_t((i + 193) % 200)]);
        if (i % 3 == 0) s->setTargetPos(centre((i + 3) % 16, (i + 1) % 9));
    }
    frames(1);
    const Dictionary before = states_of(units());
    testing::internal::CaptureStdout();
    lib()->save_game();
    for (Sprite* s : all) {
        units()->remove_child(s);
        s->free();
    }
    ASSERT_EQ(units()->get_child_count(), 0);
    lib()->load_game();
    String out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(units()->get_child_count(), 200) << out;
    const Dictionary after = states_of(units());
    EXPECT_EQ(after.hash(), before.hash());
    EXPECT_EQ(mx::JSON::print(after["U3"]), mx::JSON::print(before["U3"]));
    auto* u0 = dynamic_cast<Sprite*>(units()->get_node("U0"));
    EXPECT_EQ(u0->fkSpriteToAttack.to_object(), units()->get_node("U7"));
    EXPECT_EQ(u0->lastAttackedBySprite.to_object(), units()->get_node("U193"));
}

TEST_F(SpriteTest, PerFrameHashSendsOnlyChangesOnNetworkGames) {
    Sprite* a = actor(sprite_test::WALKER, "A", Vector2(1, 1), "P2");
    frames(1);
    const int64_t h = a->data_dict_lastHash;
    EXPECT_EQ(h, int64_t(a->data_dict.hash()));
    frames(2);
    EXPECT_EQ(a->data_dict_lastHash, h);  // at rest: unchanged
    a->velocity_vec = Vector2(30, 0);
    frames(1);
    EXPECT_NE(a->data_dict_lastHash, h);
    // Outside a network game nobody handles the actor.
    EXPECT_FALSE(a->isNetworkHandledByMe());

    // In a network game the server sends its computer side's actors when they change only.
    a->velocity_vec = Vector2();
    frames(1);
    auto* net = new NetDouble();
    net->set_name("NetworkMultiplayer");
    scene->add_child(net);
    gv->networkMultiplayer = net;
    gv->netGameMode = true;
    Sprite* human = actor(sprite_test::WALKER, "H", Vector2(3, 3), "P1");
    Sprite* nobody = actor(sprite_test::WALKER, "N", Vector2(4, 3));
    EXPECT_TRUE(a->isNetworkHandledByMe());
    EXPECT_FALSE(human->isNetworkHandledByMe());  // another peer's player
    EXPECT_FALSE(nobody->isNetworkHandledByMe());
    frames(2);
    const String path = String(a->get_path());
    EXPECT_TRUE(net->sent.empty());  // at rest
    a->velocity_vec = Vector2(0, 30);
    frames(2);  // moving: a send each frame
    EXPECT_EQ(net->sent, (std::vector<String>{"state " + path, "state " + path}));
    // A received state is not sent back by the next frame.
    net->sent.clear();
    a->velocity_vec = Vector2();
    Dictionary in = a->get_state().duplicate();
    in["lifePoints"] = 70;
    a->set_state(in);
    frames(1);
    EXPECT_TRUE(net->sent.empty());
    a->execNetworkMethod("closeDayTurn", Variant());
    EXPECT_EQ(net->sent, (std::vector<String>{"call " + path + " closeDayTurn"}));
    gv->netGameMode = false;
}

}  // namespace
