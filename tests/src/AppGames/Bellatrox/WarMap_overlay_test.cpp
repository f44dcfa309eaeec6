// The unit overlay: the window of N = 9 and N = 8 cells round the unit (its own cell never
// painted), king-home and forbidden cells, the firing range's outer band, attack marks (also
// outside the window), the order of battle's rectangle and circle, and what selecting shows.
#include <gtest/gtest.h>

#include "engine/tilemap/TileMap.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "tests/src/AppGames/Bellatrox/WarDoubles.h"
#include "tests/src/AppGames/Bellatrox/WarSessionFixture.h"

using mx::Node;
using mx::String;
using mx::Variant;
using war_test::printed;

namespace {

// Each test starts with the debug switches off, the path engines set up and one Roman unit at row
// 2, column 3. The expected overlay coordinates are worked out from that cell.
class WarMapOverlayTest : public war_test::WarSessionSceneTest {
protected:
    void SetUp() override {
        WarSessionSceneTest::SetUp();
        start_session_scene();
        gv->DEBUG = false;
        gv->debugMapMode = gv->debugMoveMode = gv->debugAttackDefendMode = false;
        overlay = dynamic_cast<mx::TileMap*>(war->unitOverlayLayer.get());
        ASSERT_NE(overlay, nullptr);
        printed([&] { war->setupPathEngines(); });
        u = unit("Legio", "Soldier_ROMAN", "ROMAN", 2, 3);
    }
    Unit* unit(const char* name, const char* type, const char* owner, int row, int col) {
        Unit* made = place_unit(name, type, owner, row, col);
        // A unit that could not be placed comes back null and is passed on as it is, so only a
        // real one is initialised.
        if (made) made->initGameScenario(Variant());
        return made;
    }
    int id(const char* tile) { return war->overlayTile(tile); }
    // The tile on the overlay cell of map cell (row, col) for a unit at (ur, uc) and window n.
    int at(int row, int col, int ur = 2, int uc = 3) {
        // Integer halving gives the layer index of the unit's own cell: 4 for both N = 9 and N =
        // 8, 1 for N = 3. With N = 9, map cell (2, 4) is read at x = 4 - 3 + 4 = 5, y = 2 - 2 + 4
        // = 4. The defaults are the unit's starting cell and do not follow a unit that moves.
        const int c = overlay->get_quadrant_size() / 2;
        return overlay->get_cell(col - uc + c, row - ur + c);
    }
    void paint() { printed([&] { war->updateUnitLocalTileMap(u); }); }
    mx::TileMap* overlay = nullptr;
    Unit* u = nullptr;
};

TEST_F(WarMapOverlayTest, TheWindowOfNineAndOfEightCellsRoundTheUnit) {
    // An empty overlay cell reads -1, so a tile whose id were -1 would make the later comparisons
    // pass with nothing painted.
    for (const char* tile : {"color_GAME_FORBIDDENMOVES", "place_Movable", "color_GAME_HIGHLIGHT", "color_GAME_GREEN",
                             "place_Attack", "place_AttackRange", "place_AttackRangeMovable", "place_KingHome",
                             "supplyTruck", "supplyTruckMovable", "unit_outOfSupplyTruck"})
        EXPECT_GE(id(tile), 0) << tile;
    // With points enough every cell of the window that lies on the grid is in reach.
    u->moveDistancePoints = 20;
    struct Case {
        int n, painted, first_x, last_x, last_y;
    };
    // The map's first cell lands on layer (1, 2). Nine cells reach columns 0 to 7, eight only 0 to
    // 6, and both take in all six rows; less the unit's own cell that leaves 47 and 41.
    for (Case c : {Case{9, 6 * 8 - 1, 1, 8, 7}, Case{8, 6 * 7 - 1, 1, 7, 7}}) {
        overlay->set_quadrant_size(c.n);
        paint();
        EXPECT_EQ(overlay->get_used_cells().size(), c.painted) << c.n;
        EXPECT_EQ(overlay->get_cell(4, 4), -1) << "the unit's own cell";
        EXPECT_NE(overlay->get_cell(c.first_x, 2), -1) << "map (0, 0)";
        EXPECT_EQ(overlay->get_cell(c.first_x - 1, 2), -1) << "left of the grid";
        EXPECT_NE(overlay->get_cell(c.last_x, c.last_y), -1) << c.n;
        // The layer's cell (c, c) lies over the unit's cell.
        const double half = double(c.n / 2) * 64;
        // Cells are 64 pixels wide. Taking off four cells (256) and then half a cell (32) puts the
        // centre of layer cell (4, 4) on the unit's centre, for either window size.
        EXPECT_EQ(overlay->get_position(), u->getLoc()->getPositionCenter() - mx::Vector2(half, half) - mx::Vector2(32, 32));
    }
}

TEST_F(WarMapOverlayTest, KingHomeForbiddenCellsRangeBandAndAttackMarks) {
    MapCell* home = war->getLoc(2, 4);
    MapCell* water = nullptr;
    printed([&] { water = war->buildMapSingleCell("Flumen", "Water", -1, 3, 3, Variant()); });
    ASSERT_NE(water, nullptr);
    auto* roman = dynamic_cast<Player*>(gv->playersNodeContainer.get()->get_node("ROMAN"));
    roman->kingHome = home;
    paint();
    EXPECT_EQ(at(2, 4), id("place_KingHome")) << "reachable, but the king's home";
    EXPECT_EQ(at(3, 3), id("color_GAME_FORBIDDENMOVES"));
    EXPECT_EQ(at(1, 3), id("place_Movable"));
    EXPECT_EQ(at(2, 5), -1) << "out of reach";
    // A firing unit with r = 2 and Q = 8 and no move points: the band 4 <= d2 <= 8.
    u->isFiringSprite = true;
    u->attackRangeQ = 8;
    // Without move points no reach tiles mix with the band, so cells outside it read -1.
    u->moveDistancePoints = 0;
    paint();
    EXPECT_EQ(at(2, 5), id("place_AttackRange")) << "d2 = 4";
    EXPECT_EQ(at(0, 1), id("place_AttackRange")) << "d2 = 8";
    EXPECT_EQ(at(1, 4), -1) << "d2 = 2, inside the band";
    EXPECT_EQ(at(2, 0), -1) << "d2 = 9, beyond it";
    EXPECT_EQ(at(3, 3), id("color_GAME_FORBIDDENMOVES")) << "keeps its tile";
    // Two points bring (2, 5) within reach while it stays in the band, so it takes the combined
    // tile.
    u->moveDistancePoints = 2;
    paint();
    EXPECT_EQ(at(2, 5), id("place_AttackRangeMovable")) << "reachable in the band";
    // A melee unit marks a seen living enemy within Q without a line-of-fire test, also
    // outside the window.
    u->isFiringSprite = false;
    // Both enemies are well within Q, at d2 = 4 and d2 = 16.
    u->attackRangeQ = 100;
    Unit* near = unit("Arverni", "Soldier_CELTIC", "CELTIC", 2, 1);
    Unit* far = unit("Aedui", "Soldier_CELTIC", "CELTIC", 2, 7);
    Unit* friendly = unit("Velites", "Soldier_ROMAN", "ROMAN", 1, 2);
    // Hostility comes from the owners: the Celtic units are marked as the Roman player's enemy,
    // the Roman one is not.
    roman->setEnemy(gv->playersNodeContainer.get()->get_node("CELTIC"));
    u->aroundUnits = mx::Array{Variant(near), Variant(far), Variant(friendly)};
    // The window now spans only columns 2 to 4, so the near enemy falls on layer x = 1 - 3 + 1 =
    // -1 and the far one on x = 5. The friend at (1, 2) lies inside it.
    overlay->set_quadrant_size(3);
    paint();
    EXPECT_EQ(at(2, 1), id("place_Attack")) << "outside the 3-cell window, painted all the same";
    EXPECT_EQ(overlay->get_cell(7 - 3 + 1, 1), id("place_Attack"));
    EXPECT_NE(at(1, 2), id("place_Attack")) << "a friend";
    // The repaint must also remove the earlier mark at x = -1, beyond the window.
    u->attackAttempts = 0;
    paint();
    EXPECT_EQ(at(2, 1), -1) << "no attacks left: no marks";
}

TEST_F(WarMapOverlayTest, TheOrderOfBattlesRectangleAndCircle) {
    // Rows 1 to 2 by columns 2 to 4 make six cells. With the layer at the origin, get_cell takes
    // plain map coordinates, column first.
    war->updateUnitLocalTileMap_showRectangle(1, 2, 2, 4);
    EXPECT_EQ(overlay->get_position(), mx::Vector2());
    EXPECT_EQ(overlay->get_used_cells().size(), 6);
    EXPECT_EQ(overlay->get_cell(4, 2), id("place_Movable"));
    war->updateUnitLocalTileMap_showCircle(0, 0, 5);
    // 3 * 3 + 4 * 4 = 25, the radius squared; (4, 4) gives 32.
    EXPECT_EQ(overlay->get_cell(4, 3), id("place_KingHome")) << "(3, 4) lies on the circle of radius 5";
    EXPECT_EQ(overlay->get_cell(4, 4), -1) << "(4, 4) does not";
    // This cell held the rectangle's tile, so the circle overwrites what it crosses.
    EXPECT_EQ(overlay->get_cell(4, 2), id("place_KingHome"));
    EXPECT_EQ(overlay->get_cell(7, 5), -1);
    EXPECT_GT(overlay->get_used_cells().size(), 6) << "painted over the rectangle, not cleared";
}

TEST_F(WarMapOverlayTest, SelectingShowsTheOverlayAndNoneHidesIt) {
    Node* indicators = war->indicatorLayer.get();
    ASSERT_NE(indicators, nullptr);
    war->setUserSelectedUnit(u);
    EXPECT_TRUE(is_node_visible(overlay));
    EXPECT_TRUE(is_node_visible(indicators));
    EXPECT_GT(overlay->get_used_cells().size(), 0);
    war->setUserSelectedUnit(nullptr);
    EXPECT_FALSE(is_node_visible(overlay));
    EXPECT_FALSE(is_node_visible(indicators));
    gv->realtimeMode = true;
    // Drops the tiles of the first selection, which would otherwise be counted below.
    overlay->clear();
    war->setUserSelectedUnit(u);
    EXPECT_EQ(overlay->get_used_cells().size(), 0) << "real time without the debug switch paints nothing";
    // Shown by hand, so that the next check proves that deselecting hides the layer in real time
    // too.
    set_node_visible(overlay, true);
    war->setUserSelectedUnit(nullptr);
    EXPECT_FALSE(is_node_visible(overlay));
    gv->editorMode = true;
    // The previous deselection hid the layer, so it has to be shown again before editor mode can
    // be seen to leave it alone.
    set_node_visible(overlay, true);
    war->setUserSelectedUnit(nullptr);
    EXPECT_TRUE(is_node_visible(overlay)) << "editor mode leaves it";
    gv->editorMode = false;
}

}  // namespace
