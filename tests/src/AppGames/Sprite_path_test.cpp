// The actor's paths round the demo scenario's buildings (the granary at column 8, row 6,
// whose cell has a solid body), a waypoint list through a denied terrain, and the
// hide-on-enter rule of the terrain and wall layers.
#include <gtest/gtest.h>

#include "engine/canvas/Line2D.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/MapCell.h"
#include "src/lib/AI/Lib_AI_Astar.h"
#include "tests/src/AppGames/SpriteFixture.h"

using mx::Array;
using mx::Variant;
using mx::Vector2;
using sprite_test::SpriteTest;

namespace {

const Vector2 GRANARY(8, 6);

bool holds(const Variant& path, Vector2 point) { return path.is_array() && path.to_array().has(Variant(point)); }

TEST_F(SpriteTest, PathsGoRoundABuildingAndStopNextToOneThatIsTheTarget) {
    // Runs frames until the actor has no target (at most n); the cells it stood in.
    auto walk = [this](Sprite* s, int n) {
        std::vector<Vector2> cells;
        for (int i = 0; i < n && !s->fkTargetPos.is_nil(); ++i) {
            frames(1);
            cells.push_back(map->world_to_map(s->getPosition()));
        }
        return cells;
    };
    ASSERT_NE(map->get_mapCellBuilding_fromMapCoord(GRANARY), nullptr);
    EXPECT_FALSE(map->is_reachable(6, 8));  // closed: it cannot be left
    EXPECT_TRUE(map->is_reachable(6, 7));

    // Across the granary's row: round it, never into it.
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(7, 6));
    EXPECT_FALSE(holds(w->findPathWorld(centre(10, 6)), centre(8, 6)));
    w->setTargetPos(centre(10, 6));
    std::vector<Vector2> cells = walk(w, 900);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), GRANARY), 0);
    EXPECT_TRUE(w->fkTargetPos.is_nil());
    EXPECT_EQ(map->world_to_map(w->getPosition()), Vector2(10, 6));

    // To the granary itself: the path ends in the cell before it, and so does the walk.
    Variant path = w->findPathWorld(centre(8, 6));
    ASSERT_TRUE(path.is_array());
    EXPECT_EQ(path.to_array().back(), Variant(centre(9, 6)));
    w->setTargetPos(centre(8, 6));
    cells = walk(w, 900);
    EXPECT_TRUE(w->fkTargetPos.is_nil());
    EXPECT_EQ(map->world_to_map(w->getPosition()), Vector2(9, 6));
    EXPECT_EQ(w->actionInProgress, Variant(""));

    // A body that does not meet the actor's layers stops nothing: that path ends inside.
    w->set_collision_layer(1 << 5);
    w->set_collision_mask(1 << 5);
    EXPECT_EQ(w->findPathWorld(centre(8, 6)).to_array().back(), Variant(centre(8, 6)));
}

TEST_F(SpriteTest, BuildingsThatArriveOrGoChangeTheGraphAndASearchAmongUnitsKeepsThemClosed) {
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(7, 6));
    map->findPath(centre(7, 6), centre(10, 6), true);  // the units' cells for one search only
    EXPECT_FALSE(map->is_reachable(6, 8));

    // A building placed later closes its cell.
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/MapCell");
    ASSERT_TRUE(packed);
    auto* hut = dynamic_cast<MapCell*>(packed->instance());
    ASSERT_NE(hut, nullptr);
    hut->set_name("Hut");
    hut->set_position(map->map_to_world(Vector2(12, 2)));
    gv->mapBuildingsNodeContainer->add_child(hut);
    EXPECT_FALSE(map->is_reachable(2, 12));

    // A released one opens it again: the straight way runs through the granary's cell.
    auto* granary = dynamic_cast<MapCell*>(map->get_mapCellBuilding_fromMapCoord(GRANARY));
    ASSERT_NE(granary, nullptr);
    granary->mem_free();
    EXPECT_TRUE(map->is_reachable(6, 8));
    EXPECT_FALSE(map->is_reachable(2, 12));
    EXPECT_TRUE(holds(w->findPathWorld(centre(9, 6)), centre(8, 6)));
    EXPECT_EQ(w->findPathWorld(centre(8, 6)).to_array().back(), Variant(centre(8, 6)));
}

TEST_F(SpriteTest, AWaypointListThroughADeniedCellKeepsGoingAndReportsEachFrameThere) {
    auto* line = new mx::Line2D();
    line->set_name("Ford");
    for (Vector2 p : {centre(5, 2), centre(7, 2)}) line->add_point(p);
    gv->mapNavigationPaths->add_child(line);
    Sprite* w = actor(sprite_test::WALKER, "W", Vector2(5, 2));
    w->moveAccessDenied = 1 << 1;  // water: the river at column 6
    int in_river_frames = 0, moves_in_river = 0;
    w->connect_fn("_on_ChangeLoc", nullptr, [&](const Array& args) {
        if (map->world_to_map(args[1].to_vector2()) == Vector2(6, 2)) ++moves_in_river;
    });
    w->actionMoveToMapNavigationPath("Ford");
    for (int i = 0; i < 200 && map->world_to_map(w->getPosition()) != Vector2(7, 2); ++i) {
        frames(1);
        if (map->world_to_map(w->getPosition()) == Vector2(6, 2)) ++in_river_frames;
    }
    EXPECT_EQ(map->world_to_map(w->getPosition()), Vector2(7, 2));
    EXPECT_GT(in_river_frames, 20);
    EXPECT_EQ(moves_in_river, in_river_frames);  // refused, so handled again on every frame there
    EXPECT_EQ(map->world_to_map(w->pos_last.to_vector2()), Vector2(7, 2));
}

TEST_F(SpriteTest, HideOnEnterTintsTheSceneryForAPersonAndDrawsAComputersActorBeneath) {
    auto* editor = dynamic_cast<mx::TileMap*>(gv->mapEditor.get());
    auto* wall_editor = dynamic_cast<mx::TileMap*>(gv->mapWalls_mapEditor.get());
    auto* nature = dynamic_cast<mx::CanvasItem*>(gv->mapNatureNodeContainer.get());
    auto* walls = dynamic_cast<mx::CanvasItem*>(gv->mapWalls.get());
    ASSERT_TRUE(editor && wall_editor && nature && walls);
    const int hide = map->cell_type_editor_hide_on_enter;
    ASSERT_NE(hide, -1);
    // Column 11: the terrain layer only; 12: both layers; 13: the wall layer only.
    editor->set_cell(11, 1, hide);
    editor->set_cell(12, 1, hide);
    wall_editor->set_cell(12, 1, hide);
    wall_editor->set_cell(13, 1, hide);
    dynamic_cast<mx::CanvasItem*>(units())->set_z_index(3);

    Sprite* person = actor(sprite_test::WALKER, "H", Vector2(10, 1), "P1");
    Sprite* cpu = actor(sprite_test::WALKER, "C", Vector2(10, 2), "P2");
    auto* cpu_pic = dynamic_cast<mx::CanvasItem*>(cpu->node_animatedSprite.get());
    ASSERT_NE(cpu_pic, nullptr);
    frames(1);
    const double half = 127.0 / 255.0;
    struct Case {
        int col;
        double nature_alpha, walls_alpha;
        int cpu_z;
    } cases[] = {
        {11, half, 1, cpu->orig_zindex},  // the wall rule runs last and finds no hiding tile
        {12, half, half, -4},
        {13, 1, half, -4},
        {10, 1, 1, cpu->orig_zindex},
    };
    for (const Case& c : cases) {
        person->setPosition(centre(c.col, 1));
        EXPECT_NEAR(nature->get_modulate().a, c.nature_alpha, 1e-6) << c.col;
        EXPECT_NEAR(walls->get_modulate().a, c.walls_alpha, 1e-6) << c.col;
        cpu->setPosition(centre(c.col, 1));
        EXPECT_EQ(cpu_pic->get_z_index(), c.cpu_z) << c.col;
        // The computer's actor leaves the tint alone.
        EXPECT_NEAR(nature->get_modulate().a, c.nature_alpha, 1e-6) << c.col;
    }
    EXPECT_EQ(dynamic_cast<mx::CanvasItem*>(person->node_animatedSprite.get())->get_z_index(), person->orig_zindex);

    // The wall layer only hides: a denied terrain there neither sends back nor changes the kind.
    wall_editor->set_cell(14, 1, int(map->editor_cell_type_array[1].to_int()));  // "Water"
    person->moveAccessDenied = 1 << 1;
    const Variant kind = person->pos_last_type;
    person->setPosition(centre(14, 1));
    EXPECT_EQ(person->pos_last, Variant(centre(14, 1)));
    EXPECT_EQ(person->pos_last_type, kind);
    EXPECT_TRUE(person->fkTargetPos.is_nil());
}

}  // namespace
