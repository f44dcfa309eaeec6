// The order-of-battle button in the first battle after Rome was chosen: Begin marks the allied
// rectangle (its border rows and columns too) and the radius-5 circle round the enemy's king
// home, enters the placement phase and switches auto-zoom off; End gives the auto-zoom back
// as it was before Begin, hides the button and resumes; the result's key then ends in " R".
// Keeping the scenario's placement leaves the key as it was.
#include "src/AppGames/Bellatrox/UI_GameStartOrderOfBattle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/canvas/Node2D.h"
#include "engine/input/Input.h"
#include "engine/tilemap/TileMap.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "tests/src/AppGames/Bellatrox/BattleDevice.h"
#include "tests/support/TestWebServer.h"

using namespace battle_device;

namespace {

// Shared setup for the placement tests: a Device with ROMAN already chosen, the button's node, and
// a click that needs no mouse. Each test builds its own Device, so no placement carries over to
// the next.
class OrderOfBattleTest : public testing::Test {
protected:
    // Runs before the test body, so the variable is set before a Device exists. The last argument,
    // 1, replaces a value already in the environment.
    void SetUp() override {
        ::setenv("MOTORIX_TECH_WEBSITE", ("http://127.0.0.1:" + std::to_string(mx::test::closed_port())).c_str(), 1);
    }
    void TearDown() override { ::unsetenv("MOTORIX_TECH_WEBSITE"); }
    // A battle with Rome chosen on the start panel and its description closed; with tactics
    // the session builds the tactical model whose armies give the area.
    static std::unique_ptr<Device> rome(bool tactics = true) {
        // The flag goes in through the callback handed to the constructor, ahead of the press on
        // the side.
        auto d = std::make_unique<Device>(
            [tactics](Device& dev) { dev.root->get_node("World/GameSession")->set("playerTacticFeature", tactics); });
        d->press("ROMAN");
        d->close_description();
        return d;
    }
    // The cast gives null for a node of another class, so each test asserts the result before
    // using it.
    static UI_GameStartOrderOfBattle* button(Device& d) {
        return dynamic_cast<UI_GameStartOrderOfBattle*>(
            d.root->get_node("UserInterface/UserInterfaceCanvasLayer/GameStartOrderOfBattle"));
    }
    // Emits the signal directly, with no pointer position or press. The tests read the state
    // straight afterwards without running a frame, so the handler has to finish its work within
    // the emit.
    static void click(Node* n) {
        n->emit_signal("button_up");
    }
};

TEST_F(OrderOfBattleTest, BeginMarksTheRectangleAndTheKingCircleEndRestoresAutoZoomAndTheKeyTakesR) {
    // Both starting values are needed: with true, an End that left auto-zoom off would fail; with
    // false, an End that simply switched it on would fail.
    for (bool autozoom : {true, false}) {
        SCOPED_TRACE(autozoom);
        // Googletest allows one stdout capture at a time, so each round has to end its own before
        // the next begins.
        testing::internal::CaptureStdout();
        auto d = rome();
        UI_GameStartOrderOfBattle* ob = button(*d);
        ASSERT_NE(ob, nullptr);
        ASSERT_TRUE(is_node_visible(ob)) << "the side's choice showed it";
        EXPECT_FALSE(d->gv->startGameSetupMode);
        // Set after the battle is up and before Begin, because Begin has to remember this value
        // for End.
        d->gv->VIDEO_AUTOZOOM = autozoom;
        click(ob->get_node("TextureButton"));
        EXPECT_TRUE(d->gv->startGameSetupMode);
        EXPECT_TRUE(d->session()->startGameSetupMode_Used);
        EXPECT_EQ(ob->getLabel(), "End Placement");
        EXPECT_FALSE(is_node_visible(ob->get_node("GameStartOrderOfBattle_PlayOriginal")));
        EXPECT_FALSE(d->gv->VIDEO_AUTOZOOM) << "placement switches auto-zoom off";
        EXPECT_TRUE(d->gv->GAME_PAUSE);
        EXPECT_TRUE(is_node_visible(d->gv->current_unit_tileMap.get()));

        // The marks, cell by cell: the king circle over the rectangle, nothing elsewhere.
        auto* m = dynamic_cast<WarMap*>(d->gv->map.get());
        auto* layer = dynamic_cast<mx::TileMap*>(m->unitOverlayLayer.get());
        ASSERT_TRUE(m && layer);
        Node* model = m->mapTacticalModelNode.get();
        Node* allied = dynamic_cast<Node*>(model->get("alliedArmyNode").to_object());
        // Entry 1 is used as the lowest and entry 2 as the highest index, both inclusive; entry 0
        // is not needed. The size check comes before the indexing.
        const Array rows = allied->get("Row_avg_min_max").to_array(), cols = allied->get("Col_avg_min_max").to_array();
        ASSERT_EQ(rows.size(), 3);
        const int64_t r0 = rows[1].to_int(), r1 = rows[2].to_int(), c0 = cols[1].to_int(), c1 = cols[2].to_int();
        // The circle's centre is reached through the enemy army's owner rather than a fixed cell,
        // so the expected marks follow the scenario.
        Node* enemy = dynamic_cast<Node*>(model->get("enemyArmyNode").to_object());
        auto* owner = dynamic_cast<Player*>(enemy->get("ownerPlayer").to_object());
        ASSERT_NE(owner, nullptr);
        auto* home = dynamic_cast<MapCell*>(owner->kingHome.get());
        ASSERT_NE(home, nullptr);
        // The ids must not be negative: -1 is what an unmarked cell is expected to hold, so a
        // missing tile would let an empty layer pass as marked.
        const int movable = m->overlayTile("place_Movable"), king = m->overlayTile("place_KingHome");
        ASSERT_GE(movable, 0);
        ASSERT_GE(king, 0);
        // These counts keep the cell loop from passing on an empty area: at least one cell of each
        // kind has to exist.
        int inRect = 0, inCircle = 0;
        for (int64_t r = 0; r < m->getRowCount(); ++r)
            for (int64_t c = 0; c < m->getColCount(); ++c) {
                const bool circle = m->getDistanceMap(home, m->getLoc(r, c)) <= 5;
                const bool rect = r >= r0 && r <= r1 && c >= c0 && c <= c1;
                // The circle wins where the two overlap. A cell at distance 5 expects the king
                // tile even inside the rectangle; at distance 6 it expects the movable tile inside
                // and -1 outside.
                const int want = circle ? king : rect ? movable : -1;
                inRect += rect && !circle;
                inCircle += circle;
                // The layer takes the column first and the row second, the reverse of getLoc.
                EXPECT_EQ(layer->get_cell(int(c), int(r)), want) << r << "," << c;
            }
        EXPECT_GT(inRect, 0);
        EXPECT_GT(inCircle, 0);
        // The border rows and columns are inside.
        for (auto [r, c] : {std::pair{r0, c0}, {r0, c1}, {r1, c0}, {r1, c1}})
            if (m->getDistanceMap(home, m->getLoc(r, c)) > 5) {
                // A corner within 5 of the king's home carries the king tile, so only corners
                // further away are checked here.
                EXPECT_EQ(layer->get_cell(int(c), int(r)), movable) << r << "," << c;
            }

        // The same button that began the placement now ends it.
        click(ob->get_node("TextureButton"));
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(d->gv->startGameSetupMode);
        EXPECT_EQ(d->gv->VIDEO_AUTOZOOM, autozoom) << "the setting before Begin";
        EXPECT_FALSE(is_node_visible(ob));
        EXPECT_FALSE(d->gv->GAME_PAUSE);
        EXPECT_EQ(ob->getLabel(), "End Placement") << "the caption is not set back";
        EXPECT_EQ(d->session()->gameCompletedKey(), "BellatroxVetera(ROMAN) R");
    }
}

// Sends real mouse events through the input singleton: one click selects the unit, one outside the
// area is refused, one inside moves it.
TEST_F(OrderOfBattleTest, DuringPlacementClicksMoveAnOwnUnitInsideTheAreaOnly) {
    testing::internal::CaptureStdout();
    auto d = rome();
    UI_GameStartOrderOfBattle* ob = button(*d);
    ASSERT_NE(ob, nullptr);
    click(ob->get_node("TextureButton"));
    auto* m = dynamic_cast<WarMap*>(d->gv->map.get());
    auto* world = dynamic_cast<mx::Node2D*>(d->root->get_node("World"));
    Node* allied = dynamic_cast<Node*>(m->mapTacticalModelNode.get()->get("alliedArmyNode").to_object());
    const Array rows = allied->get("Row_avg_min_max").to_array(), cols = allied->get("Col_avg_min_max").to_array();
    mx::Input* in = mx::Input::get_singleton();
    // The input singleton outlives a single test, so keys or buttons left down earlier are cleared
    // first.
    in->release_all();
    auto press = [&](int64_t row, int64_t col) {
        // Half a cell is added to aim at the middle, then World's canvas transform turns map
        // coordinates into screen ones. Column is x and row is y: row 3, column 7 becomes (7, 3).
        const mx::Vector2 at = world->get_global_transform_with_canvas().xform(
            m->map_to_world(mx::Vector2(double(col), double(row))) + m->get_cell_size() / 2.0);
        // The pointer moves a frame ahead of the button, so the game has processed the new
        // position when the click arrives.
        in->move_mouse(at);
        d->frames(1);
        in->press_mouse_button(mx::BUTTON_LEFT, at);
        in->release_mouse_button(mx::BUTTON_LEFT, at);
        d->frames(1);
    };
    auto* legio = dynamic_cast<Unit*>(d->root->get_node("World/Units/Legio_I"));
    ASSERT_NE(legio, nullptr);
    // Reads the unit's location afresh on each call, so the same lambda serves before and after a
    // move.
    auto cell = [&] { return std::pair{legio->getLoc()->row.to_int(), legio->getLoc()->col.to_int()}; };
    // Cells occupied at the start, the legion's own among them; children that are not units or
    // have no location are passed over.
    std::set<std::pair<int64_t, int64_t>> taken;
    Node* units = d->gv->unitArmyNodeContainer.get();
    for (int i = 0; i < units->get_child_count(); ++i)
        if (auto* u = dynamic_cast<Unit*>(units->get_child(i)); u && u->getLoc())
            taken.insert({u->getLoc()->row.to_int(), u->getLoc()->col.to_int()});
    // The validity test comes first, so getLoc is not asked for a cell off the map.
    auto free_cell = [&](int64_t r, int64_t c) {
        return m->isValidMapCell(r, c) && m->getLoc(r, c)->isAccessible() && !taken.count({r, c});
    };
    const auto [r0, c0] = cell();
    // A free cell inside the rectangle, away from the enemy king, and one just outside it.
    std::pair<int64_t, int64_t> inside{-1, -1};
    // Both loops stop once a row is set, which leaves the first free cell in row order; -1 means
    // none was found.
    for (int64_t r = rows[1].to_int(); r <= rows[2].to_int() && inside.first < 0; ++r)
        for (int64_t c = cols[1].to_int(); c <= cols[2].to_int() && inside.first < 0; ++c)
            if (free_cell(r, c) && (r != r0 || c != c0)) inside = {r, c};
    ASSERT_GE(inside.first, 0);
    press(r0, c0);
    EXPECT_EQ(m->userSelectedUnit.get(), legio);
    // The upper bound is inclusive, so one column further is the nearest cell outside: with a
    // highest column of 12, this is 13.
    const int64_t outside = cols[2].to_int() + 1;
    press(r0, outside);
    EXPECT_EQ(cell(), (std::pair{r0, c0})) << "outside the area the unit stays";
    // No second selecting click is made, so the refused one must have left the unit selected.
    press(inside.first, inside.second);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cell(), inside) << mx::str(d->root->get_node("UserInterface")->get("inputActionLog"));
}

TEST_F(OrderOfBattleTest, KeepingTheScenariosPlacementResumesWithoutR) {
    testing::internal::CaptureStdout();
    auto d = rome();
    UI_GameStartOrderOfBattle* ob = button(*d);
    ASSERT_NE(ob, nullptr);
    // The alternative to Begin: it resumes at once without entering the placement phase, so the
    // used flag stays false and the key gets no suffix.
    click(ob->get_node("GameStartOrderOfBattle_PlayOriginal"));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(d->gv->startGameSetupMode);
    EXPECT_FALSE(d->session()->startGameSetupMode_Used);
    EXPECT_FALSE(is_node_visible(ob));
    EXPECT_FALSE(d->gv->GAME_PAUSE);
    EXPECT_EQ(d->session()->gameCompletedKey(), "BellatroxVetera(ROMAN)");
}

// With the tactic feature off there is no army area to mark, and Begin has to cope with that
// instead of stopping.
TEST_F(OrderOfBattleTest, WithoutTheTacticalModelsArmiesNothingIsMarkedAndThePhaseStillBegins) {
    testing::internal::CaptureStdout();
    auto d = rome(false);
    UI_GameStartOrderOfBattle* ob = button(*d);
    auto* m = dynamic_cast<WarMap*>(d->gv->map.get());
    // A failed map cast also leaves the layer null, so the one assertion below covers both.
    auto* layer = m ? dynamic_cast<mx::TileMap*>(m->unitOverlayLayer.get()) : nullptr;
    ASSERT_TRUE(ob && layer);
    const Array before = layer->get_used_cells();  // the selected unit's reach
    click(ob->get_node("TextureButton"));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(d->gv->startGameSetupMode);
    // Compared with the snapshot, not with an empty list, because the overlay may already hold
    // cells before Begin.
    EXPECT_EQ(layer->get_used_cells(), before);
}

}  // namespace
