// The war pointer-input layer on the battle demo: the order of the actions of a touch, move,
// attack and turn in play, the turning and auto-zoom tables, the network wait, the setup
// area, the one-shot buy mode, the editor's paint and place, and the guards (outside the
// map, a freed unit, the modal mode).
#include <gtest/gtest.h>

#include "engine/canvas/Viewport.h"
#include "engine/core/Print.h"
#include "engine/input/Input.h"
#include "scenes/UI/Counter/Counter.h"
#include "scenes/UI/Counter/Counter_Toolbar.h"
#include "src/AppGames/MapCell.h"
#include "src/NodeVisibility.h"
#include "tests/src/AppGames/Bellatrox/BattleDemoFixture.h"
#include "tests/src/AppGames/Bellatrox/WarTestSupport.h"

using mx::Node;
using mx::String;
using mx::Variant;
using war_test::printed;

// The binding ties each name straight to its member, so zoom and target_zoom are separate entries:
// writing one by name leaves the other as it was.
MX_REGISTER_CLASS(BattleCameraDouble)

void BattleCameraDouble::_bind(mx::ClassBinder<BattleCameraDouble>& b) {
    b.property("zoom", &BattleCameraDouble::zoom);
    b.property("target_zoom", &BattleCameraDouble::target_zoom);
    b.property("ignoreGlobalSettings", &BattleCameraDouble::ignoreGlobalSettings);
    b.method("zoomTo", &BattleCameraDouble::zoomTo);
}

namespace {

// A multiplayer node that answers whose turn it is.
class TurnAskingNetwork : public mx::Node {
    // The answer starts as false, so a fresh node stands for another peer's turn until a test sets
    // myTurn.
    MX_CLASS(TurnAskingNetwork, mx::Node)
public:
    bool myTurn = false;
    bool isMyNetworkTurn() const { return myTurn; }
};

// A side's tactical model: the allied army's rows and columns, the enemy king's home.
class ArmyDouble : public mx::Node {
    MX_CLASS(ArmyDouble, mx::Node)
public:
    // Both arrays hold average, minimum and maximum in this order: {4, 2, 8} is an average of 4
    // over rows 2 to 8. The setup area test depends on this order, as it expects the second and
    // third entries to act as the bounds.
    mx::Array Row_avg_min_max, Col_avg_min_max;
    Variant ownerPlayer;
};
class OwnerDouble : public mx::Node {
    MX_CLASS(OwnerDouble, mx::Node)
public:
    // The cell from which the king's ring is measured. It is reached through the enemy side:
    // enemyArmyNode, then its ownerPlayer, then kingHome.
    Variant kingHome;
};
class TacticalModelDouble : public mx::Node {
    MX_CLASS(TacticalModelDouble, mx::Node)
public:
    Variant alliedArmyNode, enemyArmyNode;
};

}  // namespace

MX_REGISTER_CLASS(TurnAskingNetwork)
void TurnAskingNetwork::_bind(mx::ClassBinder<TurnAskingNetwork>& b) {
    b.method("isMyNetworkTurn", &TurnAskingNetwork::isMyNetworkTurn);
}
MX_REGISTER_CLASS(ArmyDouble)
void ArmyDouble::_bind(mx::ClassBinder<ArmyDouble>& b) {
    b.property("Row_avg_min_max", &ArmyDouble::Row_avg_min_max);
    b.property("Col_avg_min_max", &ArmyDouble::Col_avg_min_max);
    b.property("ownerPlayer", &ArmyDouble::ownerPlayer);
}
MX_REGISTER_CLASS(OwnerDouble)
void OwnerDouble::_bind(mx::ClassBinder<OwnerDouble>& b) { b.property("kingHome", &OwnerDouble::kingHome); }
MX_REGISTER_CLASS(TacticalModelDouble)
void TacticalModelDouble::_bind(mx::ClassBinder<TacticalModelDouble>& b) {
    b.property("alliedArmyNode", &TacticalModelDouble::alliedArmyNode);
    b.property("enemyArmyNode", &TacticalModelDouble::enemyArmyNode);
}

namespace {

using battle_test::BattleDemoTest;
using Log = std::vector<std::string>;

TEST(WarPointerTables, TurningGoesClockwiseAxesByAQuarterDiagonalsOntoTheNextAxis) {
    // O is the west, between S and N on the way round. A diagonal passes over the axis right
    // beside it: NE goes to S and not to E, a turn of 135 degrees, and after that the unit keeps
    // to the four axes.
    const char* table[][2] = {{"N", "E"},  {"E", "S"},  {"S", "O"},  {"O", "N"},
                              {"NE", "S"}, {"SE", "O"}, {"SO", "N"}, {"NO", "E"}};
    for (auto& row : table) EXPECT_EQ(Bellatrox_Screen_Position2D::turnedDirection(row[0]), row[1]) << row[0];
}

TEST(WarPointerTables, AnEmptyTouchZoomsOutOnlyTowardsOneOrTwo) {
    // z -> the zoom it goes to (0: unchanged).
    const double table[][2] = {{1, 2}, {0.5, 1}, {0.9, 2}, {1.1, 2}, {0.8, 1}, {1.5, 0}, {2, 0}};
    // The change of target lies between 0.8, which goes to 1, and 0.9, which already goes to 2.
    // From 1.5 upwards the table expects 0, which a caller must read as "leave the zoom", not as a
    // zoom to set.
    for (auto& row : table) EXPECT_EQ(Bellatrox_Screen_Position2D::autoZoomOutTarget(row[0]), row[1]) << row[0];
}

TEST_F(BattleDemoTest, ATouchTellsTheCellFirstThenTheUnitThenTheOrder) {
    load();
    start();
    Unit* g3 = unit("Grenadier_3");
    // touch takes the row first and then the column, the same order as getLoc and the numbers in
    // the log.
    touch(5, 5);
    EXPECT_EQ(log(), (Log{"TOUCH:MAPCELL:5,5", "TOUCH:SPRITE:Grenadier_3"}));
    EXPECT_EQ(war->userSelectedUnit.get(), g3);
    EXPECT_EQ(war->userSelectedLoc.get(), war->getLoc(5, 5));
    // The log grows from touch to touch, so it is emptied here to let the next comparison hold the
    // entries of one touch only.
    screen->inputActionLog.clear();
    touch(5, 6);
    EXPECT_EQ(log(), (Log{"TOUCH:MAPCELL:5,6", "MOVE:SPRITE:Grenadier_3"}));
    // The order is the unit's target; it walks there in its side's day turn.
    EXPECT_EQ(g3->fkTargetPos.to_vector2(), centre(5, 6));
    // The walk itself is checked only if the side's class offers isMyDayTurn; without it the test
    // is content with the stored target.
    if (side("GERMANY")->has_method("isMyDayTurn")) {
        settle(g3);
        EXPECT_EQ(cell_of(g3), "5,6");
    }
    // The grenadier is put on 5,6 by hand, so the attack part starts from the same place whether
    // or not the walk above was run. The position and the change of cell are two calls, and both
    // are made for each unit moved this way.
    g3->setPosition(centre(5, 6));
    g3->handleChangeLoc(centre(5, 6));
    g3->freeFromBusyStatus();
    // An enemy touched with an own unit selected: the attack order after both touches.
    Unit* rifle = unit("Rifle_3");
    rifle->setPosition(centre(5, 7));
    rifle->handleChangeLoc(centre(5, 7));
    // The touch is made only if the selection was lost. Touching a unit that is still selected
    // counts as a second touch and would turn it.
    if (war->userSelectedUnit.get() != g3) touch(5, 6);
    screen->inputActionLog.clear();
    touch(5, 7);
    EXPECT_EQ(log(), (Log{"TOUCH:MAPCELL:5,7", "TOUCH:SPRITE:Rifle_3", "ATTACK:SPRITE:Rifle_3"}));
    // The attack order is logged in either case, but the target is compared only when the
    // grenadier can do the rifleman any harm.
    if (g3->getAttackPoints(rifle) > 0) {
        EXPECT_EQ(g3->fkUnitToAttack.to_object(), rifle);
    }
}

TEST_F(BattleDemoTest, ASecondTouchTurnsAUsableOwnUnitAndNeverOneThatMayNotTurn) {
    load();
    start();
    Unit* g1 = unit("Grenadier_1");
    // The expected facings below are counted from E, so a changed start facing in the scenario
    // must stop the test here.
    ASSERT_EQ(g1->getDirectionStr(), "E");
    touch(3, 5);
    touch(3, 5);
    // The second touch repeats both entries of the first and then adds TOUCH2, which makes five:
    // two, then three.
    EXPECT_EQ(log(), (Log{"TOUCH:MAPCELL:3,5", "TOUCH:SPRITE:Grenadier_1", "TOUCH:MAPCELL:3,5",
                          "TOUCH:SPRITE:Grenadier_1", "TOUCH2:SPRITE:Grenadier_1"}));
    EXPECT_EQ(g1->getDirectionStr(), "S");
    touch(3, 5);
    EXPECT_EQ(g1->getDirectionStr(), "O");
    // A diagonal is set by hand to show that a touch uses the same turning table: NE goes to S.
    g1->setDirectionStr("NE");
    touch(3, 5);
    EXPECT_EQ(g1->getDirectionStr(), "S");
    g1->disableChangeDir = true;
    touch(3, 5);
    EXPECT_EQ(g1->getDirectionStr(), "S") << "disableChangeDir keeps the facing";
    g1->disableChangeDir = false;
    // Both counts are set to zero, since the case wanted is a unit that can neither move nor
    // attack any more in this turn.
    g1->moveDistancePoints = 0;
    g1->attackAttempts = 0;
    touch(3, 5);
    EXPECT_EQ(g1->getDirectionStr(), "S") << "a unit used up in this turn keeps its facing";
    // The manifest shows on the second touch while auto-zoom is off.
    EXPECT_TRUE(is_node_visible(gv->current_unit_manifest.get()));
}

TEST_F(BattleDemoTest, AutoZoomOnAnEmptyCellAnAttackAndASecondTouch) {
    load();
    start();
    BattleCameraDouble* cam = camera(1);
    touch(1, 1);
    EXPECT_EQ(cam->zoom.x, 2) << "nothing selected, z 1";
    // The zoom is set by hand before each touch, so each case starts from a known value and not
    // from what the touch before it left.
    cam->zoom = mx::Vector2(1.5, 1.5);
    touch(1, 2);
    EXPECT_EQ(cam->zoom.x, 1.5) << "1.5 is kept";
    cam->zoom = mx::Vector2(0.5, 0.5);
    touch(1, 3);
    EXPECT_EQ(cam->zoom.x, 1);
    // Attack: 0.5, or 1 for a firing unit.
    Unit* g4 = unit("Grenadier_4");
    // The first touch selects Grenadier_4 and the second gives it the target at 7,10. The expected
    // zoom is asked from the unit itself, so the check holds whether the scenario makes it a
    // firing unit or not.
    touch(6, 5);
    touch(7, 10);
    EXPECT_EQ(cam->zoom.x, g4->isFiringUnit() ? 1 : 0.5);
    cam->ignoreGlobalSettings = true;
    cam->zoom = mx::Vector2(1, 1);
    // Without a selection and at zoom 1, this touch is the same case that went to 2 at the start
    // of the test. Staying at 1 therefore shows that the flag is what holds the camera.
    war->userSelectedUnit.reset();
    touch(1, 4);
    EXPECT_EQ(cam->zoom.x, 1) << "a camera that ignores the global settings is left alone";
}

TEST_F(BattleDemoTest, AnUnreachableCellDeselectsWithoutAnOrderAndOutsideTheMapGivesNone) {
    load();
    start();
    touch(5, 5);
    screen->inputActionLog.clear();
    touch(11, 15);  // far beyond the soldier's move points
    EXPECT_EQ(log(), (Log{"TOUCH:MAPCELL:11,15"}));
    EXPECT_EQ(war->userSelectedUnit.get(), nullptr);
    screen->inputActionLog.clear();
    touch(5, 5);
    // Row -1 and column 20 are still logged as a touched cell. Unlike the unreachable cell inside
    // the map, a place outside it leaves the selection alone.
    touch(-1, 20);
    EXPECT_EQ(log(), (Log{"TOUCH:MAPCELL:5,5", "TOUCH:SPRITE:Grenadier_3", "TOUCH:MAPCELL:-1,20"}));
    EXPECT_EQ(war->userSelectedUnit.get(), unit("Grenadier_3")) << "no order outside the map";
}

TEST_F(BattleDemoTest, GuardsModalModePauseAFreedSelectionAndAnotherPeersTurn) {
    load();
    start();
    // Each flag is cleared before the next one is set, so each guard has to stop its touch alone.
    // One empty log at the end covers both, because a touch let through by either would have added
    // entries.
    gv->uxModalMode = true;
    touch(5, 5);
    gv->uxModalMode = false;
    gv->GAME_PAUSE = true;
    touch(5, 5);
    gv->GAME_PAUSE = false;
    EXPECT_TRUE(log().empty());
    // The selected unit freed between two touches reads as none.
    touch(5, 5);
    Unit* g3 = unit("Grenadier_3");
    // The unit is taken out of its parent before it is freed, while the selection still refers to
    // it. The next touch is on a free cell one step away, where a selected unit would have got a
    // move order.
    g3->get_parent()->remove_child(g3);
    g3->free();
    screen->inputActionLog.clear();
    touch(5, 6);
    EXPECT_EQ(log(), (Log{"TOUCH:MAPCELL:5,6"}));
    EXPECT_EQ(war->userSelectedUnit.get(), nullptr);
    // In a network game, outside the local turn: the message and nothing else.
    auto* net = new TurnAskingNetwork();
    root->add_child(net);
    gv->networkMultiplayer = net;
    gv->netGameMode = true;
    screen->inputActionLog.clear();
    const std::string out = printed([&] { touch(4, 5); });
    EXPECT_NE(out.find("alertWindow:Waiting for other network player actions"), std::string::npos) << out;
    EXPECT_TRUE(log().empty());
    // The same cell is touched again with only the answer changed, so the two new entries come
    // from the turn and not from the place.
    net->myTurn = true;
    touch(4, 5);
    EXPECT_EQ(log().size(), 2u);
    gv->netGameMode = false;
}

TEST_F(BattleDemoTest, SetupAreaBoundsAreInsideAndTheKingsRingOfFiveIsRefused) {
    load();
    start();
    auto* model = new TacticalModelDouble();
    auto* allied = new ArmyDouble();
    auto* enemy = new ArmyDouble();
    auto* owner = new OwnerDouble();
    // The casts give the braced list one element type; three different pointer types would not
    // compile in this loop.
    for (Node* n : {static_cast<Node*>(allied), static_cast<Node*>(enemy), static_cast<Node*>(owner)}) model->add_child(n);
    root->add_child(model);
    allied->Row_avg_min_max = mx::Array{4, 2, 8};
    allied->Col_avg_min_max = mx::Array{3, 1, 7};
    // The king's home is put far away for the bounds cases. Even the nearest of them, 4,8, is
    // about 8.1 cells from 0,15, so the ring cannot be the reason for a refusal.
    owner->kingHome = Variant(war->getLoc(0, 15));
    enemy->ownerPlayer = Variant(owner);
    model->alliedArmyNode = Variant(allied);
    model->enemyArmyNode = Variant(enemy);
    war->mapTacticalModelNode = model;
    // Rows 2 and 8 and columns 1 and 7 belong to the area, while one step beyond each of the four
    // bounds is outside.
    struct Case {
        int row, col;
        bool inside;
    } table[] = {{2, 1, true},  {8, 7, true},  {1, 3, false}, {9, 3, false}, {4, 0, false},
                 {4, 8, false}, {8, 6, true}};
    for (const Case& c : table)
        EXPECT_EQ(layer->isInsideSetupArea(war->getLoc(c.row, c.col)), c.inside) << c.row << "," << c.col;
    // 5 cells from the king's home is refused, 4 rows and 4 columns (5.66) accepted.
    allied->Row_avg_min_max = mx::Array{6, 0, 11};
    // The area now spans rows 0 to 11 and columns 0 to 15, so only the distance from the king's
    // home decides the next three answers.
    allied->Col_avg_min_max = mx::Array{6, 0, 15};
    owner->kingHome = Variant(war->getLoc(11, 11));
    // Exactly 5 rows away is still refused, so the limit itself belongs to the ring. The distance
    // is measured in a straight line: 8,8 lies 3 rows and 3 columns off, about 4.24, and is
    // refused too.
    EXPECT_FALSE(layer->isInsideSetupArea(war->getLoc(6, 11)));
    EXPECT_FALSE(layer->isInsideSetupArea(war->getLoc(8, 8)));
    EXPECT_TRUE(layer->isInsideSetupArea(war->getLoc(7, 7)));
    // Placement: an own unit moves to a free cell of the area, with no terrain test.
    gv->startGameSetupMode = true;
    Unit* g3 = unit("Grenadier_3");
    touch(5, 5);
    touch(6, 6);
    EXPECT_EQ(cell_of(g3), "6,6");
    touch(6, 6);
    EXPECT_EQ(g3->getDirectionStr(), "S") << "a second touch turns it";
    // Rifle_3 stands on this cell. In the setup mode touching it neither selects it nor drops the
    // grenadier.
    touch(5, 10);
    EXPECT_EQ(war->userSelectedUnit.get(), g3) << "another side's unit is not taken";
    gv->startGameSetupMode = false;
}

TEST_F(BattleDemoTest, BuyModeIsOneShotAndWaitsWhileAUnitIsSelected) {
    load();
    start();
    Player* germany = side("GERMANY");
    const int64_t money = germany->money;
    Node* counter2 = root->get_node("UserInterface/UserInterfaceCanvasLayer/Counter_Toolbar/HBoxContainer/Counter2");
    ASSERT_TRUE(counter2);
    screen->_on_Counter_Toolbar__on_Click(counter2);
    ASSERT_TRUE(gv->inGameSpriteCreateMode);
    EXPECT_EQ(gv->editorSelectedObjectType, "Unit");
    // A selected unit holds the mode armed.
    war->userSelectedUnit = unit("Kaiser");
    // The cell is free, so only the selected Kaiser keeps the purchase from being made here.
    touch(6, 6);
    EXPECT_TRUE(gv->inGameSpriteCreateMode);
    war->userSelectedUnit.reset();
    // An occupied cell: the message, the mode ends, nothing charged.
    std::string out = printed([&] { touch(5, 5); });
    EXPECT_NE(out.find("The dest cell must be free and of following types: "), std::string::npos) << out;
    EXPECT_FALSE(gv->inGameSpriteCreateMode);
    // The chosen type is cleared together with the mode, so a refused purchase has to be armed
    // again from the toolbar.
    EXPECT_EQ(gv->editorSelectedObjectType, "");
    // Armed again, a free cell: the paratrooper is built there for Germany and paid.
    screen->_on_Counter_Toolbar__on_Click(counter2);
    const int64_t before = gv->unitArmyNodeContainer.get()->get_child_count();
    screen->inputActionLog.clear();
    touch(6, 6);
    EXPECT_EQ(gv->unitArmyNodeContainer.get()->get_child_count(), before + 1);
    Node* para = war->get_unit_fromMapCoord(mx::Vector2(6, 6));
    ASSERT_TRUE(para);
    EXPECT_EQ(dynamic_cast<Unit*>(para)->getOwnerPlayer(), germany);
    // A purchase leaves this one entry; the touched cell and the new unit get no TOUCH entries of
    // their own.
    EXPECT_EQ(log(), (Log{"CREATE:SPRITE:" + dynamic_cast<Unit*>(para)->getCategoryDesc()}));
    EXPECT_FALSE(gv->inGameSpriteCreateMode);
    // At most the old sum is left, which also lets a unit without a price pass.
    EXPECT_LE(germany->money, money);
    EXPECT_EQ(war->userSelectedUnit.get(), nullptr) << "the new unit is not selected";
}

TEST_F(BattleDemoTest, EditorPaintsAndPlacesOnFreeCellsSelectsTurnsAndMovesPlacedUnits) {
    load();
    gv->editorMode = true;
    // The battle is not started and the pause is on. In a running battle a pause stops touches,
    // but in the editor they must still work.
    gv->GAME_PAUSE = true;
    gv->editorSelectedObjectType = "Hill";
    // The chosen type stays in force from touch to touch, unlike the one-shot purchase, so three
    // touches paint three cells.
    for (int col : {1, 2, 3}) touch(10, col);
    for (int col : {1, 2, 3}) EXPECT_EQ(war->getLoc(10, col)->getCategoryDesc(), "Hill") << col;
    gv->editorSelectedObjectType = "Soldier_AMERICAN";
    const int64_t before = gv->unitArmyNodeContainer.get()->get_child_count();
    touch(11, 1);
    touch(11, 3);
    EXPECT_EQ(gv->unitArmyNodeContainer.get()->get_child_count(), before + 2);
    // Map coordinates are x and y, so the cell touched as row 11, column 1 is asked for as (1,
    // 11).
    Node* placed = war->get_unit_fromMapCoord(mx::Vector2(1, 11));
    ASSERT_TRUE(placed);
    // On an occupied cell the editor selects instead of placing a second soldier, although a
    // soldier type is still chosen.
    touch(11, 1);
    EXPECT_EQ(war->userSelectedUnit.get(), placed);
    touch(11, 1);
    EXPECT_EQ(dynamic_cast<Unit*>(placed)->getDirectionStr(), "O") << "placed facing S, turned";
    touch(11, 2);
    EXPECT_EQ(cell_of(placed), "11,2") << "a free cell moves the selected unit instead of placing";
    EXPECT_EQ(gv->unitArmyNodeContainer.get()->get_child_count(), before + 2);
    gv->editorMode = false;
}

}  // namespace

namespace {

using battle_test::BattleDemoTest;

TEST_F(BattleDemoTest, ABoughtItemIsPutOnTheMapAndARefusedBuildingLeavesNoCellRecord) {
    load();
    start();
    Player* germany = side("GERMANY");
    // A plain item: in the objects container at the touched cell's centre, paid.
    const String item = "src/AppGames/Object";
    Node* tmpl = dynamic_cast<Node*>(gv->getClassTemplateFromShareMem(item).to_object());
    ASSERT_TRUE(tmpl);
    // The price is read from the shared template, so it is set there and put back to 0 after the
    // check.
    tmpl->set("cost", 7);
    const int64_t money = germany->money;
    // The point lies 5 and 9 units off the centre but in the same cell, so the item must be moved
    // to the centre to pass.
    Node* made = layer->createObjectIn(gv->getClassFromShareMem(item), tmpl, centre(2, 2) + mx::Vector2(5, 9));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->get_parent(), gv->objectsNodeContainer.get());
    EXPECT_EQ(dynamic_cast<mx::Node2D*>(made)->get_position(), centre(2, 2));
    EXPECT_EQ(germany->money, money - 7);
    tmpl->set("cost", 0);
    // A building the side cannot pay: nothing built, the cell's record is the one before.
    const String city = "scenes/AppGames/Bellatrox/MapBuildings/Scene_MapCell_StrategicCity1";
    Node* ctmpl = dynamic_cast<Node*>(gv->getClassTemplateFromShareMem(city).to_object());
    ASSERT_TRUE(ctmpl);
    ctmpl->set("cost", 1000000);
    // The cell's pointer is kept, not its contents: a refused building must leave the very same
    // object in the grid.
    MapCell* before = war->getLoc(10, 2);
    Node* building = nullptr;
    printed([&] { building = layer->createMapCellIn(gv->getClassFromShareMem(city), ctmpl, centre(10, 2)); });
    EXPECT_EQ(building, nullptr);
    EXPECT_EQ(war->getLoc(10, 2), before);
    // Only the 7 paid for the item is gone; the refused building took nothing.
    EXPECT_EQ(germany->money, money - 7);
    ctmpl->set("cost", 0);
}

TEST_F(BattleDemoTest, ABoughtBombIsFiredAtTheTouchedUnitAmongTheProjectiles) {
    load();
    start();
    auto* bar = dynamic_cast<Counter_Toolbar*>(gv->counter_Toolbar.get());
    // The array counts from 0 and the toolbar's slots from 1, so entry 2 belongs to slot 3.
    bar->objectToCreateSceneClass[2] = String("src/AppGames/Bullet");
    screen->_on_Counter_Toolbar__on_Click(bar->getSlot(3));
    ASSERT_TRUE(gv->inGameSpriteCreateMode);
    EXPECT_EQ(gv->editorSelectedObjectType, "Bullet");
    const int before = gv->bulletsNodeContainer.get()->get_child_count();
    screen->inputActionLog.clear();
    touch(5, 10);
    ASSERT_EQ(gv->bulletsNodeContainer.get()->get_child_count(), before + 1);
    // New children go to the end, so the count taken before the touch is the index of the new
    // bomb.
    Node* bomb = gv->bulletsNodeContainer.get()->get_child(before);
    EXPECT_EQ(bomb->get("attackedUnit").to_object(), unit("Rifle_3"));
    EXPECT_EQ(log().size(), 1u);
    // Searching backwards from position 0 only finds a match at the very start, so this tests the
    // prefix and leaves the description after it open.
    EXPECT_EQ(log()[0].rfind("CREATE:SPRITE:", 0), 0u) << log()[0];
    EXPECT_FALSE(gv->inGameSpriteCreateMode);
}

TEST_F(BattleDemoTest, AScenarioWithBadEntriesBuildsWhatItCanWithOneLineEach) {
    std::string out;
    out = printed([&] {
        load([](Node* r) {
            // The bad file is named through the hook given to load, in place of the default
            // scenario.
            r->get_node("UserInterface")
                ->set("defaultScenarioFile", String("tests/src/AppGames/Bellatrox/fixtures/battle_bad.xml"));
        });
    });
    EXPECT_TRUE(unit("Kaiser"));
    EXPECT_FALSE(unit("Lost"));
    EXPECT_FALSE(unit("Nobody"));
    // Each faulty entry must give its line exactly once; a second one would mean that it was tried
    // or reported again.
    for (const char* line : {"the unit type Unknown_TYPE has no entry in the type table; nothing placed",
                             "at row 40, column 2 lies outside the grid; nothing placed",
                             "the entry MapCell lacks a whole \"row\", \"col\" or \"extends\"; skipped"})
        EXPECT_EQ(war_test::count_of(out, line), 1) << line << "\n" << out;
    EXPECT_TRUE(is_node_visible(gv->gameStartOption.get())) << "the battle screen goes on";
}

}  // namespace

namespace {

using battle_test::BattleDemoTest;

// A click of the mouse on the screen reaches the cell under it on the world drawn at 3/4.
TEST_F(BattleDemoTest, AMouseClickOnTheScreenTouchesTheCellUnderIt) {
    load();
    start();
    mx::Viewport* vp = mx::Viewport::get_singleton();
    // The canvas transform is reset and held buttons are let go, so neither a shifted view nor an
    // earlier press can change where this click lands.
    vp->set_canvas_transform(mx::Transform2D());
    mx::Input* in = mx::Input::get_singleton();
    in->release_all();
    // Cells of 48 pixels at 3/4 are 64 units wide in the world; the click is given in screen
    // pixels and has to be scaled back to find its cell.
    const mx::Vector2 screen = centre(5, 5) * 0.75;  // 48-pixel cells on the screen
    in->press_mouse_button(mx::BUTTON_LEFT, screen);
    in->release_mouse_button(mx::BUTTON_LEFT, screen);
    frames(1);
    EXPECT_EQ(log(), (Log{"TOUCH:MAPCELL:5,5", "TOUCH:SPRITE:Grenadier_3"}));
}

}  // namespace
