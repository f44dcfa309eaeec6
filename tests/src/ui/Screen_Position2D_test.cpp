// The pointer-input layer driven by injected mouse events on the demo map: what each touch
// announces and does, the gesture guards, drag, pinch, the creation mode and its messages.
#include "src/ui/Screen_Position2D.h"

#include "engine/core/Clock.h"
#include "scenes/Cameras/Scene_Camera.h"
#include "tests/src/ui/PointerFixture.h"

using mx::String;
using mx::Variant;
using mx::Vector2;

MX_REGISTER_CLASS(PointerPlayerDouble)
void PointerPlayerDouble::_bind(mx::ClassBinder<PointerPlayerDouble>& b) {
    b.property("placementAllowed", &PointerPlayerDouble::placementAllowed);
    b.method("checkCost", &PointerPlayerDouble::checkCost);
    b.method("checkCreationMapCellIn", &PointerPlayerDouble::checkCreationMapCellIn);
    b.method("createSpriteIn", &PointerPlayerDouble::createSpriteIn);
    b.method("createObjectIn", &PointerPlayerDouble::createObjectIn);
    b.method("createMapCellIn", &PointerPlayerDouble::createMapCellIn);
}
MX_REGISTER_CLASS(PointerItemDouble)
void PointerItemDouble::_bind(mx::ClassBinder<PointerItemDouble>& b) {
    b.property("disabled", &PointerItemDouble::disabled);
    b.property("selectable", &PointerItemDouble::selectable);
    b.property("draggable", &PointerItemDouble::draggable);
    b.property("type", &PointerItemDouble::type);
    b.property("categoryDesc", &PointerItemDouble::categoryDesc);
    b.property("placeNeeds", &PointerItemDouble::placeNeeds);
    // The player double reads the price through map_support::prop(tmpl, "cost"), both when it
    // checks the money and when it charges it, so the bound name has to stay exactly "cost".
    b.property("cost", &PointerItemDouble::cost);
    // PointerPlayerDouble::make() asks has_property("ownerPlayer") before it sets the owner. Were
    // this binding dropped, a created item would simply keep an empty owner, with no error to show
    // it.
    b.property("ownerPlayer", &PointerItemDouble::ownerPlayer);
    b.property("target", &PointerItemDouble::target);
    b.method("getType", &PointerItemDouble::getType);
    b.method("getCategoryDesc", &PointerItemDouble::getCategoryDesc);
    b.method("getPosition", &PointerItemDouble::getPosition);
    b.method("setPosition", &PointerItemDouble::setPosition);
    b.method("_selectObject", &PointerItemDouble::_selectObject);
    // _selectObject() on another item calls "_deselectObject" by name on the item selected before
    // it, so a rename of the method must be carried into this string too.
    b.method("_deselectObject", &PointerItemDouble::_deselectObject);
    b.method("fireTopDown", &PointerItemDouble::fireTopDown);
}

namespace {

using pointer_test::PointerTest;

// What a click at (950, 30) in the 1024 x 600 viewport must announce. The tests compare it with
// the whole of joined(), so one more event of another kind, or a second announcement, fails them.
constexpr const char* TOUCH_UI = "_on_Input_Action(TOUCH, UI, HudButton)";

// ---- controls, guards and modes ----------------------------------------------------------------

TEST_F(PointerTest, AReleaseOverAControlOnlyAnnouncesTheControlAlsoPausedOrModal) {
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    frames(1);
    struct Case {
        const char* name;
        bool pause, modal;
    } cases[] = {{"playing", false, false}, {"paused", true, false}, {"modal", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Both flags are written in each round, so a case does not inherit the state that the one
        // before it left behind.
        gv->GAME_PAUSE = c.pause;
        gv->uxModalMode = c.modal;
        click_screen(Vector2(950, 30));
        EXPECT_EQ(joined(), TOUCH_UI);
        EXPECT_EQ(map->userSelectedUnit.get(), nullptr);
    }
    // Paused or modal, the map ignores touches; playing again, the actor is selected.
    gv->GAME_PAUSE = true;
    // The last case left the modal flag on. It is cleared here so that the pause alone has to stop
    // the touch below; then the two flags swap roles.
    gv->uxModalMode = false;
    events.clear();
    touch(mine->getPosition());
    EXPECT_TRUE(events.empty());
    gv->GAME_PAUSE = false;
    gv->uxModalMode = true;
    touch(mine->getPosition());
    EXPECT_TRUE(events.empty());
    gv->uxModalMode = false;
    // The same touch at the same point now selects the actor, which proves that the silence above
    // came from the flags and not from a point that misses.
    touch(mine->getPosition());
    EXPECT_EQ(map->userSelectedUnit.get(), mine);
}

TEST_F(PointerTest, EditorAndSetupModesTakeTheClickAndDoNothingHere) {
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    frames(1);
    // Each mode is switched on alone and switched off before the next, so neither can hide a
    // failure of the other. The actor under the pointer would be selected in normal play.
    for (bool* mode : {&gv->editorMode, &gv->startGameSetupMode}) {
        *mode = true;
        touch(mine->getPosition());
        *mode = false;
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(map->userSelectedUnit.get(), nullptr);
}

TEST_F(PointerTest, DisabledLayerIgnoresEverything) {
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    frames(1);
    // This switch goes further than pause or modal mode: with it even the control under the
    // pointer is not announced.
    layer->disabled = true;
    click_screen(Vector2(950, 30));
    touch(mine->getPosition());
    EXPECT_TRUE(events.empty());
}

// ---- actors: select, touch again, orders -----------------------------------------------------

TEST_F(PointerTest, ANewActorIsSelectedAndASecondTouchClearsIt) {
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    Sprite* other = actor(sprite_test::WALKER, "Other", Vector2(4, 6), "P1");
    frames(1);
    touch(mine->getPosition());
    EXPECT_EQ(joined(), "_on_Input_Action(TOUCH, SPRITE, Mine) _on_SelectSprite(Mine)");
    EXPECT_EQ(map->userSelectedUnit.get(), mine);
    events.clear();
    touch(other->getPosition());
    // The order matters to listeners: the touch is announced first, then the old actor is let go,
    // and then the new one is taken.
    EXPECT_EQ(joined(), "_on_Input_Action(TOUCH, SPRITE, Other) _on_DeselectSprite(Mine) _on_SelectSprite(Other)");
    events.clear();
    touch(other->getPosition());
    EXPECT_EQ(joined(), "_on_Input_Action(TOUCH, SPRITE, Other) _on_Input_Action(TOUCH2, SPRITE, Other) "
                        "_on_DeselectSprite(Other)");
    EXPECT_EQ(map->userSelectedUnit.get(), nullptr);
    // Without unselectIfAlreadySel the selection stays.
    layer->unselectIfAlreadySel = false;
    // Nothing is selected at this point, so this touch selects Other again. Its events are
    // dropped, and the next touch is the one that meets an already selected actor.
    touch(other->getPosition());
    events.clear();
    touch(other->getPosition());
    EXPECT_EQ(joined(), "_on_Input_Action(TOUCH, SPRITE, Other) _on_Input_Action(TOUCH2, SPRITE, Other)");
    EXPECT_EQ(map->userSelectedUnit.get(), other);
}

TEST_F(PointerTest, AGroundTouchGivesTheSelectedActorAMoveOrderAndItWalksThere) {
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    // An actor that is not controllable gets no move order, as WhoGetsNoMoveOrder shows, so the
    // flag must be set before the ground is touched.
    mine->controllable = true;
    frames(1);
    touch(mine->getPosition());
    events.clear();
    // A cell of the main layer with a tile (a resource place): the tile is announced.
    const String out = touch_cell(5, 6);
    EXPECT_EQ(joined(), "_on_Input_Action(TOUCH, TILE, (5, 6)) _on_Input_Action(MOVE, SPRITE, Mine)");
    // Cells are 64 px wide and high, so the centre of cell (5, 6) is (5 * 64 + 32, 6 * 64 + 32) =
    // (352, 416). The text comes from what touch_cell() returns, the output printed during its one
    // frame.
    EXPECT_NE(out.find("Screen_Position2D_Demo: InputEventMouseButton on world coords:(352, 416) map cell=(5, 6)  "
                       "map.isValidMapCell()=True"),
              String::npos)
        << out;
    EXPECT_EQ(map->userSelectedPos, Variant(PointerTest::centre(5, 6)));
    EXPECT_EQ(map->userSelectedUnit.get(), mine);
    // The way from (2, 6) to (5, 6) is three cells, 192 px. At 60 frames a second the actor has
    // two seconds of virtual time to get into the target cell; the next check compares cells, not
    // exact positions.
    frames(120);
    EXPECT_EQ(map->world_to_map(mine->getPosition()), Vector2(5, 6));
    // A cell without a tile is announced by nothing, only printed.
    mine->_selectUnit(Variant());
    events.clear();
    touch_cell(3, 7);
    EXPECT_EQ(joined(), "_on_Input_Action(MOVE, SPRITE, Mine)");
}

TEST_F(PointerTest, WhoGetsNoMoveOrder) {
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    Sprite* cpu = actor(sprite_test::WALKER, "Cpu", Vector2(3, 6), "P2");
    frames(1);
    // Selects the actor afresh in each call, since an earlier touch may have cleared the
    // selection, and tells whether a touch on (4, 7) announced a move. The events are kept after
    // the return, so the caller can look for other ones in them.
    auto order_given = [&](Sprite* s) {
        s->_selectUnit(Variant());
        events.clear();
        touch_cell(4, 7);
        return joined().find("MOVE") != String::npos;
    };
    EXPECT_FALSE(order_given(mine)) << "not controllable";
    EXPECT_EQ(map->userSelectedUnit.get(), mine);
    // From here on the actor itself may take orders, so the refusals that follow can only be due
    // to whose turn it is.
    mine->controllable = true;
    session()->currentPlayer = Variant();
    EXPECT_FALSE(order_given(mine)) << "no current player";
    session()->currentPlayer = Variant(side("P2"));
    EXPECT_FALSE(order_given(mine)) << "a computer player's turn";
    // The user's side is put back, so that in the next case the owner of the actor is the one
    // thing that stands against the order.
    session()->currentPlayer = Variant(side("P1"));
    // A computer player's actor is not the user's to order: the touch clears the selection.
    cpu->controllable = true;
    EXPECT_FALSE(order_given(cpu));
    EXPECT_EQ(map->userSelectedUnit.get(), nullptr);
    EXPECT_NE(joined().find("_on_DeselectSprite(Cpu)"), String::npos);
    // Outside the map with clickOnMapRectOnly: no order, the position is still recorded.
    mine->_selectUnit(Variant());
    events.clear();
    touch(Vector2(-100, -100));
    EXPECT_EQ(joined(), "");
    // The point is recorded as it was touched and not moved to a cell centre, which with 64 px
    // cells would be (-96, -96) here.
    EXPECT_EQ(map->userSelectedPos, Variant(Vector2(-100, -100)));
    EXPECT_FALSE(mine->isBusy());
}

TEST_F(PointerTest, AFarMoveOrderZoomsOutOnTheActorANearOneLeavesTheZoom) {
    // SetUp() turns the automatic zoom off for the other tests, so it has to be turned on here.
    gv->VIDEO_AUTOZOOM = true;
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(1, 1), "P1");
    mine->controllable = true;
    frames(1);
    auto* cam = dynamic_cast<Scene_Camera*>(gv->current_camera.get());
    ASSERT_NE(cam, nullptr);
    // Half of the viewport's height of 600. The two orders below lie on either side of this
    // distance: 128 px stays under it and 389 px exceeds it.
    EXPECT_EQ(layer->half_screen, 300);
    mine->_selectUnit(Vector2(1, 1));
    touch_cell(3, 1);  // 128 px away
    EXPECT_EQ(cam->target_zoom, Vector2(1, 1));
    // The first order has set the actor walking. It is freed and put back on (1, 1), so that the
    // second distance is measured from a known place: 384 px across and 64 px down, about 389 px.
    mine->freeFromBusyStatus();
    mine->setPosition(PointerTest::centre(1, 1));
    touch_cell(7, 2);  // about 389 px away
    EXPECT_EQ(cam->target_zoom, Vector2(2, 2));
}

TEST_F(PointerTest, WithAllOwnedUnitsFollowSelTheOthersHeadForTheSelectedActor) {
    layer->allOwnedUnitsFollowSel = true;
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    Sprite* mate = actor(sprite_test::WALKER, "Mate", Vector2(0, 8), "P1");
    mine->controllable = true;
    frames(1);
    mine->_selectUnit(Variant());
    // Taken before the touch, because the selected actor may already have moved by the time the
    // targets are checked.
    const Vector2 at = mine->getPosition();
    touch_cell(4, 7);
    EXPECT_EQ(mine->fkTargetPos, Variant(PointerTest::centre(4, 7)));
    // The companion is sent to where the selected actor stood when the order was given, not to the
    // cell that was touched.
    EXPECT_EQ(mate->fkTargetPos, Variant(at));
}

TEST_F(PointerTest, AnEnemyTouchIsAnAttackOrderAnAllyTouchASelection) {
    Sprite* mine = actor(sprite_test::FIGHTER, "Mine", Vector2(2, 6), "P1");
    Sprite* enemy = actor(sprite_test::FIGHTER, "Enemy", Vector2(4, 6), "P2");
    Sprite* neutral = actor(sprite_test::FIGHTER, "Neutral", Vector2(2, 8), "P3");
    mine->controllable = true;
    frames(1);
    mine->_selectUnit(Variant());
    touch(enemy->getPosition());
    // The events were not cleared after _selectUnit(), and no selection shows up here: selecting
    // through the actor itself raises none of the events recorded by the fixture.
    EXPECT_EQ(joined(), "_on_Input_Action(TOUCH, SPRITE, Enemy) _on_Input_Action(ATTACK, SPRITE, Enemy)");
    EXPECT_EQ(mine->fkSpriteToAttack, Variant(enemy));
    // An attack order keeps the attacker selected, so the user can give it further orders without
    // picking it again.
    EXPECT_EQ(map->userSelectedUnit.get(), mine);
    events.clear();
    touch(neutral->getPosition());
    // A side that is not an enemy is treated like one's own: the touch moves the selection to its
    // actor and gives no order to the one selected before.
    EXPECT_EQ(joined(), "_on_Input_Action(TOUCH, SPRITE, Neutral) _on_DeselectSprite(Mine) _on_SelectSprite(Neutral)");
}

TEST_F(PointerTest, TheMainPlayerActorWalksToWhatIsTouchedAndATouchOnItIsAGroundTouch) {
    layer->selectOnlyMainPlayerSprite = true;
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    Sprite* neutral = actor(sprite_test::WALKER, "Neutral", Vector2(5, 6), "P3");
    mine->controllable = true;
    frames(1);
    mine->_selectUnit(Variant());
    touch(neutral->getPosition());
    EXPECT_EQ(joined(), "_on_Input_Action(TOUCH, SPRITE, Neutral)");
    // With selectOnlyMainPlayerSprite the touched actor becomes a destination. Its position is the
    // target, no MOVE is announced and the selection does not change.
    EXPECT_EQ(mine->fkTargetPos, Variant(neutral->getPosition()));
    EXPECT_EQ(map->userSelectedUnit.get(), mine);
    mine->freeFromBusyStatus();
    events.clear();
    // In this mode the main actor is not found under the pointer, so there is no TOUCH with its
    // name. The touch falls through to the ground and gives the actor a move order to its own
    // place.
    touch(mine->getPosition());
    EXPECT_EQ(joined(), "_on_Input_Action(MOVE, SPRITE, Mine)");
}

TEST_F(PointerTest, TheFindersTakeTheFirstEnabledLivingActorOfTheCellAsTheMapDoes) {
    Sprite* first = actor(sprite_test::WALKER, "First", Vector2(2, 6), "P1");
    Sprite* second = actor(sprite_test::WALKER, "Second", Vector2(2, 6), "P1");
    // With 64 px cells, 20 px off the centre is still inside the cell (32 + 20 = 52). So both
    // actors share cell (2, 6), and the lookup has to go by cell, as Second is not at the point
    // asked for.
    second->set_position(second->get_position() + Vector2(20, 20));
    frames(1);
    const Vector2 p = PointerTest::centre(2, 6);
    struct Case {
        const char* name;
        bool disabled;
        int64_t life;
        const char* found;
    } cases[] = {{"both", false, 100, "First"}, {"first disabled", true, 100, "Second"}, {"first dead", false, 0, "Second"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are set in each round, so the actor disabled in the second case is enabled
        // again when the third one tests a dead actor.
        first->disabled = c.disabled;
        first->lifePoints = c.life;
        mx::Node* n = layer->selectSprite(p);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->get_name(), c.found);
        // The layer's finder and the map's own must agree in each case; otherwise a touch could
        // act on one actor while the map's code works with the other.
        EXPECT_EQ(n, map->get_unit_fromMapCoord(map->world_to_map(p)));
    }
    EXPECT_EQ(layer->selectSprite(PointerTest::centre(9, 1)), nullptr);
    // A point left of the map, at x = -10, gives null just like the empty cell above, so callers
    // have one result to check for.
    EXPECT_EQ(layer->selectSprite(Vector2(-10, 5)), nullptr);
    PointerItemDouble* chest = item("Chest", Vector2(2, 6));
    frames(1);
    // The two actors in the same cell do not get in the way: the finder for items looks past them.
    EXPECT_EQ(layer->selectObject(p), chest);
    chest->disabled = true;
    EXPECT_EQ(layer->selectObject(p), nullptr);
}

// ---- items and buildings -----------------------------------------------------------------------

TEST_F(PointerTest, ItemsAreAnnouncedTwiceWhenNewAndTouchedTwiceWhenSelected) {
    PointerItemDouble* chest = item("Chest", Vector2(3, 7));
    frames(1);
    // The touch is 10 px off the item's position but in the same cell, which is enough to hit it.
    touch(chest->getPosition() + Vector2(10, 10));
    // A new item is announced with TOUCH twice before it is selected, where an actor is announced
    // once. The whole string is compared, so dropping the repeat changes what listeners see and
    // fails here.
    EXPECT_EQ(joined(), "_on_Input_Action(TOUCH, OBJECT, Chest) _on_Input_Action(TOUCH, OBJECT, Chest) "
                        "_on_SelectObject(Chest)");
    EXPECT_EQ(map->userSelectedObject.get(), chest);
    events.clear();
    touch(chest->getPosition());
    EXPECT_EQ(joined(), "_on_Input_Action(TOUCH, OBJECT, Chest) _on_Input_Action(TOUCH2, OBJECT, Chest) "
                        "_on_DeselectObject(Chest)");
    // An item that is not selectable is ground.
    chest->selectable = false;
    // The touch before has just deselected the item, so it is now neither selected nor selectable.
    events.clear();
    touch(chest->getPosition());
    EXPECT_EQ(joined(), "");
    // The touch is handled as one on the ground: the position is recorded, and as cell (3, 7) has
    // no tile to announce, no event is raised.
    EXPECT_EQ(map->userSelectedPos, Variant(chest->getPosition()));
}

TEST_F(PointerTest, BuildingsAreSelectedUnlessAnItemIsSelected) {
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/MapCell");
    mx::Node* farm = packed->instance();
    farm->set_name("FarmCell");
    // The building takes the position that map_to_world() gives for its cell, while actors and
    // items are put at centre(). The touches below aim at the centre and still find it by its
    // cell.
    dynamic_cast<mx::Node2D*>(farm)->set_position(map->map_to_world(Vector2(10, 7)));
    gv->mapBuildingsNodeContainer->add_child(farm);
    PointerItemDouble* chest = item("Chest", Vector2(3, 7));
    frames(1);
    touch_cell(10, 7);
    EXPECT_EQ(joined(), "_on_Input_Action(TOUCH, MAPCELL, FarmCell) _on_Input_Action(TOUCH, MAPCELL, FarmCell) "
                        "_on_SelectMapCell(FarmCell)");
    EXPECT_EQ(map->userSelectedMapCell.get(), farm);
    events.clear();
    touch_cell(10, 7);
    EXPECT_EQ(joined(), "_on_Input_Action(TOUCH, MAPCELL, FarmCell) _on_Input_Action(TOUCH2, MAPCELL, FarmCell) "
                        "_on_DeselectMapCell(FarmCell)");
    // The second touch has cleared the building, so now the item alone is selected when the
    // building is touched again.
    touch(chest->getPosition());
    events.clear();
    touch_cell(10, 7);
    // Not even a TOUCH names the building while an item is selected; the touch counts as ground,
    // and the checks below find its position recorded and no building selected.
    EXPECT_EQ(joined(), "");
    EXPECT_EQ(map->userSelectedMapCell.get(), nullptr);
    EXPECT_EQ(map->userSelectedPos, Variant(PointerTest::centre(10, 7)));
}

TEST_F(PointerTest, ARealCoinIsSelectedByATouchAndDraggedWhenDraggable) {
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/ObjectCoin");
    ASSERT_TRUE(packed);
    mx::Node* coin = packed->instance();
    coin->set_name("Coin");
    coin->set("position", PointerTest::centre(10, 3));
    gv->objectsNodeContainer->add_child(coin);
    frames(1);
    touch(PointerTest::centre(10, 3));
    EXPECT_EQ(joined(), "_on_Input_Action(TOUCH, OBJECT, Coin) _on_Input_Action(TOUCH, OBJECT, Coin) "
                        "_on_SelectObject(Coin)");
    EXPECT_EQ(map->userSelectedObject.get(), coin);
    // The drag has to start with nothing selected, so that an empty event list afterwards shows
    // that the release selected nothing.
    map->deselectAllUserSelected();
    // The layer's switch for items and the item's own draggable flag are both set before the drag.
    layer->selectAndDragObjects = true;
    coin->set("draggable", true);
    events.clear();
    // 64 px down is one cell, from (10, 3) to (10, 4), made in the default four steps of 16 px.
    drag(PointerTest::centre(10, 3), Vector2(0, 64));
    EXPECT_EQ(coin->call("getPosition"), Variant(PointerTest::centre(10, 4)));
    EXPECT_TRUE(events.empty());
}

TEST_F(PointerTest, TheSelectionInTheMapAndTheCentreOfItsCell) {
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    PointerItemDouble* chest = item("Chest", Vector2(3, 7));
    frames(1);
    EXPECT_TRUE(layer->getSelectedInMap().is_nil());
    EXPECT_TRUE(layer->getSelectedPosInMap().is_nil());
    chest->_selectObject(Variant());
    EXPECT_EQ(layer->getSelectedInMap(), Variant(chest));
    // Moves the actor off the centre but keeps it in cell (2, 6), so the last check can tell the
    // centre of the cell from the actor's own position.
    mine->set_position(mine->get_position() + Vector2(10, -20));
    mine->_selectUnit(Variant());
    EXPECT_EQ(layer->getSelectedInMap(), Variant(mine)) << "the actor before the item";
    EXPECT_EQ(layer->getSelectedPosInMap(), Variant(PointerTest::centre(2, 6)));
}

TEST_F(PointerTest, OnlyTheSelectedActorsCellChangesAreRelayed) {
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    Sprite* other = actor(sprite_test::WALKER, "Other", Vector2(4, 6), "P1");
    frames(1);
    mine->_selectUnit(Variant());
    // The handler is called directly with made-up cells. Nobody has to walk, and the one
    // difference between the two calls is whether the actor is the selected one.
    layer->_on_ChangeLoc(other, Variant(Vector2(1, 1)), Variant(Vector2(2, 2)));
    EXPECT_TRUE(events.empty());
    layer->_on_ChangeLoc(mine, Variant(Vector2(1, 1)), Variant(Vector2(2, 2)));
    EXPECT_EQ(joined(), "_on_UserSelectedSpriteChangeLoc(Mine, (1, 1), (2, 2))");
}

TEST_F(PointerTest, TheDebugLabelShowsTheCellTheEventAndTheGuards) {
    layer->DEBUG = true;
    auto* label = dynamic_cast<mx::Node*>(layer->get_node("Info/Label"));
    ASSERT_NE(label, nullptr);
    String out = touch_cell(3, 5);
    EXPECT_EQ(label->get("text").to_string(), "(3, 5) ");
    EXPECT_NE(out.find("Drag sel looking for a node just clicked"), String::npos) << out;
    // Under modal mode a mere movement, with no button pressed, still refreshes the label; the
    // "[-] UX" mark then shows which guard is holding back the input.
    gv->uxModalMode = true;
    mx::Input::get_singleton()->move_mouse(to_screen(PointerTest::centre(3, 5)));
    frames(1);
    EXPECT_EQ(label->get("text").to_string(), "(3, 5)[-] UX ");
}

// ---- drag and pinch ----------------------------------------------------------------------------

TEST_F(PointerTest, ADraggedActorMovesStaysFrozenAndTheReleaseActsOnNothing) {
    layer->selectAndDragSprites = true;
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    mine->draggable = true;
    mine->controllable = true;
    frames(1);
    const Vector2 start = mine->getPosition();
    // 128 px is two cells to the right. The actor must end exactly that far from its start, which
    // also shows that the point where it was grabbed does not shift it.
    drag(start, Vector2(128, 0));
    EXPECT_EQ(mine->getPosition(), start + Vector2(128, 0));
    // This has to be checked before the long wait below, because the freeze ends by itself.
    EXPECT_TRUE(mine->disabled) << "frozen";
    EXPECT_TRUE(events.empty()) << "the release that ends a drag selects nothing";
    EXPECT_EQ(layer->dragSelectedNode.get(), nullptr);
    EXPECT_EQ(mine->get_z_index(), 0);
    // 190 frames at 60 a second are about 3170 ms, a little more than the 3000 ms of the freeze,
    // so the check does not depend on the very frame in which it ends.
    frames(60 * 3 + 10);
    EXPECT_FALSE(mine->disabled) << "3000 ms after the last movement";
}

TEST_F(PointerTest, DraggingTheGroundMovesTheCameraAlsoPausedButNotModal) {
    auto* cam = dynamic_cast<Scene_Camera*>(gv->current_camera.get());
    gv->GAME_PAUSE = true;
    const Vector2 before = cam->get_position();
    drag(PointerTest::centre(5, 5), Vector2(40, 20));
    // The camera moves against the pointer, by (-40, -20), so the ground appears to follow the
    // finger.
    EXPECT_EQ(cam->get_position(), before - Vector2(40, 20));
    EXPECT_TRUE(events.empty());
    gv->uxModalMode = true;
    drag(PointerTest::centre(5, 5), Vector2(40, 20));
    // Still one shift and not two: the drag made in modal mode has added nothing to the earlier
    // one.
    EXPECT_EQ(cam->get_position(), before - Vector2(40, 20));
}

TEST_F(PointerTest, AnActorDyingDuringItsDragEndsTheDrag) {
    layer->selectAndDragSprites = true;
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    mine->draggable = true;
    frames(1);
    mx::Input* in = mx::Input::get_singleton();
    in->press_mouse_button(mx::BUTTON_LEFT, to_screen(mine->getPosition()));
    frames(1);
    // The press alone picks the node to drag, one frame later and well before the 300 ms after
    // which a movement counts as a drag. Without it the rest of the test would pass with nothing
    // to clean up.
    ASSERT_EQ(layer->dragSelectedNode.get(), mine);
    // The output is captured by hand here, since the message is printed during a direct call and
    // not during a frame whose output the fixture returns.
    testing::internal::CaptureStdout();
    // Only the news of the death is sent, the actor itself stays in the tree. So mine can still be
    // read below, and the layer has to drop its reference because it was told, not because the
    // node is gone.
    session()->spriteDeadListenersInform(mine);
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Screen_Position2D:spriteIsDead():Mine dragSelectedNode cleaning"), String::npos) << out;
    EXPECT_EQ(layer->dragSelectedNode.get(), nullptr);
    in->release_mouse_button(mx::BUTTON_LEFT, to_screen(mine->getPosition()));
    frames(1);
}

TEST_F(PointerTest, APinchZoomsTheCameraAndItsReleaseActsOnNothing) {
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    frames(1);
    auto* cam = dynamic_cast<Scene_Camera*>(gv->current_camera.get());
    gv->screenCenter = Vector2(512, 300);
    mx::Input* in = mx::Input::get_singleton();
    const Vector2 a = to_screen(mine->getPosition());
    // Two mouse buttons stand for two fingers 100 px apart. Both go down before the first frame
    // and both come up before the last, so no frame sees a single finger pressed or lifted alone.
    auto pinch = [&](Vector2 move) {
        in->press_mouse_button(mx::BUTTON_LEFT, a);
        in->press_mouse_button(mx::BUTTON_RIGHT, a + Vector2(100, 0));
        frames(1);
        in->move_mouse(a + move);
        frames(1);
        in->release_mouse_button(mx::BUTTON_LEFT, a + move);
        in->release_mouse_button(mx::BUTTON_RIGHT, a + move);
        frames(1);
    };
    // Fingers moving up by 3 px: a step of 3 x 100 / 300 = 1, so the zoom goes from 1 to 2.
    pinch(Vector2(0, -3));
    EXPECT_EQ(cam->target_zoom, Vector2(2, 2));
    EXPECT_TRUE(events.empty());
    // The left button went down on the actor and came up 3 px away, which would otherwise be a
    // touch that selects it.
    EXPECT_EQ(map->userSelectedUnit.get(), nullptr);
    gv->uxModalMode = true;
    // Moving the opposite way would change the zoom again if modal mode let the pinch through, so
    // an unchanged 2 proves that it was blocked.
    pinch(Vector2(0, 3));
    EXPECT_EQ(cam->target_zoom, Vector2(2, 2));
}

TEST_F(PointerTest, MotionOverAControlMovesNothing) {
    auto* cam = dynamic_cast<Scene_Camera*>(gv->current_camera.get());
    const Vector2 before = cam->get_position();
    mx::Input* in = mx::Input::get_singleton();
    in->press_mouse_button(mx::BUTTON_LEFT, Vector2(920, 20));
    // The button is held past the drag threshold, so the movement that follows would drag the
    // camera if the press had been on the ground.
    frames(25);
    in->move_mouse(Vector2(960, 30));
    frames(1);
    in->release_mouse_button(mx::BUTTON_LEFT, Vector2(960, 30));
    frames(1);
    EXPECT_EQ(cam->get_position(), before);
    // The release still counts as a touch of the control, unlike one that ends a drag on the map,
    // which announces nothing.
    EXPECT_EQ(joined(), TOUCH_UI);
}

// ---- the creation mode -------------------------------------------------------------------------

struct CreateModeTest : PointerTest {
    // Sets the three globals that the creation mode works from. A click that reaches the creation
    // clears them, even when a check then refuses it, so tests call this again before the next
    // attempt.
    void choose(const char* path, const char* type = "Object") {
        gv->inGameSpriteCreateMode = true;
        gv->editorSelectedObjectType = type;
        gv->editorSelectedObjectClass = path;
    }
    // Checks the type along with the flag, because ending the mode resets both.
    bool modeOn() const { return gv->inGameSpriteCreateMode && !gv->editorSelectedObjectType.empty(); }
};

TEST_F(CreateModeTest, OneClickCreatesPaysSelectsAndEndsTheMode) {
    choose(pointer_test::ITEM);
    const String out = touch_cell(3, 7);
    ASSERT_EQ(side("P1")->created.size(), 1u);
    // make() charges the template's cost once for a node it has created; a click handled twice
    // would leave less than this.
    EXPECT_EQ(side("P1")->money, 90);
    // The player double notes the name after add_child(), so it is the name under which the
    // container can find the node.
    mx::Node* made = gv->objectsNodeContainer->get_node(side("P1")->created[0]);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(map_support::node_position(made), PointerTest::centre(3, 7));
    // Listeners hear of the intent, then of the created node, then of its selection. In this mode
    // no TOUCH is announced for the click.
    EXPECT_EQ(joined(), "_on_Input_Action(CREATE, OBJECT, Item) _on_CreateObject(Item) _on_SelectObject(Item)");
    EXPECT_EQ(map->userSelectedObject.get(), made);
    EXPECT_NE(out.find("Position2D:handleInGameSpriteCreateModeInputEvent:Object"), String::npos) << out;
    EXPECT_FALSE(gv->inGameSpriteCreateMode);
    EXPECT_EQ(gv->editorSelectedObjectType, "");
    EXPECT_TRUE(gv->editorSelectedObjectClass.is_nil());
}

TEST_F(CreateModeTest, ClicksThatCannotCreateLeaveTheModeOn) {
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    frames(1);
    choose(pointer_test::ITEM);
    // The three clicks each lack one thing: a place on the map, a free selection and a type. Each
    // obstacle is removed before the next click, so that it cannot be the reason for the next
    // refusal.
    touch(Vector2(-50, 40));  // outside the map
    EXPECT_TRUE(modeOn());
    mine->_selectUnit(Variant());
    touch_cell(3, 7);  // an actor is selected
    EXPECT_TRUE(modeOn());
    map->deselectAllUserSelected();
    gv->editorSelectedObjectType = "";
    touch_cell(3, 7);  // no type chosen
    // The flag is read directly here, since modeOn() would be false on account of the empty type.
    EXPECT_TRUE(gv->inGameSpriteCreateMode);
    EXPECT_TRUE(side("P1")->created.empty());
    // The events are not cleared anywhere in this test, so this covers all three clicks.
    EXPECT_TRUE(events.empty()) << "no input action is announced in this mode";
}

TEST_F(CreateModeTest, AFailedCheckStillEndsTheModeWithItsMessage) {
    struct Case {
        const char* name;
        const char* path;
        const char* type;
        Vector2 cell;
        int64_t money;
        bool placement;
        const char* message;  // "" for none
    } cases[] = {
        {"cost shortfall", pointer_test::ITEM, "Object", Vector2(3, 7), 5, true, ""},
        {"terrain", "tests/src/ui/fixtures/FarmDouble", "Object", Vector2(6, 2), 100, true,
         "alertWindow:The object Farm requires Grass,Road,"},
        {"placement refused", "src/AppGames/MapCell", "MapCell", Vector2(3, 7), 100, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        side("P1")->money = c.money;
        side("P1")->placementAllowed = c.placement;
        // Even a refused creation ends the mode, so it has to be chosen again in each round.
        choose(c.path, c.type);
        const String out = touch_cell(c.cell.x, c.cell.y);
        EXPECT_TRUE(side("P1")->created.empty());
        EXPECT_FALSE(gv->inGameSpriteCreateMode);
        EXPECT_EQ(gv->editorSelectedObjectType, "");
        if (*c.message) {
            EXPECT_NE(out.find(c.message), String::npos) << out;
        }
        // Checks both directions: a case with a message must show an alert, and one without must
        // show none, so a shortage of money and a refused place stay silent.
        EXPECT_EQ(out.find("alertWindow:") != String::npos, *c.message != 0) << out;
    }
    // The same farm on grass is created.
    side("P1")->money = 100;
    choose("tests/src/ui/fixtures/FarmDouble");
    // Road is one of the two grounds named in the terrain message, so the same template passes
    // here. The player's placementAllowed is still false from the last case, which does not hinder
    // an Object.
    touch_cell(2, 4);  // road
    // One creation in all, so none of the three refused attempts has left a node behind in the
    // list.
    EXPECT_EQ(side("P1")->created.size(), 1u);
}

TEST_F(CreateModeTest, OnAnItemOrBuildingItCreatesThereAndAProjectileIsFiredAtTheActorUnderThePointer) {
    PointerItemDouble* chest = item("Chest", Vector2(3, 7));
    // The item is moved 5 px off the centre of its cell, so the check below can tell a creation at
    // the item's position from one at the centre of the touched cell.
    chest->set_position(chest->get_position() + Vector2(5, 5));
    frames(1);
    choose(pointer_test::ITEM);
    touch_cell(3, 7);
    ASSERT_EQ(side("P1")->created.size(), 1u);
    mx::Node* made = gv->objectsNodeContainer->get_node(side("P1")->created[0]);
    EXPECT_EQ(map_support::node_position(made), chest->get_position());

    Sprite* enemy = actor(sprite_test::WALKER, "Enemy", Vector2(8, 2), "P2");
    frames(1);
    // The creation before has ended the mode, so it is chosen again, now with the type that makes
    // the created node fire.
    choose("tests/src/ui/fixtures/BulletDouble", "Bullet");
    touch(enemy->getPosition());
    ASSERT_EQ(side("P1")->created.size(), 2u);
    auto* stone = dynamic_cast<PointerItemDouble*>(gv->objectsNodeContainer->get_node(side("P1")->created[1]));
    ASSERT_NE(stone, nullptr);
    ASSERT_EQ(stone->fired.size(), 1u);
    // The entry reads owner, target and position: the current player fires, the actor under the
    // pointer is the target, and its position is where the shot goes.
    EXPECT_EQ(stone->fired[0], "P1>Enemy@" + mx::str(Variant(enemy->getPosition())));
    choose("tests/src/ui/fixtures/BulletDouble", "Bullet");
    touch_cell(10, 7);
    auto* second = dynamic_cast<PointerItemDouble*>(gv->objectsNodeContainer->get_node(side("P1")->created[2]));
    ASSERT_NE(second, nullptr);
    // With no actor in the cell the shot is still fired, at the touched point and with a null
    // target. Comparing the whole list also shows that it is fired once.
    EXPECT_EQ(second->fired, std::vector<String>{"P1>none@" + mx::str(Variant(PointerTest::centre(10, 7)))});
}

TEST_F(CreateModeTest, AThingThatIsNotSelectableLeavesTheSelectionAsItWas) {
    constexpr const char* PLAIN = "tests/src/ui/fixtures/PlainItemDouble";
    Sprite* mine = actor(sprite_test::WALKER, "Mine", Vector2(2, 6), "P1");
    frames(1);
    auto* tmpl = dynamic_cast<mx::Node*>(gv->getClassTemplateFromShareMem(PLAIN).to_object());
    ASSERT_NE(tmpl, nullptr);
    mine->_selectUnit(Variant());
    // The toolbar's direct call at the selected actor's place, as for CREATE_AT_SELSPRITE.
    ASSERT_TRUE(layer->checkCreateClassIn(tmpl, mine->getPosition()));
    // The creation is called with a template and a position, without a click and without the
    // creation mode, so the events come from createObjectIn() itself.
    mx::Node* made = layer->createObjectIn(Variant(String(PLAIN)), tmpl, mine->getPosition());
    ASSERT_NE(made, nullptr);
    // No selection event follows for this item, unlike the selectable one in
    // OneClickCreatesPaysSelectsAndEndsTheMode, and the actor keeps the selection.
    EXPECT_EQ(joined(), "_on_Input_Action(CREATE, OBJECT, Plain) _on_CreateObject(Plain)");
    EXPECT_EQ(map->userSelectedUnit.get(), mine);
    // A creation the player refuses raises nothing.
    side("P1")->money = 0;
    auto* costly = dynamic_cast<mx::Node*>(gv->getClassTemplateFromShareMem(pointer_test::ITEM).to_object());
    events.clear();
    // With no money make() returns null before it creates or charges anything. The layer passes
    // the null on and holds back the CREATE announcement too, so listeners do not hear of a node
    // that does not exist.
    EXPECT_EQ(layer->createObjectIn(Variant(String(pointer_test::ITEM)), costly, mine->getPosition()), nullptr);
    EXPECT_TRUE(events.empty());
}

}  // namespace
