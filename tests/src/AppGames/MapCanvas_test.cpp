// The map overlay on the demo scenario, read from its drawing record: grid, coordinates,
// sites, the debug drawing of actors and collisions, keep-out circles and decisions; and
// the background picture's cover of the screen.
#include <gtest/gtest.h>

#include "engine/canvas/Camera2D.h"
#include "src/AppGames/MapBackground.h"
#include "src/AppGames/Player.h"
#include "tests/src/AppGames/MapFixture.h"

using mx::Array;
using mx::Color;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using map_test::MapTest;

namespace {

// Apart from the background check, the tests here change a flag or a field, redraw, and compare
// entries of the drawing record. Positions are pixels on 64-pixel cells, so the 16 by 9 map spans
// 1024 by 576.
class MapCanvasTest : public MapTest {
protected:
    // start() has to come first: it loads the scene and sets map, which build() and the lines
    // after it use. The pause is lifted because a paused game gives an empty record, and the
    // camera is handed over because its zoom decides the line width.
    void SetUp() override {
        MapTest::SetUp();
        start();
        build();
        canvas = dynamic_cast<MapCanvas*>(map->canvas.get());
        ASSERT_NE(canvas, nullptr);
        gv->GAME_PAUSE = false;
        camera = dynamic_cast<mx::Camera2D*>(scene->get_node("World/SelectedUnitControls/Camera2D"));
        ASSERT_NE(camera, nullptr);
        gv->current_camera = camera;
    }
    // Redraws the overlay and returns its record.
    Array redraw() {
        // No frame is stepped here, so both the update and the rebuilding of the record are called
        // by hand.
        map->update();
        canvas->_refresh_draw_list();
        return canvas->getDrawRecord();
    }
    // Keeps the drawing order, so the indices the tests use are places in that order.
    static Array only(const Array& rec, const String& op) {
        Array out;
        for (const Variant& v : rec)
            if (v.to_dictionary()["op"] == Variant(op)) out.push_back(v);
        return out;
    }
    static Color colour(const String& c) { return MapCanvas::color_of(c); }

    MapCanvas* canvas = nullptr;
    mx::Camera2D* camera = nullptr;
};

}  // namespace

TEST_F(MapCanvasTest, GridLinesStopShortOfTheFarEdgesAndThinWithTheZoom) {
    map->draw_map_grid = true;
    Array lines = only(redraw(), "line");
    // 9 rows and 16 columns: one line along the top of each row and the left of each column.
    ASSERT_EQ(lines.size(), 9 + 16);
    for (int r = 0; r < 9; ++r) {
        Dictionary l = lines[r].to_dictionary();
        EXPECT_EQ(l["from"], Variant(Vector2(0, r * 64)));
        EXPECT_EQ(l["to"], Variant(Vector2(16 * 64, r * 64)));
        EXPECT_EQ(l["color"], Variant(colour(MapCanvas::DRAW_COLOR_LIGHT_GREY)));
        EXPECT_EQ(l["width"], Variant(0.5));
    }
    // Rows take the indices 0 to 8 and columns 9 to 24, so this is column 15, at x = 960. The
    // edges at x = 1024 and y = 576 get no line.
    Dictionary last = lines[24].to_dictionary();
    EXPECT_EQ(last["from"], Variant(Vector2(15 * 64, 0)));
    EXPECT_EQ(last["to"], Variant(Vector2(15 * 64, 9 * 64)));

    struct Case {
        double zoom, width;
    } cases[] = {{2, 0.25}, {0.5, 1.0}, {1, 0.5}};
    // The width is 0.5 divided by the zoom: 0.5 / 2 = 0.25 and 0.5 / 0.5 = 1. The last case puts
    // the zoom back to 1 for the checks that follow.
    for (const Case& c : cases) {
        camera->set_zoom(Vector2(c.zoom, c.zoom));
        EXPECT_EQ(only(redraw(), "line")[0].to_dictionary()["width"], Variant(c.width)) << c.zoom;
    }
    // Clears the reference, not the camera node, which is assigned again below. Without a camera
    // the width is the one for zoom 1.
    gv->current_camera.reset();
    EXPECT_EQ(only(redraw(), "line")[0].to_dictionary()["width"], Variant(0.5));

    // Following the camera: the window is twice the map each way, round the camera's cell.
    gv->current_camera = camera;
    map->draw_map_useCameraRef = true;
    Array wide = only(redraw(), "line");
    EXPECT_EQ(wide.size(), 2 * 9 + 2 * 16);
}

TEST_F(MapCanvasTest, CoordinatesSitesAndNothingWhilePaused) {
    map->draw_map_coords = true;
    Array rec = redraw();
    Array texts = only(rec, "text");
    ASSERT_EQ(texts.size(), 9 * 16);
    // The index is row * 16 + column, here 83, while the text gives the column first. The label
    // sits 10 right of and 30 below the cell's corner at (192, 320).
    Dictionary t = texts[5 * 16 + 3].to_dictionary();  // row by row
    EXPECT_EQ(t["text"], Variant("3,5"));
    EXPECT_EQ(t["pos"], Variant(Vector2(3 * 64 + 10, 5 * 64 + 30)));
    EXPECT_GT(t["width"].to_real(), 10.0);
    EXPECT_GT(texts[9 * 16 - 1].to_dictionary()["width"].to_real(), t["width"].to_real());  // "15,8"

    // The fixture's wood and mineral consumers, at their cells' centres.
    Array circles = only(rec, "circle");
    ASSERT_EQ(circles.size(), 2);
    EXPECT_EQ(circles[0].to_dictionary()["center"], Variant(centre(0, 7)));
    EXPECT_EQ(circles[0].to_dictionary()["radius"], Variant(15.0));
    EXPECT_EQ(circles[0].to_dictionary()["color"], Variant(colour(MapCanvas::DRAW_COLOR_BROWN)));
    EXPECT_EQ(circles[1].to_dictionary()["center"], Variant(centre(13, 5)));
    EXPECT_EQ(circles[1].to_dictionary()["color"], Variant(colour(MapCanvas::DRAW_COLOR_VIOLET)));
    map->cells_pointOfInterest_City.push_back(Vector2(2, 2));
    EXPECT_EQ(only(redraw(), "circle")[0].to_dictionary()["color"], Variant(colour(MapCanvas::DRAW_COLOR_RED)));

    // Each flag is raised alone and empties the whole record; the last redraw shows that the
    // drawing returns once both are down.
    gv->GAME_PAUSE = true;
    EXPECT_TRUE(redraw().empty());
    gv->GAME_PAUSE = false;
    gv->GAME_END = true;
    EXPECT_TRUE(redraw().empty());
    gv->GAME_END = false;
    EXPECT_FALSE(redraw().empty());
}

TEST_F(MapCanvasTest, KeepOutCirclesAndPlayerDecisions) {
    auto* camp = dynamic_cast<MapCell*>(map->getMapCellFromName("Camp_Map"));
    ASSERT_NE(camp, nullptr);
    const size_t sites = redraw().size();
    camp->drawRangeDistMapCell = true;
    Array lines = only(redraw(), "line");
    // The circle is 32 segments of 11.25 degrees, beginning straight above the centre. With the
    // camp at (128, 192) and a radius of 160, the first point is (128, 32).
    ASSERT_EQ(lines.size(), 32);
    const Vector2 at = camp->get_position();
    Dictionary first = lines[0].to_dictionary();
    EXPECT_TRUE(first["from"].to_vector2().is_equal_approx(at + Vector2(0, -160)));
    EXPECT_EQ(first["width"], Variant(1.0));
    EXPECT_EQ(first["color"], Variant(colour(MapCanvas::DRAW_COLOR_RED)));
    // The last point closes on the first.
    EXPECT_TRUE(lines[31].to_dictionary()["to"].to_vector2().is_equal_approx(at + Vector2(0, -160)));
    camp->drawRangeDistMapCell = false;
    EXPECT_EQ(redraw().size(), sites);

    // An ellipse for a vector radius.
    canvas->draw_empty_circle(Vector2(), Vector2(10, 5), MapCanvas::DRAW_COLOR_RED, Variant());
    EXPECT_EQ(canvas->draw_record().size(), sites + 32);
    EXPECT_TRUE(canvas->draw_record()[sites + 8].a.is_equal_approx(Vector2(10, 0)));  // 90 degrees on
    // Rounding goes down, not towards zero: pixel -1 belongs to cell -1, and pixel 64 is the first
    // of cell 1.
    EXPECT_EQ(canvas->pixel2tileRelativeCoord(-1, -1), Vector2(-1, -1));
    EXPECT_EQ(canvas->pixel2tileRelativeCoord(63, 64), Vector2(0, 1));

    // A player's home, defence and attack.
    auto* p = new Player();
    p->set_name("ROMAN2");
    gv->playersNodeContainer.get()->add_child(p);
    p->playerHome = camp;
    p->fkLocToAttack = map->getMapCellFromName("Granary_Map");
    EXPECT_EQ(only(redraw(), "line").size(), 0u);
    // The test sets no place to defend, so one line is expected, from the home's corner at (128,
    // 192) to the attacked cell's corner at (512, 384).
    canvas->show_playerDecision = true;
    Array d = only(redraw(), "line");
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].to_dictionary()["from"], Variant(at));
    EXPECT_EQ(d[0].to_dictionary()["to"], Variant(Vector2(8 * 64, 6 * 64)));
    EXPECT_EQ(d[0].to_dictionary()["width"], Variant(3.0));
    EXPECT_EQ(d[0].to_dictionary()["color"], Variant(colour(MapCanvas::DRAW_COLOR_RED)));
}

TEST_F(MapCanvasTest, DebugDrawingFollowsTheFilters) {
    auto* player = new Player();
    player->set_name("P");
    gv->playersNodeContainer.get()->add_child(player);
    // One actor has no player but a target and a path; the other has a player and an actor to
    // attack. Each filter below lets a different share of their lines through.
    UnitDouble* free_unit = unit("Free", centre(1, 1));
    free_unit->fkTargetPos = centre(3, 1);
    free_unit->fkTargetListPos = Array{centre(1, 1), centre(2, 1), centre(3, 1)};
    UnitDouble* owned = unit("Owned", centre(5, 5));
    owned->ownerPlayer = Variant(player);
    owned->fkSpriteToAttack = Variant(free_unit);
    map->collisionsToDrawDebugMode.push_back(Vector2(100, 100));

    const size_t sites = redraw().size();
    EXPECT_EQ(sites, 2u);  // no debug drawing outside the debug modes
    gv->DEBUG = true;
    gv->debugMoveMode = true;
    // Default filters, nothing selected: only the actor without a player.
    Array rec = redraw();
    Array lines = only(rec, "line");
    ASSERT_EQ(lines.size(), 1 + 3);
    EXPECT_EQ(lines[0].to_dictionary()["color"], Variant(colour(MapCanvas::DRAW_COLOR_BLUE)));
    EXPECT_EQ(lines[0].to_dictionary()["to"], Variant(centre(3, 1)));
    EXPECT_EQ(lines[1].to_dictionary()["from"], Variant(centre(1, 1)));  // the path starts at its first point
    EXPECT_EQ(lines[1].to_dictionary()["color"], Variant(colour(MapCanvas::DRAW_COLOR_WHITE)));
    Array circles = only(rec, "circle");
    ASSERT_EQ(circles.size(), 2 + 3 + 1);
    EXPECT_EQ(circles[5].to_dictionary()["center"], Variant(Vector2(100, 100)));
    EXPECT_EQ(circles[5].to_dictionary()["radius"], Variant(6.0));

    // The selected actor's player.
    map->setUserSelectedUnit(owned);
    lines = only(redraw(), "line");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].to_dictionary()["color"], Variant(colour(MapCanvas::DRAW_COLOR_RED)));
    // With the player filter off both actors count: four lines of the free one and the attack line
    // of the owned one.
    canvas->show_only_selectedPlayer = false;
    EXPECT_EQ(only(redraw(), "line").size(), 5);
    canvas->show_only_selectedSprite = true;
    map->setUserSelectedUnit(nullptr);
    EXPECT_EQ(only(redraw(), "line").size(), 0);
}

TEST_F(MapCanvasTest, BackgroundCoversTheScreenByItsDiagonal) {
    gv->deviceResolution = Vector2(800, 480);
    // The diagonals are compared, not the sides. The screen's is about 933; a 900 by 50 picture
    // has about 901 and takes the screen's size although it is wider than 800, while 900 by 900
    // has about 1273 and stays.
    for (auto [size, expected] : {std::pair{Vector2(900, 50), Vector2(800, 480)},
                                  std::pair{Vector2(900, 900), Vector2(900, 900)}}) {
        MapBackground bg;
        bg.set_size(size);
        bg._ready();
        EXPECT_EQ(bg.get_size(), expected) << mx::str(size);
    }
}
