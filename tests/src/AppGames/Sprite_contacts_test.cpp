// The actor's contacts on the demo scenario's map: the item effects in their order with the
// echo rule, projectiles' damage and credit, actors, cells and obstacles; the bag with the
// inventory bar (pick up, select, use, drop, drop all, pick up again); boarding and leaving a
// vehicle; the progress bar with its early stop.
#include <gtest/gtest.h>

#include "engine/physics2d/CollisionShape2D.h"
#include "scenes/UI/Inventory/InventoryHorizontal.h"
#include "tests/src/AppGames/ItemFixture.h"

using mx::Array;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

using item_test::COIN;
using item_test::POTION;
using item_test::record;
using item_test::TRAP;

// Adds the inventory bar to the item fixture. Tests that don't ask for it run without one.
class ContactTest : public item_test::ItemTest {
protected:
    // The UI kit's inventory bar as the scene's inventory.
    InventoryHorizontal* inventory() {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/Inventory/InventoryHorizontal");
        auto* bar = dynamic_cast<InventoryHorizontal*>(packed->instance());
        // The scene owns the bar from here on. Call inventory() before the first pick-up, because
        // the tests expect a slot to appear at the moment an item enters the bag.
        scene->add_child(bar);
        gv->inventory_node = bar;
        return bar;
    }
};

// Walking over a coin once: its money and points once, one report, and it goes.
TEST_F(ContactTest, WalkingOverACollectableCoinCreditsItOnceAndTheCoinFreesItself) {
    // The walk from cell 10 to cell 12 leads through cell 11, where the coin lies, so the contact
    // comes from real movement and not from a direct call.
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    ::Object* coin = item(COIN, "Coin", Vector2(11, 1));
    // The returned list is shared with the listener and goes on filling while frames run, so it
    // has to be made before the walk starts.
    auto contacts = record(w, "_on_Collision");
    w->setTargetPos(centre(12, 1));
    frames(40);
    EXPECT_EQ(*contacts, (std::vector<String>{"Object Coin " + mx::str(Variant(coin->getPosition()))}));
    EXPECT_EQ(session()->collisions, (std::vector<String>{"W:Object"}));
    EXPECT_EQ(w->lifePoints, 100);
    // The coin's 5 is credited twice over, to the actor and to its player, while its 10 points go
    // to the player.
    EXPECT_EQ(w->money, 5);
    EXPECT_EQ(player("P1")->money, 5);
    EXPECT_EQ(player("P1")->gamePoints, 10);
    // The contact just marks the coin to go; it stays a live object until its label has finished.
    EXPECT_TRUE(coin->onCollision_FreeMem);
    // 130 frames are about 2.17 s, just past the end of the label. The coin can still be read
    // afterwards: it is dead and disabled, but not yet deleted.
    frames(130);  // the reward label's 2 s
    EXPECT_FALSE(coin->isAliveUnit());
    EXPECT_TRUE(coin->disabled);
}

// The effects of a contact with an item, by its switches, in their order.
TEST_F(ContactTest, ItemEffectsFollowTheirSwitchesAndOrder) {
    struct Case {
        const char* what;
        std::function<void(::Object&)> setup;
        // Life and money are the actor's values after the contact, starting from 100 and 0.
        // Points, and money once more, are compared as the growth of the player's totals.
        int64_t life, money, points;
        bool freeMem, inBag, frozen;
    } cases[] = {
        {"defaults change nothing", [](::Object&) {}, 100, 0, 0, false, false, false},
        {"bonus", [](::Object& o) { o.lifePoints = 20; o.money = 3; o.gamePoints = 4; }, 120, 3, 4, false, false, false},
        {"bonus switched off", [](::Object& o) { o.lifePoints = 20; o.money = 3; o.onCollision_AddGamePoints = false; },
         100, 0, 0, false, false, false},
        {"bonus, then damage", [](::Object& o) {
             // 100 + 20 - 50 = 70: the bonus and the whole damage both count in the same contact.
             o.lifePoints = 20; o.onCollision_CauseDamage = true; o.onCollision_CauseDamageOnlyInMotion = false;
             o.damagePoints = 50; }, 70, 0, 0, false, false, false},
        {"damage 0 deals none", [](::Object& o) {
             o.onCollision_CauseDamage = true; o.onCollision_CauseDamageOnlyInMotion = false; }, 100, 0, 0, false,
         false, false},
        {"damage only in motion, lying still", [](::Object& o) {
             // A speed of 1 still counts as lying still, while the next row's speed of 2 counts as
             // moving. The limit lies between them, so keep both rows when changing it.
             o.onCollision_CauseDamage = true; o.damagePoints = 50; o.velocity_vec = Vector2(1, 0); }, 100, 0, 0,
         false, false, false},
        {"damage only in motion, moving", [](::Object& o) {
             o.onCollision_CauseDamage = true; o.damagePoints = 50; o.velocity_vec = Vector2(2, 0); }, 50, 0, 0,
         false, false, false},
        {"damage then free", [](::Object& o) {
             // Damage of 1 is enough to mark the item for removal: life 99 and the flag set.
             o.onCollision_CauseDamage = true; o.onCollision_CauseDamageOnlyInMotion = false; o.damagePoints = 1;
             o.onCollision_FreeMemAfterDamage = true; }, 99, 0, 0, true, false, false},
        {"into the bag", [](::Object& o) { o.collectableInBag = true; }, 100, 0, 0, false, true, false},
        {"moving items stay out of the bag", [](::Object& o) { o.collectableInBag = true; o.velocity_vec = Vector2(5, 0); },
         100, 0, 0, false, false, false},
        {"collected", [](::Object& o) { o.collectable = true; }, 100, 0, 0, true, false, false},
        {"freeze", [](::Object& o) { o.onCollision_FreezeSprite = true; }, 100, 0, 0, false, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Adds the row's text to any failure below, since the checks themselves don't tell which
        // row is running.
        SCOPED_TRACE(c.what);
        // A new actor and a new item for each row, so no echo or leftover life carries over. Both
        // share one number, which is raised on the next line.
        Sprite* w = actor(sprite_test::WALKER, "W" + std::to_string(n), Vector2(10, 1), "P2");
        ::Object* o = item(COIN, "I" + std::to_string(n++), Vector2(3, 3));
        // Takes away the coin scene's own collecting, money and points before the row's setup
        // runs. In the other order it would wipe out what the row has just set.
        o->collectable = false;
        o->money = o->gamePoints = 0;
        c.setup(*o);
        // The player is shared by all rows and keeps its totals, so the row is judged by the
        // difference.
        const int64_t points0 = player("P2")->gamePoints, money0 = player("P2")->money;
        // The item lies cells away from the actor and no frames run in this loop, so this call is
        // the one contact the item has.
        w->handleCollision(o, o->getPosition());
        EXPECT_EQ(w->lifePoints, c.life);
        EXPECT_EQ(w->money, c.money);
        EXPECT_EQ(player("P2")->money - money0, c.money);
        EXPECT_EQ(player("P2")->gamePoints - points0, c.points);
        EXPECT_EQ(o->onCollision_FreeMem, c.freeMem);
        EXPECT_EQ(w->objectBag.has(Variant(o)), c.inBag);
        // Freezing shows up as the actor being disabled; in all other rows it must stay enabled.
        EXPECT_EQ(w->disabled, c.frozen);
    }
}

TEST_F(ContactTest, TheSameItemAgainIsAnEchoUntilTheActorChangesCell) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    ::Object* o = item(COIN, "Coin", Vector2(3, 3));
    // A coin that stays can be touched again and again; a collected one would be marked to go at
    // the first contact.
    o->collectable = false;
    auto contacts = record(w, "_on_Collision");
    w->handleCollision(o, Vector2());
    w->handleCollision(o, Vector2());  // the bonus again, no report
    // Two contacts give 2 x 5 = 10 money but a single report: the echo rule holds back the event,
    // not the bonus.
    EXPECT_EQ(w->money, 10);
    EXPECT_EQ(contacts->size(), 1u);
    w->setTargetPos(centre(11, 1));
    frames(40);  // into the next cell
    // The third contact, now from another cell, is reported again and brings the money to 15,
    // checked below together with the contact with itself.
    w->handleCollision(o, Vector2());
    EXPECT_EQ(contacts->size(), 2u);
    w->handleCollision(w, Vector2());  // itself: nothing
    EXPECT_EQ(w->money, 15);
    EXPECT_EQ(contacts->size(), 2u);
}

TEST_F(ContactTest, ACollectableItemOfTheActorItselfIsCollectedOnlyWithCollectableByOwner) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    ::Object* o = item(COIN, "Coin", Vector2(3, 3));
    // Ownership holds back the collecting step alone; the coin's money is still paid out.
    o->sprite_owner = Variant(w);
    w->handleCollision(o, Vector2());
    EXPECT_FALSE(o->onCollision_FreeMem);
    EXPECT_EQ(w->money, 5);  // the other effects still apply
    o->collectableByOwner = true;
    // This second contact happens in the same cell and still collects the coin, so the echo rule
    // does not block collecting.
    w->handleCollision(o, Vector2());
    EXPECT_TRUE(o->onCollision_FreeMem);
}

TEST_F(ContactTest, AMovingProjectileDealsItsDamageWhateverTheDefenceAndCreditsTheShooter) {
    Sprite* shooter = actor(sprite_test::ARCHER, "Shooter", Vector2(5, 1), "P2");
    Sprite* target = actor(sprite_test::WALKER, "Target", Vector2(10, 1), "P1");
    // More than the projectile's 25 damage. Under the melee rule of attack less defence the hit
    // would deal 0, but here life falls from 100 to 75.
    target->defendPoints = 40;
    shooter->lifePoints = 50;
    ::Object* b = item(COIN, "Arrow", Vector2(9, 1));
    b->type = "Bullet";
    b->collectable = false;
    // The owner receives what the projectile carries: its points go to the owner's player and its
    // life to the owner.
    b->sprite_owner = Variant(shooter);
    b->velocity_vec = Vector2(300, 0);
    b->onCollision_CauseDamage = true;
    b->damagePoints = 25;
    b->gamePoints = 7;
    // For a projectile this is the shooter's gain and not the target's: 50 + 5 = 55.
    b->lifePoints = 5;
    auto attacked = record(target, "_on_AttackedBySprite");
    const int64_t p1money = player("P1")->money;
    target->handleCollision(b, b->getPosition());
    EXPECT_EQ(target->lifePoints, 75);
    EXPECT_EQ(target->money, 0);  // no bonus from a projectile
    EXPECT_EQ(player("P1")->money, p1money);
    EXPECT_EQ(player("P2")->gamePoints, 7);
    EXPECT_EQ(shooter->lifePoints, 55);
    // The attacker reported is the shooter, not the arrow that touched the target.
    EXPECT_EQ(*attacked, (std::vector<String>{"Shooter"}));
}

// Mends: bonus life takes the death test; only the actor's own methods are called by name.
TEST_F(ContactTest, NegativeBonusLifeKillsAndContactMethodsAreLimitedToTheActorsOwn) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    ::Object* o = item(COIN, "Poison", Vector2(3, 3));
    o->collectable = false;
    o->money = 0;
    // 100 - 150 would be -50; life stops at 0 and the actor dies as it would from any other loss.
    o->lifePoints = -150;
    testing::internal::CaptureStdout();
    w->handleCollision(o, Vector2());
    String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(w->lifePoints, 0);
    EXPECT_FALSE(w->isAliveUnit());
    EXPECT_NE(out.find("W died"), String::npos) << out;

    Sprite* v = actor(sprite_test::WALKER, "V", Vector2(10, 1), "P1");
    ::Object* m = item(COIN, "Magic", Vector2(3, 4));
    m->collectable = false;
    m->money = 0;
    // The item names a method and its parameter as data. The contact calls it on the actor that
    // was touched, here freezing V for 300 ms.
    m->onCollision_CallCustomMethod = "freezeForMs";
    m->onCollision_CallCustomMethodParam = int64_t(300);
    v->handleCollision(m, Vector2());
    EXPECT_TRUE(v->disabled);
    EXPECT_GT(v->freeze_time_limit_ms, 0);
    // The first three are methods of the engine's node or object, the last exists nowhere. All
    // four get the same answer, so existing on the actor is not enough for a name to be called.
    for (const char* refused : {"queue_free", "free", "set_name", "noSuchMethod"}) {
        SCOPED_TRACE(refused);
        m->onCollision_CallCustomMethod = refused;
        testing::internal::CaptureStdout();
        // The same item in the same cell, and V is still frozen: the method name is nevertheless
        // looked at on each contact.
        v->handleCollision(m, Vector2());
        out = testing::internal::GetCapturedStdout();
        // Compares the whole output, so one contact must print this one line and nothing else.
        EXPECT_EQ(out, "V: contact method \"" + String(refused) + "\" refused: not a method of the actor\n");
    }
    // Gives a deferred deletion time to take effect. If "queue_free" had got through, V would be
    // gone from its parent by now.
    frames(2);
    EXPECT_EQ(v->get_name(), "V");
    EXPECT_EQ(v->get_parent(), units());
}

TEST_F(ContactTest, ATrapDamagesAndFreezesForHalfASecond) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    ::Object* trap = item(TRAP, "Trap", Vector2(11, 1));
    w->setTargetPos(centre(12, 1));
    frames(30);
    // The trap takes 10 of the 100 life in one go; lying on it while frozen does not add more.
    EXPECT_EQ(w->lifePoints, 90);
    EXPECT_TRUE(w->disabled);
    const Vector2 held = w->getPosition();
    // 20 frames are about a third of a second, which still lies inside the half second of the
    // freeze.
    frames(20);
    EXPECT_EQ(w->getPosition(), held);
    frames(20);  // past 500 ms it goes on by itself
    EXPECT_FALSE(w->disabled);
    // The walking goal set at the start has survived the freeze, so the actor moves on without a
    // new order.
    frames(30);
    EXPECT_GT(w->getPosition().x, held.x);
    EXPECT_TRUE(trap->isAliveUnit());  // a trap stays
}

TEST_F(ContactTest, ActorsStopOnBumpsUnlessChasingAnotherTargetAndComputersDropTheirGoalsOnWalls) {
    Sprite* a = actor(sprite_test::WALKER, "A", Vector2(10, 1), "P1");
    Sprite* b = actor(sprite_test::WALKER, "B", Vector2(12, 1), "P2");
    Sprite* c = actor(sprite_test::WALKER, "C", Vector2(14, 1), "P2");
    a->setTargetPos(centre(11, 3));
    // From here A has both a walking goal and a target C, so a bump with B is a bump with somebody
    // other than its target.
    a->setSpriteToAttack(Variant(c));
    a->handleCollision(b, Vector2());
    EXPECT_FALSE(a->fkTargetPos.is_nil());  // chasing C: the bump with B changes nothing
    a->setSpriteToAttack(Variant());
    // The same kind of bump without a target to chase: the goal is dropped and the actor goes back
    // to the idle action, the empty string.
    a->handleCollision(c, Vector2());
    EXPECT_TRUE(a->fkTargetPos.is_nil());
    EXPECT_EQ(a->actionInProgress, Variant(""));
    // A plain obstacle: the planner is switched on; a computer's actor drops its goal.
    auto* wall = new mx::Node2D();
    wall->set_name("Wall");
    scene->add_child(wall);
    // Both actors get a goal first, so that the loss of one and the keeping of the other can be
    // seen after the same contact.
    b->setTargetPos(centre(13, 3));
    a->setTargetPos(centre(11, 3));
    // An obstacle that is neither an item nor an actor raises no collision event, so this list has
    // to stay empty.
    auto reports = record(b, "_on_Collision");
    b->handleCollision(wall, Vector2(5, 5));
    a->handleCollision(wall, Vector2(5, 5));
    EXPECT_TRUE(b->activateAIPathPlanner);
    EXPECT_TRUE(b->fkTargetPos.is_nil());
    EXPECT_FALSE(a->fkTargetPos.is_nil());  // a person's actor keeps it
    EXPECT_TRUE(reports->empty());
}

// Carrying: pick up by walking over, the inventory slot, drop near the actor, and again.
TEST_F(ContactTest, AnItemIsCarriedDroppedAndPickedUpAgain) {
    // Must exist before the walk, so that the slot is made when the potion is picked up.
    InventoryHorizontal* bar = inventory();
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    ::Object* potion = item(POTION, "Potion", Vector2(11, 1));
    auto* shape = dynamic_cast<mx::CollisionShape2D*>(potion->collision_shape());
    w->setTargetPos(centre(12, 1));
    frames(40);
    ASSERT_TRUE(w->objectBag.has(Variant(potion)));
    // A carried item belongs to the bag alone: out of the tree, disabled, its shape switched off,
    // and owned by its carrier. Dropping has to undo each of these, as checked further down.
    EXPECT_EQ(potion->get_parent(), nullptr);
    EXPECT_TRUE(potion->disabled);
    EXPECT_TRUE(shape->is_disabled());
    EXPECT_EQ(potion->sprite_owner.to_object(), w);
    EXPECT_EQ(w->lifePoints, 120);  // its bonus life
    EXPECT_EQ(bar->slots().size(), 1u);
    // Refused through the return value, and neither the bag nor the bar gets a second entry.
    EXPECT_FALSE(w->actionPickupObject(potion));  // a second time: nothing
    EXPECT_EQ(w->objectBag.size(), 1);
    EXPECT_EQ(bar->slots().size(), 1u);

    auto dropped = record(w, "_on_DropObject");
    // The drop place is drawn at random around the actor; the fixed seed makes the run repeatable.
    std::srand(7);
    w->actionDropObject(potion);
    EXPECT_TRUE(w->objectBag.empty());
    EXPECT_TRUE(potion->sprite_owner.is_nil());
    EXPECT_EQ(potion->get_parent(), gv->objectsNodeContainer.get());
    const Vector2 off = potion->getPosition() - w->getPosition();
    // The limit is 150 on each axis separately, so in a corner the item can lie further away than
    // that.
    EXPECT_LE(std::abs(off.x), 150);
    EXPECT_LE(std::abs(off.y), 150);
    EXPECT_FALSE(potion->disabled);  // it collides again
    EXPECT_FALSE(shape->is_disabled());
    EXPECT_TRUE(bar->slots().empty());
    EXPECT_EQ(*dropped, (std::vector<String>{"Potion"}));

    // The random place may be off the actor's way, so the potion is put into cell 11, which the
    // walk back from cell 12 to cell 10 crosses.
    potion->setPosition(centre(11, 1));
    w->setTargetPos(centre(10, 1));
    frames(80);
    // A second pick-up works by contact like the first one, which shows that the drop left nothing
    // behind that would block it.
    EXPECT_TRUE(w->objectBag.has(Variant(potion)));
    EXPECT_EQ(bar->slots().size(), 1u);
}

TEST_F(ContactTest, SelectUseAndDropAllKeepTheBagAndTheBarInStep) {
    InventoryHorizontal* bar = inventory();
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    Sprite* cpu = actor(sprite_test::WALKER, "Cpu", Vector2(10, 3), "P2");
    std::vector<::Object*> items;
    for (int i = 0; i < 4; ++i) items.push_back(item(POTION, "P" + std::to_string(i), Vector2(3 + i, 3)));
    // Picked up by direct calls, so the order in the bag is P0 to P3, whatever their places on the
    // map.
    for (::Object* o : items) EXPECT_TRUE(w->actionPickupObject(o));
    EXPECT_EQ(bar->slots().size(), 4u);
    ::Object* extra = item(POTION, "ForCpu", Vector2(3, 5));
    // The computer's actor does get the potion into its own bag; just the bar, which is there for
    // the person playing, stays at four.
    cpu->actionPickupObject(extra);
    EXPECT_EQ(bar->slots().size(), 4u);  // no slot for a computer's actor

    auto selected = record(w, "_on_SelectObject");
    auto used = record(w, "_on_UseObject");
    auto dropped = record(w, "_on_DropObject");
    EXPECT_TRUE(w->actionSelectObject(items[0]));
    // Fails without an event: the list of selections checked below holds P0 and nothing else.
    EXPECT_FALSE(w->actionSelectObject(extra));  // not in this bag
    EXPECT_TRUE(w->bulletObj.is_nil());          // only a projectile becomes the current one
    EXPECT_TRUE(w->actionUseObject(items[0]));
    // After its use the item is no longer in the bag, so using it again is refused and not
    // reported.
    EXPECT_FALSE(w->actionUseObject(items[0]));
    EXPECT_EQ(items[0]->get_parent(), nullptr);  // a used item stays out of the tree
    EXPECT_EQ(bar->slots().size(), 3u);
    w->actionDropAllObjects();
    w->actionDropAllObjects();  // an empty bag: nothing
    EXPECT_TRUE(w->objectBag.empty());
    EXPECT_TRUE(bar->slots().empty());
    EXPECT_EQ(*selected, (std::vector<String>{"P0"}));
    EXPECT_EQ(*used, (std::vector<String>{"P0"}));
    // Dropping all reports each item in bag order, P0 being already used up, and the second call
    // on the empty bag adds no event.
    EXPECT_EQ(*dropped, (std::vector<String>{"P1", "P2", "P3"}));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(items[i]->get_parent(), gv->objectsNodeContainer.get());
    // Neither the bag nor the tree holds a used item any more, so the test has to free it itself.
    items[0]->free();  // the use's listener would have taken it
}

TEST_F(ContactTest, BoardingAndLeavingAVehicle) {
    Sprite* car = vehicle("Car", Vector2(12, 1));
    // Passengers become children of this node, and the checks below take that parent as the sign
    // of being aboard.
    mx::Node* seats = car->get_node("VehiclePassengers");
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    auto* ctrl = new mx::Node();
    // The controller is recognised by this name and goes along with whoever is being steered: to
    // the car on boarding, back to the walker on leaving.
    ctrl->set_name("UnitController");
    w->add_child(ctrl);
    auto interacts = record(w, "_on_InteractSprite");

    w->actionInteractSprite(car);
    EXPECT_EQ(w->get_parent(), seats);
    EXPECT_FALSE(w->is_visible());
    EXPECT_TRUE(w->disabled);
    // A zero position relative to the seats keeps the passenger at the car wherever it drives.
    EXPECT_EQ(w->get_position(), Vector2());
    EXPECT_EQ(ctrl->get_parent(), car);
    // The player's selection passes to the car as well, so orders go to the vehicle while the
    // walker is aboard.
    EXPECT_EQ(map->userSelectedUnit.get(), car);
    w->actionInteractSprite(car);  // already aboard: stays
    EXPECT_EQ(w->get_parent(), seats);

    car->actionInteractSprite(car);  // not a passenger: nothing but the event
    EXPECT_EQ(w->get_parent(), seats);
    // Leaving is asked of the car with the passenger as argument, the reverse of boarding. It
    // restores parent, visibility, activity, controller and selection together.
    car->actionInteractSprite(w);
    EXPECT_EQ(w->get_parent(), units());
    EXPECT_TRUE(w->is_visible());
    EXPECT_FALSE(w->disabled);
    // Set down 200 to the right of the car, not on top of it.
    EXPECT_EQ(w->getPosition(), car->getPosition() + Vector2(200, 0));
    EXPECT_EQ(ctrl->get_parent(), w);
    EXPECT_EQ(map->userSelectedUnit.get(), w);
    // Just W's own two calls count, boarding and the repeated try; the two calls made on the car
    // raise nothing on W.
    EXPECT_EQ(interacts->size(), 2u);
    w->actionInteractSprite(nullptr);
    EXPECT_EQ(interacts->size(), 2u);
}

TEST_F(ContactTest, TheProgressBarHoldsTheActorUntilItCompletesAndAStopEndsTheWaitOnce) {
    // Put together by hand because the bar has to be the actor's child already when the actor
    // enters the tree.
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(sprite_test::WALKER);
    auto* w = dynamic_cast<Sprite*>(packed->instance());
    w->set_name("W");
    w->set_position(centre(10, 1));
    auto bar_scene = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/ProgressBar/Bar");
    mx::Node* bar = bar_scene->instance();
    bar->set("attributeMonitor", 1);  // the actor's life
    // With no delay between updates, two frames are enough below for the bar to see the change in
    // life.
    bar->set("CLOCK_UPDATE_TIMEDELAY", 0);
    bar->set("visible", false);
    w->add_child(bar);
    units()->add_child(w);
    auto finished = record(w, "_on_ProgressBarFinished");

    // The argument is the value the watched attribute has to reach. Life is at 100, so the bar
    // waits and the actor stays disabled.
    w->activateProgressBarTime(150);
    EXPECT_TRUE(w->disabled);
    EXPECT_TRUE(w->isRunningProgressBar());
    frames(5);
    EXPECT_TRUE(finished->empty());
    // Reaching 150 completes the bar: one event, and the actor is enabled again.
    w->lifePoints = 150;
    frames(2);
    EXPECT_EQ(*finished, (std::vector<String>{"W"}));
    EXPECT_FALSE(w->disabled);
    EXPECT_FALSE(w->isRunningProgressBar());

    // Stopped early: one event, one re-enable; the bar's later completion adds nothing.
    w->lifePoints = 100;
    // 300 is far above the current life of 100, so the bar cannot complete by itself before the
    // stop.
    w->activateProgressBarTime(300);
    w->stopProgressBar();
    EXPECT_EQ(finished->size(), 2u);
    EXPECT_FALSE(w->disabled);
    EXPECT_FALSE(w->isRunningProgressBar());
    // Disabled by hand so that a second re-enable would show: if the late completion still
    // counted, the actor would be enabled again and a third event recorded.
    w->disabled = true;
    bar->emit_signal("_on_Bar_Completed");
    EXPECT_EQ(finished->size(), 2u);
    EXPECT_TRUE(w->disabled);

    // Without a bar: the event at once, never disabled.
    Sprite* plain = actor(sprite_test::WALKER, "Plain", Vector2(10, 3), "P1");
    auto plain_finished = record(plain, "_on_ProgressBarFinished");
    plain->resource_Production = 10;
    plain->activateProgressBar();
    EXPECT_EQ(plain_finished->size(), 1u);
    EXPECT_FALSE(plain->disabled);
    EXPECT_FALSE(plain->isRunningProgressBar());
    // A stop raises the event even with no bar and nothing running, which is why the count goes to
    // 2.
    plain->stopProgressBar();
    EXPECT_EQ(plain_finished->size(), 2u);
}

}  // namespace

namespace {

// A carried item is out of the tree, so the save keeps it with its carrier: a walker carrying
// a potion, saved, freed and loaded, carries the potion again (no second bonus life); a bag
// entry that still cannot be made again says so in one line.
TEST_F(ContactTest, ACarriedItemIsSavedWithItsCarrierAndBackInTheBagOnLoad) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    ::Object* potion = item(POTION, "Potion", Vector2(3, 3));
    ASSERT_TRUE(w->actionPickupObject(potion));
    // A value set by hand, so that finding 7 after loading proves the item's state was restored
    // and not taken fresh from its scene.
    potion->lifePoints = 7;  // its own state goes with it
    frames(1);
    // Taken after the pick-up, so the bonus is already in it. If loading went through a normal
    // pick-up, the bonus would be added again and the comparison below would fail.
    const int64_t life = w->lifePoints;
    testing::internal::CaptureStdout();
    lib()->save_game();
    units()->remove_child(w);
    // From here on both w and potion point to freed objects; the rest of the test must use the
    // pair found again after loading.
    w->free();  // frees the carried potion too
    lib()->load_game();
    String out = testing::internal::GetCapturedStdout();
    auto* back = dynamic_cast<Sprite*>(units()->get_node("W"));
    ASSERT_NE(back, nullptr) << out;
    ASSERT_EQ(back->objectBag.size(), 1) << out;
    auto* carried = dynamic_cast<::Object*>(back->objectBag[0].to_object());
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->get_name(), "Potion");
    EXPECT_EQ(carried->get_parent(), nullptr);  // carried, not lying on the map
    EXPECT_EQ(carried->sprite_owner.to_object(), back);
    EXPECT_EQ(carried->lifePoints, 7);
    EXPECT_EQ(back->lifePoints, life);
    // The potion must come back in one place: in the bag, and not also among the items lying on
    // the map.
    EXPECT_EQ(gv->objectsNodeContainer->get_node("Potion"), nullptr);
    EXPECT_EQ(out.find("cannot be restored"), String::npos) << out;
    frames(1);
    // The state names carried items by their node names, which is what makes the unknown entry
    // below possible.
    EXPECT_EQ(back->get_state()["objectBag"], Variant(Array{Variant("Potion")}));

    // A deep copy, so that changing the bag entry leaves the actor's own data alone.
    mx::Dictionary ghost = back->get_state().duplicate(true);
    ghost["objectBag"] = Array{Variant("Potion"), Variant("Ghost")};
    testing::internal::CaptureStdout();
    back->set_state(ghost);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("W: the carried item \"Ghost\" cannot be restored"), String::npos) << out;
    // One line break in all the output: "Ghost" is reported once and "Potion" not at all.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    // The name "Potion" is matched to the one already carried, so applying a state twice does not
    // double the bag.
    EXPECT_EQ(back->objectBag.size(), 1);  // the potion is not made twice
}

}  // namespace
