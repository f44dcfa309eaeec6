// The plain item on the demo scenario's map: its ready step and state dictionary, restoring
// a state without echoing it to the network, selection, death and disposal, the queries, and
// the contact flow with a walking actor and its reward label.
#include <gtest/gtest.h>

#include "engine/anim/Tween.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "src/AppGames/Weapon.h"
#include "tests/src/AppGames/ItemFixture.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

using item_test::COIN;
using item_test::POTION;
using item_test::WEAPON;
using ObjectTest = item_test::ItemTest;

// The owner names are set before add_child, and no frame runs before the checks. Both owners must
// therefore be resolved from their names by the time the item has entered the tree.
TEST_F(ObjectTest, ReadyStateKeysAndOwners) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(COIN);
    auto* o = dynamic_cast<::Object*>(packed->instance());
    o->set_name("Coin");
    o->ownerPlayerName = "P2";
    o->ownerSpriteName = "W";
    o->set_position(Vector2(100, 200));
    gv->objectsNodeContainer->add_child(o);
    EXPECT_EQ(o->getType(), "Object");
    EXPECT_EQ(o->ownerPlayer.to_object(), player("P2"));
    EXPECT_EQ(o->sprite_owner.to_object(), w);
    // A reference rather than a snapshot: the last check on ownerSpriteName reads through it after
    // get_state() has run again.
    const Dictionary& d = o->data_dict;
    EXPECT_EQ(d["filename"], Variant(COIN));
    // This key is not the node's name. The node is called "Coin", as toString() shows below, yet
    // the key is empty.
    EXPECT_EQ(d["name"], Variant(""));
    EXPECT_EQ(d["type"], Variant("Object"));
    EXPECT_EQ(d["parent"], Variant(String(gv->objectsNodeContainer->get_path())));
    EXPECT_EQ(d["pos_x"].to_float(), 100);
    EXPECT_EQ(d["gamePoints"], Variant(10));
    EXPECT_EQ(d["ownerPlayerName"], Variant("P2"));
    EXPECT_EQ(d["ownerSpriteName"], Variant("W"));
    EXPECT_EQ(o->toString(), "Coin((100, 200))");
    EXPECT_EQ(o->toStringDebug(), "Coin(Object at (100, 200))");
    // The result is in map cells counted from zero, not pixels: x 100 falls in column 1 and y 200
    // in row 3.
    EXPECT_EQ(o->getLocMapPos(), Vector2(1, 3));
    EXPECT_TRUE(o->getImage().to_object());
    EXPECT_TRUE(o->is_inside_bounds(Vector2(100, 200)));
    EXPECT_FALSE(o->is_inside_bounds(Vector2(130, 200)));
    // The owner actor dies: the key keeps the setting, the field is cleared.
    w->lifePoints = 0;
    // No frame runs between the owner's loss of life and the checks, so this call alone has to
    // notice the dead owner and drop it.
    o->get_state();
    EXPECT_TRUE(o->sprite_owner.is_nil());
    EXPECT_EQ(d["ownerSpriteName"], Variant("W"));
    // A name that names no node leaves the owner null.
    ::Object* lone = item(POTION, "Potion", Vector2(2, 2));
    EXPECT_TRUE(lone->ownerPlayer.is_nil());
    // Without an owner the key is absent rather than empty, so code reading the state has to allow
    // for a missing entry.
    EXPECT_FALSE(lone->data_dict.has("ownerPlayerName"));
    EXPECT_EQ(lone->getLocMapPos(), Vector2(2, 2));
}

TEST_F(ObjectTest, SetStateRestoresAndTheNextFrameSendsNothing) {
    ::Object* o = item(COIN, "Coin", Vector2(3, 3));
    Dictionary data;
    data["isAlive"] = false;
    data["pos_x"] = 300.0;
    data["pos_y"] = 100.0;
    data["vel_x"] = 3.0;
    data["vel_y"] = 4.0;
    data["dir_x"] = 0.0;
    data["dir_y"] = 1.0;
    data["rotation"] = 90.0;
    data["damagePoints"] = 7.0;  // a JSON number
    data["gamePoints"] = 2;
    data["ownerPlayerName"] = "P1";
    data["ownerSpriteName"] = Variant();
    data["extra"] = "kept";
    o->set_state(data);
    EXPECT_FALSE(o->isAliveUnit());
    EXPECT_EQ(o->getPosition(), Vector2(300, 100));
    // The remembered position moves with the current one, so the jump from cell (3, 3) to (300,
    // 100) leaves no difference between the two.
    EXPECT_EQ(o->pos_last, Variant(Vector2(300, 100)));
    EXPECT_TRUE(o->isMoving());  // |(3, 4)| = 5 > 1
    EXPECT_EQ(o->damagePoints, 7);
    EXPECT_EQ(o->gamePoints, 2);
    EXPECT_EQ(o->ownerPlayer.to_object(), player("P1"));
    EXPECT_TRUE(o->sprite_owner.is_nil());
    EXPECT_EQ(o->data_dict["extra"], Variant("kept"));
    // The stored hash must match the item's whole state, which also has keys the incoming data
    // lacks, such as filename. An unchanged hash after a frame is the test's sign that there was
    // nothing to send; no message is observed directly.
    const int64_t h = o->data_dict_lastHash;
    EXPECT_EQ(h, int64_t(o->get_state().hash()));
    frames(1);
    EXPECT_EQ(o->data_dict_lastHash, h);
    // A plain item moving by 1 or less is not moving.
    o->velocity_vec = Vector2(1, 0);
    EXPECT_FALSE(o->isMoving());
    // A zero vector has no direction, so the restored (0, 1) stays. Any other vector is scaled to
    // length one: (3, 4) has length 5 and gives (0.6, 0.8).
    o->setDirectionVector(Vector2(0, 0));
    EXPECT_EQ(o->direction_vec, Vector2(0, 1));
    o->setDirectionVector(Vector2(3, 4));
    EXPECT_EQ(o->direction_vec, Vector2(0.6, 0.8));
}

TEST_F(ObjectTest, SelectingASecondItemDeselectsTheFirst) {
    ::Object* a = item(COIN, "A", Vector2(3, 3));
    ::Object* b = item(COIN, "B", Vector2(4, 3));
    std::vector<String> events;
    // Both signals of both items feed one list, so the order across items can be checked. The
    // lambda copies sig because the loop variable changes, and refers to events, which outlives
    // the calls.
    for (::Object* o : {a, b})
        for (const char* sig : {"_on_SelectObject", "_on_DeselectObject"})
            o->connect_fn(sig, nullptr, [&events, sig](const Array& args) {
                events.push_back(String(sig) + " " + dynamic_cast<mx::Node*>(args[0].to_object())->get_name());
            });
    a->_selectObject(Vector2(1, 1));
    EXPECT_EQ(map->userSelectedObject.get(), a);
    b->_selectObject(Vector2(1, 1));
    EXPECT_EQ(map->userSelectedObject.get(), b);
    a->_deselectObject();  // clears the record whichever item it holds
    EXPECT_EQ(map->userSelectedObject.get(), nullptr);
    // Selecting B first deselects A, hence the second entry. The last entry names A although the
    // map held B: the signal carries the item the call was made on, and B gets no deselect event.
    EXPECT_EQ(events, (std::vector<String>{"_on_SelectObject A", "_on_DeselectObject A", "_on_SelectObject B",
                                            "_on_DeselectObject A"}));
}

TEST_F(ObjectTest, DeathInformsTheListenersAndDisposalFreesOnceAfterTenSeconds) {
    ::Object* o = item(COIN, "Coin", Vector2(3, 3));
    mx::WeakRef<mx::Node> ref(o);
    o->die();
    // die() informs on each call, even for an item already dead, so the name appears twice below.
    // mem_free() differs: its second call adds nothing.
    o->die();
    EXPECT_FALSE(o->isAliveUnit());
    EXPECT_EQ(session()->informed, (std::vector<String>{"Coin", "Coin"}));
    o->mem_free();
    o->call("mem_free");  // by name, as the actors call it
    EXPECT_TRUE(o->disabled);
    EXPECT_FALSE(o->is_visible());
    EXPECT_EQ(o->get_parent(), gv->objectsNodeContainer.get());  // stays attached for the wait
    // Ten seconds at 60 frames each, plus two spare frames for the release itself. After this o
    // may no longer be used, which is why the outcome is read through the weak reference.
    String out = frames(60 * 10 + 2);
    EXPECT_FALSE(ref.get());
    EXPECT_NE(out.find("Coin freed"), String::npos) << out;
    // First and last match at the same place mean the message was printed exactly once, so the
    // repeated mem_free() started no second disposal.
    EXPECT_EQ(out.find("Coin freed"), out.rfind("Coin freed")) << out;
    // A projectile's death informs no one.
    ::Object* b = item(COIN, "B", Vector2(4, 3));
    // The type field alone decides this; the item is still an ordinary coin. The count stays at
    // the two reports made above.
    b->type = "Bullet";
    b->die();
    EXPECT_EQ(session()->informed.size(), 2u);
}

TEST_F(ObjectTest, CollisionSwitchesAndTheWeaponSetting) {
    auto* wpn = dynamic_cast<Weapon*>(item(WEAPON, "Sword", Vector2(3, 3)));
    ASSERT_NE(wpn, nullptr);
    // A weapon reports the same type as a plain item, so getType() cannot tell them apart; the
    // cast above can.
    EXPECT_EQ(wpn->getType(), "Object");
    EXPECT_TRUE(wpn->collectableInBag);
    EXPECT_TRUE(wpn->has_property("bulletTypeSceneObj"));
    auto* shape = dynamic_cast<mx::CollisionShape2D*>(wpn->collision_shape());
    ASSERT_NE(shape, nullptr);
    // The disabled flag and the shape's own switch change together, in both directions. This call
    // goes by name, which needs the method to be registered for dynamic calls.
    wpn->call("stop_collision");
    EXPECT_TRUE(wpn->disabled);
    EXPECT_TRUE(shape->is_disabled());
    wpn->activate_collision();
    EXPECT_FALSE(wpn->disabled);
    EXPECT_FALSE(shape->is_disabled());
}

// A walker of the person's side (P1) walks over a collectable coin.
TEST_F(ObjectTest, AHumanActorOverACoinSeesTheRewardRiseAndTheCoinGoesOnlyAfterIt) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    ::Object* coin = item(COIN, "Coin", Vector2(11, 1));
    coin->onCollision_FreeMem = true;  // as the actor asks for a collected item
    std::vector<String> contacts;
    w->connect_fn("_on_Collision", nullptr, [&contacts](const Array& a) { contacts.push_back(a[0].to_string()); });
    // The target lies one cell beyond the coin, so the walk from column 10 to 12 crosses it at
    // column 11.
    w->setTargetPos(centre(12, 1));
    frames(24);
    EXPECT_EQ(contacts, (std::vector<String>{"Object"}));
    auto* label = coin->node_labelPointReward.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get("text"), Variant("+10"));
    EXPECT_TRUE(label->get("visible").to_bool());
    EXPECT_FALSE(coin->node_animatedSprite->get("visible").to_bool());
    EXPECT_TRUE(coin->isAliveUnit());  // the reward rises first
    frames(60);
    // Up is negative y. The label ends at -192, so passing -38.4, a fifth of that way, shows it is
    // rising while the coin still lives.
    EXPECT_LT(label->get("rect_position").to_vector2().y, -3 * 64 * 0.2);
    EXPECT_TRUE(coin->isAliveUnit());
    frames(70);
    EXPECT_FALSE(label->get("visible").to_bool());
    EXPECT_EQ(label->get("rect_position").to_vector2(), Vector2(0, -192));
    EXPECT_FALSE(coin->isAliveUnit());
    EXPECT_TRUE(coin->disabled);
    EXPECT_EQ(session()->informed, (std::vector<String>{"Coin"}));
}

TEST_F(ObjectTest, BodiesWithoutContactHandlingAndAreasAreIgnored) {
    ::Object* coin = item(COIN, "Coin", Vector2(3, 3));
    // Both reactions are switched on so that a contact wrongly handled would show as a dead or
    // hidden coin.
    coin->onCollision_FreeMem = true;
    coin->onCollision_Explosion = true;
    auto* wall = new mx::Node2D();
    wall->set_name("Wall");
    scene->add_child(wall);
    coin->_on_ObjectCollectable_body_entered(wall);
    coin->_on_ObjectCollectable_body_entered(nullptr);
    EXPECT_TRUE(coin->isAliveUnit());
    EXPECT_TRUE(coin->node_animatedSprite->get("visible").to_bool());
    testing::internal::CaptureStdout();
    coin->_on_area_entered(wall);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Object:Coin collided with Wall\n");
    // A disabled item takes no contact.
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(10, 1), "P1");
    coin->stop_collision();
    // The handler is called directly, so the disabled shape cannot be what keeps the contact out:
    // the handler itself has to turn it away.
    coin->_on_ObjectCollectable_body_entered(w);
    EXPECT_TRUE(coin->isAliveUnit());
}

TEST_F(ObjectTest, TwoActorsWithinTheRewardBothGainAndTheCoinDiesOnceAComputersCoinGoesAtOnce) {
    Sprite* a = actor(sprite_test::WALKER, "A", Vector2(10, 1), "P1");
    Sprite* b = actor(sprite_test::WALKER, "B", Vector2(10, 3), "P1");
    ::Object* coin = item(COIN, "Coin", Vector2(3, 3));
    mx::WeakRef<mx::Node> ref(coin);
    coin->_on_ObjectCollectable_body_entered(a);
    // Half a second in, the first reward is still running, so the second contact overlaps it. Each
    // actor gains 5 money, and their shared player gets 10 + 10 = 20 points.
    frames(30);
    coin->_on_ObjectCollectable_body_entered(b);  // still enabled during the reward
    EXPECT_EQ(a->money, 5);
    EXPECT_EQ(b->money, 5);
    EXPECT_EQ(player("P1")->gamePoints, 20);
    EXPECT_TRUE(coin->isAliveUnit());
    frames(100);
    EXPECT_FALSE(coin->isAliveUnit());
    // The second wait began 30 frames after the first and so ends later, when the coin is already
    // dead. The single entry below shows that it does not report the death again.
    frames(60);  // the second handler's wait ends too
    EXPECT_EQ(session()->informed, (std::vector<String>{"Coin"}));
    frames(60 * 10);
    EXPECT_FALSE(ref.get());

    // A computer's actor: no reward label, the coin is hidden and goes in the same step.
    Sprite* c = actor(sprite_test::WALKER, "C", Vector2(10, 5), "P2");
    ::Object* other = item(COIN, "Other", Vector2(4, 3));
    // No frame runs before the checks, so hiding, death and disabling all happen inside this call.
    // Here the whole item is hidden, not just its sprite.
    other->_on_ObjectCollectable_body_entered(c);
    EXPECT_FALSE(other->node_labelPointReward->get("visible").to_bool());
    EXPECT_FALSE(other->node_animatedSprite->get("visible").to_bool());
    EXPECT_FALSE(other->isAliveUnit());
    EXPECT_TRUE(other->disabled);
    EXPECT_FALSE(other->is_visible());
}

}  // namespace
