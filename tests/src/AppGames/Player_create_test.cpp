// The side's costs and creation: affordability in order, payment whole or not at all, the
// distance of a new building, creation of actors, items and buildings with their events and
// relays, the cell-centre snap, refusals of bad classes and positions, upgrades, and the
// pointer layer creating through the real side.
#include <gtest/gtest.h>

#include <functional>

#include "src/AppGames/GameSession_support.h"
#include "src/ui/Screen_Position2D.h"
#include "tests/src/AppGames/SessionFixture.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using session_support::as_node;
using session_test::SessionTest;

namespace {

// Buys actors, items and buildings for one side and checks what each purchase leaves behind.
// Prices are written onto class template nodes and amounts onto the side; the create calls then
// read both. A result is judged by the returned node, the container it lands in, the side's
// remaining amounts and the order of the logged events. begin() has to run first in a test,
// because it loads the scene and sets the side that the helpers work on.
constexpr const char* SPRITE = "src/AppGames/Sprite";
constexpr const char* OBJECT = "src/AppGames/Object";
constexpr const char* CELL = "src/AppGames/MapCell";

// Adds a paying side and the creation and upgrade events to the session fixture. The fixture's own
// "UpdateUI" entries go into the same log, so one string shows the order across side, session and
// interface.
class PlayerCreateTest : public SessionTest {
protected:
    // Call it once per test: a second call would connect the listeners again and log each event
    // twice.
    void begin() {
        start();
        // With cells of 64 pixels this gives 1024 by 1024 pixels, so (600, 600) lies inside and x
        // = 1024 is the first position past the last column.
        map()->map_size = Vector2(16, 16);
        red = player("Red");
        red->DEBUG = true;  // its trace lines printed
        // The session's current player decides who pays through the pointer layer, and a refused
        // building opens a message box only for that side.
        session->currentPlayer = red;
        // Each name is connected on the side and on the session; the prefix in the log tells the
        // side's own event from the session's relay of it.
        for (const char* e : {"_on_CreateSprite", "_on_CreateObject", "_on_CreateMapCell", "_on_UpgradeSprite",
                              "_on_UpgradeMapCell", "_on_UpgradeObject"}) {
            const String name = e;
            // The name is captured by value because the listener runs long after this loop
            // iteration has ended.
            red->connect_fn(e, nullptr, [this, name](const Array& a) { events.push_back("player" + name + who(a)); });
            session->connect_fn(e, nullptr,
                                [this, name](const Array& a) { events.push_back("session" + name + who(a)); });
        }
    }
    // Renders event arguments as text, nodes by name and other values by mx::str, so a creation by
    // Red reads "(Red," followed by the new node's name and ")".
    static String who(const Array& a) {
        String s;
        for (const Variant& v : a) s += String(s.empty() ? "(" : ",") + (as_node(v) ? as_node(v)->get_name() : mx::str(v));
        return s + ")";
    }
    Node* tmpl(const char* path) { return as_node(gv->getClassTemplateFromShareMem(path)); }
    // Writes all five costs, with omitted ones as 0, so a price set by an earlier case cannot
    // linger on the template.
    static void price(Node* t, int64_t money, int64_t food = 0, int64_t wood = 0, int64_t mineral = 0,
                      int64_t house = 0) {
        t->set("cost", money);
        t->set("cost_Food", food);
        t->set("cost_Wood", wood);
        t->set("cost_Mineral", mineral);
        t->set("cost_House", house);
    }
    // Sets the side's five amounts in the same order as price(), omitted ones to 0.
    void purse(int64_t money, int64_t food = 0, int64_t wood = 0, int64_t mineral = 0, int64_t house = 0) {
        red->money = money;
        red->resource_Food = food;
        red->resource_Wood = wood;
        red->resource_Mineral = mineral;
        red->resource_House = house;
    }
    // Puts money, food, wood, mineral and house into one string, so a single comparison also
    // catches a change in an amount the test did not mean to touch.
    String purse_text() const {
        return std::to_string(red->money) + "/" + std::to_string(red->resource_Food) + "/" +
               std::to_string(red->resource_Wood) + "/" + std::to_string(red->resource_Mineral) + "/" +
               std::to_string(red->resource_House);
    }

    Player* red = nullptr;
};

TEST_F(PlayerCreateTest, CostsAreTestedInOrderAndOnlyTheFirstShortageIsNamed) {
    begin();
    Node* t = tmpl(SPRITE);
    t->set("categoryDesc", "Worker");
    struct Case {
        // Both arrays run money, food, wood, mineral, house, the order in which the shortages are
        // tested.
        int64_t have[5], cost[5];
        bool disabled, ok;
        const char* lack;  // after "The player Red has not enought "
    };
    // The second row lacks 1 money and 5 wood, yet only money is named. The next four each meet
    // the earlier costs exactly and fall 1 short at the next one, which moves the message along
    // the order. The last row has nothing at all and still passes, because paying is disabled.
    const Case cases[] = {
        {{100, 0, 0, 0, 0}, {100, 0, 0, 0, 0}, false, true, ""},
        {{99, 0, 0, 0, 0}, {100, 0, 5, 0, 0}, false, false, "money to buy Worker"},
        {{100, 4, 0, 0, 0}, {100, 5, 5, 5, 5}, false, false, "food to buy Worker"},
        {{100, 5, 4, 0, 0}, {100, 5, 5, 5, 5}, false, false, "wood to buy Worker"},
        {{100, 5, 5, 4, 0}, {100, 5, 5, 5, 5}, false, false, "mineral to buy Worker"},
        {{100, 5, 5, 5, 4}, {100, 5, 5, 5, 5}, false, false, "houses to buy Worker"},
        {{0, 0, 0, 0, 0}, {100, 5, 5, 5, 5}, true, true, ""},
    };
    for (const Case& c : cases) {
        purse(c.have[0], c.have[1], c.have[2], c.have[3], c.have[4]);
        price(t, c.cost[0], c.cost[1], c.cost[2], c.cost[3], c.cost[4]);
        red->disabledPayCost = c.disabled;
        const String msg = red->checkCostMessageStr(t);
        // An empty lack text marks a row that can pay, and there the whole message must be empty,
        // without even its opening words.
        EXPECT_EQ(msg, *c.lack ? "The player Red has not enought " + String(c.lack) : String("")) << c.lack;
        // checkCost gives the same verdict as checkCostMessageStr, but as a flag, and prints the
        // message behind its own prefix.
        const String out = printed([&] { EXPECT_EQ(red->checkCost(t), c.ok) << c.lack; });
        if (!c.ok) {
            EXPECT_NE(out.find("Player:Red:checkCost(objClassTemplate):" + msg), String::npos) << out;
        }
        const String before = purse_text();
        red->payCost(t);
        // With paying disabled, payCost must leave the purse alone; here it stays at 0/0/0/0/0
        // instead of going down to -100.
        if (c.disabled) {
            EXPECT_EQ(purse_text(), before);
        }
    }
    // All five amounts leave at once; the exact amount leaves 0.
    red->disabledPayCost = false;
    purse(100, 5, 6, 7, 8);
    price(t, 100, 5, 6, 7, 8);
    red->payCost(t);
    EXPECT_EQ(purse_text(), "0/0/0/0/0");
}

TEST_F(PlayerCreateTest, ACostBelowZeroCountsAsZeroWithOneLine) {
    begin();
    Node* t = tmpl(SPRITE);
    // Money costs -50 and wood -3. Taken literally, a payment would add to the purse and turn
    // 10/0/0/0/0 into 60/0/3/0/0.
    price(t, -50, 0, -3);
    purse(10, 0, 0);
    // One check and two payments read the same bad template three times, yet the warning may
    // appear only once.
    String out = printed([&] {
        EXPECT_TRUE(red->checkCost(t));
        red->payCost(t);
        red->payCost(t);
    });
    EXPECT_EQ(purse_text(), "10/0/0/0/0");
    size_t lines = 0;
    // Counts the occurrences by restarting the search one character after each hit; npos ends the
    // loop.
    for (size_t at = out.find("counts as 0"); at != String::npos; at = out.find("counts as 0", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << out;
    // The single line names both negative costs together and passes over the food cost of 0
    // between them.
    EXPECT_NE(out.find("cost=-50, cost_Wood=-3"), String::npos) << out;
}

TEST_F(PlayerCreateTest, ActorsAndItemsAreOwnedPlacedPaidAndReportedInOrder) {
    begin();
    Node* worker = tmpl(SPRITE);
    price(worker, 30, 0, 10);
    Node* coin = tmpl(OBJECT);
    price(coin, 5);
    // Pays for exactly one worker and one coin: 40 - 30 leaves 10 money and 10 - 10 leaves no
    // wood, then the coin takes 5 and leaves 5.
    purse(40, 0, 10);
    // Drops whatever was logged during setup, so the next take_events() holds this creation alone.
    events.clear();
    Node* a = nullptr;
    printed([&] { a = red->createSpriteIn(Variant(SPRITE), worker, Vector2(100, 120)); });
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->get_parent(), gv->unitArmyNodeContainer.get());
    EXPECT_EQ(as_node(a->get("ownerPlayer")), red);
    EXPECT_EQ(a->get("position").to_vector2(), Vector2(100, 120));
    EXPECT_EQ(purse_text(), "10/0/0/0/0");
    const String name = a->get_name();
    // The side reports first, the session relays second and the interface refresh comes last, when
    // the actor is already owned, placed and paid for.
    EXPECT_EQ(take_events(), "player_on_CreateSprite(Red," + name + ") session_on_CreateSprite(Red," + name +
                                 ") UpdateUI");

    Node* o = nullptr;
    printed([&] { o = red->createObjectIn(Variant(OBJECT), coin, Vector2(64, 64)); });
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->get_parent(), gv->objectsNodeContainer.get());
    EXPECT_EQ(as_node(o->get("ownerPlayer")), red);
    EXPECT_EQ(red->money, 5);
    EXPECT_EQ(take_events(), "player_on_CreateObject(Red," + o->get_name() + ") session_on_CreateObject(Red," +
                                 o->get_name() + ") UpdateUI");

    // A shortage creates and pays nothing.
    const int units = gv->unitArmyNodeContainer->get_child_count();
    // The worker costs 30 money and 10 wood while 5 and 0 are left, so the call must stop before a
    // node is added or an event sent.
    printed([&] { EXPECT_EQ(red->createSpriteIn(Variant(SPRITE), worker, Vector2(0, 0)), nullptr); });
    EXPECT_EQ(gv->unitArmyNodeContainer->get_child_count(), units);
    EXPECT_EQ(purse_text(), "5/0/0/0/0");
    EXPECT_EQ(take_events(), "");
}

TEST_F(PlayerCreateTest, ABuildingSnapsToItsCellCentreAndGivesAHomelessSideItsHome) {
    begin();
    constexpr const char* CITY = "src/AppGames/MapCellStrategicCity";
    Node* city = tmpl(CITY);
    price(city, 20);
    purse(100);
    // Only a side without a home takes a new building as its home, so the one the scene may have
    // given is removed first.
    red->playerHome = nullptr;
    events.clear();
    struct Case {
        Vector2 drop, centre;
    };
    // The centre is the cell index times 64 plus 32 on each axis: 447.9 / 64 is 6.998, so column
    // 6, and 6 * 64 + 32 = 416. The four drops fall into four different cells.
    const Case cases[] = {
        {Vector2(128, 192), Vector2(160, 224)},      // the cell's origin
        {Vector2(256.5, 192.5), Vector2(288, 224)},  // just inside
        {Vector2(447.9, 383.9), Vector2(416, 352)},  // the far corner
        {Vector2(540, 100), Vector2(544, 96)},
    };
    std::vector<Node*> made;
    for (const Case& c : cases) {
        Node* n = nullptr;
        printed([&] { n = red->createMapCellIn(Variant(CITY), city, c.drop); });
        ASSERT_NE(n, nullptr) << mx::str(Variant(c.drop));
        EXPECT_EQ(n->get("position").to_vector2(), c.centre) << mx::str(Variant(c.drop));
        EXPECT_EQ(n->get_parent(), gv->mapBuildingsNodeContainer.get());
        EXPECT_EQ(as_node(n->get("ownerPlayer")), red);
        made.push_back(n);
    }
    // Four cities at 20 each come out of 100.
    EXPECT_EQ(red->money, 20);
    // The later three buildings must not replace the home that the first one set.
    EXPECT_EQ(red->playerHome.get(), made[0]);
    // The side's production has to equal the sum over its buildings, which shows that each
    // creation recomputes the total without counting earlier buildings twice.
    int64_t production = 0;
    for (Node* n : made) production += n->get("resource_Production").to_int();
    EXPECT_EQ(red->resource_Production, production);
    // The first building's events: the recompute's refresh, then the side's, the relay's and the refresh.
    const String name = made[0]->get_name();
    // Guards the slice below, since begin() + 4 is valid only with at least four entries.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(std::vector<String>(events.begin(), events.begin() + 4),
              (std::vector<String>{"UpdateUI", "player_on_CreateMapCell(Red," + name + ")",
                                   "session_on_CreateMapCell(Red," + name + ")", "UpdateUI"}));
}

TEST_F(PlayerCreateTest, ABuildingAtExactlyTheMinimumDistanceIsRefusedAndOnlyTheHumanSeesWhy) {
    begin();
    Node* tower = tmpl(CELL);
    price(tower, 0);
    tower->set("categoryDesc", "Tower");
    tower->set("placeCheckDistFromBuildings", true);
    // The fort has no owner, so the distance rule does not depend on whose building is near.
    MapCell* fort = building("Fort", Vector2(2, 2), nullptr);
    const double d = map()->min_dist_poi_px;
    // With a distance of 0 the tested position would be the fort's own, and the limit itself would
    // go untested.
    ASSERT_GT(d, 0);
    const Vector2 at = fort->get_position() + Vector2(d, 0);
    const String msg = "Can not create Tower in this area, it collides with Fort";
    String out = printed([&] { EXPECT_FALSE(red->checkCreationMapCellIn(at, tower)); });
    EXPECT_NE(out.find("alertWindow:" + msg), String::npos) << out;
    EXPECT_NE(out.find("Player:Red:" + msg), String::npos) << out;
    // The refusal also switches on the range drawing of the building in the way. It is reset below
    // to show that Blue's refusal leaves it off.
    EXPECT_TRUE(fort->drawRangeDistMapCell);
    // Just beyond it passes; a computer side is refused without a message box.
    EXPECT_TRUE(red->checkCreationMapCellIn(at + Vector2(0.5, 0), tower));
    fort->drawRangeDistMapCell = false;
    Player* blue = player("Blue");
    out = printed([&] { EXPECT_FALSE(blue->checkCreationMapCellIn(at, tower)); });
    EXPECT_EQ(out.find("alertWindow:"), String::npos) << out;
    EXPECT_FALSE(fort->drawRangeDistMapCell);
    // A human side that is not the current one gets no message box either.
    blue->cpu = false;
    out = printed([&] { EXPECT_FALSE(blue->checkCreationMapCellIn(at, tower)); });
    EXPECT_EQ(out.find("alertWindow:"), String::npos) << out;
    // Without the switch the distance does not count.
    tower->set("placeCheckDistFromBuildings", false);
    EXPECT_TRUE(red->checkCreationMapCellIn(at, tower));
    // Through creation: nothing made, nothing paid.
    tower->set("placeCheckDistFromBuildings", true);
    price(tower, 10);
    // The purse matches the price exactly, so the refusal can only come from the distance and not
    // from a shortage.
    purse(10);
    const int before = gv->mapBuildingsNodeContainer->get_child_count();
    printed([&] { EXPECT_EQ(red->createMapCellIn(Variant(CELL), tower, at), nullptr); });
    EXPECT_EQ(gv->mapBuildingsNodeContainer->get_child_count(), before);
    EXPECT_EQ(red->money, 10);
}

TEST_F(PlayerCreateTest, BadClassesContainersAndPositionsAreRefusedWithOneLineAndNothingPaid) {
    begin();
    Node* worker = tmpl(SPRITE);
    Node* house = tmpl(CELL);
    price(worker, 10);
    price(house, 10);
    purse(10);
    struct Case {
        const char* what;
        // The call is stored and not made here, so that it runs later inside printed() and its
        // output can be matched to its row.
        std::function<Node*()> make;
        const char* line;
    };
    // The purse of 10 covers both prices, so no row can fail for lack of money. The two positions
    // leave the map on either side: x = -10 before the first column, x = 16 * 64 = 1024 just past
    // column 15.
    const Case cases[] = {
        {"an item class for an actor template", [&] { return red->createSpriteIn(Variant(OBJECT), worker, Vector2(64, 64)); },
         "Player:Red:createSpriteIn: the class makes a Object, not the template's Sprite; nothing created"},
        {"a class that does not load", [&] { return red->createSpriteIn(Variant("scenes/NoSuchThing"), worker, Vector2(64, 64)); },
         "Player:Red:createSpriteIn: the class makes no node; nothing created"},
        {"a building outside the map", [&] { return red->createMapCellIn(Variant(CELL), house, Vector2(-10, 64)); },
         "Player:Red:createMapCellIn: (-10, 64) is outside the map; nothing created"},
        {"a building beyond the last column", [&] { return red->createMapCellIn(Variant(CELL), house, Vector2(16 * 64, 64)); },
         "is outside the map; nothing created"},
        {"no template", [&] { return red->createObjectIn(Variant(OBJECT), nullptr, Vector2(64, 64)); },
         "Player:Red:createObjectIn: no class template; nothing created"},
    };
    for (const Case& c : cases) {
        const int units = gv->unitArmyNodeContainer->get_child_count(),
                  cells = gv->mapBuildingsNodeContainer->get_child_count();
        // Starts as a non-null marker that is never dereferenced, so the nullptr checked below
        // must have come from the call.
        Node* made = reinterpret_cast<Node*>(1);
        const String out = printed([&] { made = c.make(); });
        EXPECT_EQ(made, nullptr) << c.what;
        EXPECT_NE(out.find(c.line), String::npos) << c.what << "\n" << out;
        EXPECT_EQ(red->money, 10) << c.what;
        EXPECT_EQ(gv->unitArmyNodeContainer->get_child_count(), units) << c.what;
        EXPECT_EQ(gv->mapBuildingsNodeContainer->get_child_count(), cells) << c.what;
    }
    // A scene without an items container.
    Node* objects = gv->objectsNodeContainer.get();
    // The container is detached before it is freed. This comes after the table because no item can
    // be created in this scene from here on.
    objects->get_parent()->remove_child(objects);
    objects->free();
    const String out = printed([&] { EXPECT_EQ(red->createObjectIn(Variant(OBJECT), tmpl(OBJECT), Vector2(64, 64)), nullptr); });
    EXPECT_NE(out.find("Player:Red:createObjectIn: the scene has no container for Object; nothing created"),
              String::npos)
        << out;
}

TEST_F(PlayerCreateTest, UpgradesReportToTheSideAndTheSessionAndChangeNoResource) {
    begin();
    // Five different amounts, so a payment or a mix-up between two resources would show in the
    // final text.
    purse(50, 1, 2, 3, 4);
    MapCell* fort = building("Fort", Vector2(2, 2), red);
    events.clear();
    red->upgradeMapCell(fort);
    // The same fort goes through all three upgrade calls; they differ only in the event they send.
    red->upgradeSprite(fort);
    red->upgradeObject(fort);
    EXPECT_EQ(take_events(),
              "player_on_UpgradeMapCell(Red,Fort) session_on_UpgradeMapCell(Red,Fort) UpdateUI "
              "player_on_UpgradeSprite(Red,Fort) session_on_UpgradeSprite(Red,Fort) UpdateUI "
              "player_on_UpgradeObject(Red,Fort) session_on_UpgradeObject(Red,Fort) UpdateUI");
    EXPECT_EQ(purse_text(), "50/1/2/3/4");
}

TEST_F(PlayerCreateTest, ThePointerLayerCreatesThroughTheRealSide) {
    begin();
    auto* layer = new Screen_Position2D();
    layer->set_name("Position2D");
    printed([&] { scene->add_child(layer); });
    // The layer finds the paying side through this session, whose current player begin() set to
    // Red.
    layer->gameSession = session;
    Node* house = tmpl(CELL);
    price(house, 25);
    purse(30);
    // Checking pays nothing: the 30 must still be there for the creation that follows.
    ASSERT_TRUE(layer->checkCreateClassIn(house, Vector2(300, 300)));
    Node* c = nullptr;
    printed([&] { c = layer->createMapCellIn(Variant(CELL), house, Vector2(300, 300)); });
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(as_node(c->get("ownerPlayer")), red);
    // 300 / 64 is 4.69, so the cell is (4, 4) and its centre 4 * 64 + 32 = 288, the same snap as
    // for a direct creation.
    EXPECT_EQ(c->get("position").to_vector2(), Vector2(288, 288));
    EXPECT_EQ(red->money, 5);
    // The position is inside the map, but only 5 of the needed 25 money is left.
    EXPECT_FALSE(layer->checkCreateClassIn(house, Vector2(600, 600)));
}

}  // namespace
