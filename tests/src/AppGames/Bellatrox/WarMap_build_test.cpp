// The war map's build from the battle dictionary: buildings and cities, players in the order
// the dictionary names them, units, bad entries, the path engines, and the first battle.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "src/AppGames/Bellatrox/Unit.h"
#include "src/lib/AI/Lib_AI_Astar.h"
#include "tests/src/AppGames/Bellatrox/WarMapFixture.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using war_test::count_of;

// A camera with what the build asks of it.
class WarCameraDouble : public mx::Node2D {
    MX_CLASS(WarCameraDouble, mx::Node2D)
public:
    std::vector<Vector2> jumps;
    void moveToNoAnim(Vector2 p) { jumps.push_back(p); }
    Vector2 get_screen_size() const { return Vector2(800, 480); }
};

// A loading bar that keeps every value it is given.
class WarBarDouble : public mx::Node {
    MX_CLASS(WarBarDouble, mx::Node)
public:
    double max_value = -1;
    std::vector<double> values;
    double get_value() const { return values.empty() ? -1 : values.back(); }
    void set_value(double v) { values.push_back(v); }
};

MX_REGISTER_CLASS(WarBarDouble)
void WarBarDouble::_bind(mx::ClassBinder<WarBarDouble>& b) {
    b.property("max_value", &WarBarDouble::max_value);
    b.property("value", &WarBarDouble::get_value, &WarBarDouble::set_value);
}

MX_REGISTER_CLASS(WarCameraDouble)
void WarCameraDouble::_bind(mx::ClassBinder<WarCameraDouble>& b) {
    b.method("moveToNoAnim", &WarCameraDouble::moveToNoAnim);
    b.method("get_screen_size", &WarCameraDouble::get_screen_size);
}

namespace {

constexpr const char* SMALL = "tests/src/AppGames/Bellatrox/fixtures/battle_small.xml";
constexpr const char* VETERA = "assets/data/BellatroxVetera/gameMap_BellatroxVetera.xml";
constexpr const char* RESTRICTED = "tests/src/AppGames/Bellatrox/fixtures/battle_restricted.xml";
constexpr const char* NO_FOREST_UNIT = "tests/src/AppGames/Bellatrox/fixtures/Unit_Cavalry_NoForest";

class WarMapBuildTest : public war_test::WarMapQueriesTest {
protected:
    // Reads the battle, then builds; returns what both printed.
    String read_and_build(const char* file) {
        start_war(false);
        // The restricted kind of the fixtures.
        war->loadClassMappingDict();
        war->class_mapping_dict["Knight_NOFOREST"] = String(NO_FOREST_UNIT);
        return war_test::printed([&] {
            lib()->load_game_xmlWargame(file, "Battle");
            war->build();
        });
    }
    String names(Node* box) const {
        String s;
        for (int i = 0; box && i < box->get_child_count(); ++i) s += box->get_child(i)->get_name() + " ";
        return s;
    }
    Unit* unit(const char* name) const { return dynamic_cast<Unit*>(units()->get_node(name)); }
    // The cells of an engine's path from one cell to another, as "(row,col)" texts.
    String route(Lib_AI_Astar* e, int r1, int c1, int r2, int c2) {
        String s;
        Variant path = e->astar_calculatedPath(war->getLoc(r1, c1)->getPositionCenter(), war->getLoc(r2, c2)->getPositionCenter());
        for (const Variant& v : path.to_array()) {
            MapCell* c = war->getLocFromWorldCoord(v.to_vector2());
            s += "(" + mx::str(c->row) + "," + mx::str(c->col) + ")";
        }
        return s;
    }
};

TEST_F(WarMapBuildTest, CitiesBuildingsPlayersAndUnitsFromTheDictionary) {
    const String out = read_and_build(SMALL);
    // The grid takes the dictionary's size.
    EXPECT_EQ(war->getRowCount(), 5);
    EXPECT_EQ(war->getColCount(), 7);
    ASSERT_EQ(war->mapCellArray.size(), 5u);
    EXPECT_EQ(war->mapCellArray[4].size(), 7u);
    // Buildings lose their "_Map" suffix and join the buildings container.
    EXPECT_EQ(names(buildings()), "Castra Porta ");
    Node* castra_b = buildings()->get_node("Castra");
    ASSERT_NE(castra_b, nullptr);
    Node* roman = gv->playersNodeContainer->get_node("ROMAN");
    ASSERT_NE(roman, nullptr);
    EXPECT_EQ(castra_b->get_owner(), buildings());
    if (Node* flag = castra_b->get_node("Flag")) {
        EXPECT_EQ(flag->get("texture").to_object(), WarMap::flagTextureOf(roman).to_object());
    }
    MapCell* castra = war->retrieveFromName("Castra");
    ASSERT_NE(castra, nullptr);
    EXPECT_EQ(castra->getPlayerOwnerOfTheCell(), roman);
    EXPECT_TRUE(castra->isStrategicCityCell());
    EXPECT_TRUE(war->cellsStrategicCity.has(Variant(castra)));
    EXPECT_EQ(war->getLoc(1, 1), castra);
    EXPECT_EQ(war->retrieveFromName("Castra_Map"), nullptr);
    // Players in the order the dictionary first names them: cells, then units.
    EXPECT_EQ(names(gv->playersNodeContainer.get()), "ROMAN CELTIC GERMANIC ");
    EXPECT_EQ(session()->players.size(), 3);
    // Units: the scene's facing without "direction", life points from the entry.
    EXPECT_EQ(names(units()), "Legio Saucius Arminius ");
    EXPECT_EQ(unit("Saucius")->getLifePoints(), 3);
    EXPECT_EQ(unit("Saucius")->getLoc(), war->getLoc(3, 2));
    EXPECT_NE(unit("Legio")->getLifePoints(), 3);
    // Bad entries: one line each, skipped.
    EXPECT_EQ(count_of(out, "lacks a whole \"row\", \"col\" or \"extends\"; skipped"), 5);
    EXPECT_EQ(war->retrieveFromName("NoRow"), nullptr);
    // Provinces and the summary line; the map's obstacle is the fortified cell.
    EXPECT_EQ(war->getLoc(2, 1)->provinceOf.get(), castra);
    EXPECT_EQ(count_of(out, "WarMap:build 5x7 array_full_defined=True cellAllocated=" +
                                std::to_string(war->cellAllocatedCounter) + " obstacles=1\n"),
              1);
    EXPECT_TRUE(war->obstacles == mx::Array({Vector2(3, 2)}));
    EXPECT_TRUE(war->AI_Astar->astar_inited);
    EXPECT_FALSE(war->AI_Astar->is_reachable(3, 2));
}

TEST_F(WarMapBuildTest, BuildingsShowTheirOwnersFlagAndTheLoadingBarCountsTheUnits) {
    start_war(false);
    auto* bar = new WarBarDouble();
    scene->add_child(bar);
    gv->progress_bar = bar;
    war_test::printed([&] {
        lib()->load_game_xmlWargame(SMALL, "Battle");
        war->build();
    });
    // Four "Units" entries, one of them bad: the bar starts at 0 and grows by one per entry.
    EXPECT_EQ(bar->max_value, 4);
    EXPECT_EQ(bar->values, (std::vector<double>{0, 1, 2, 3, 4}));
    // The camp named with its owner shows the Roman flag; the gate without one shows none.
    Node* roman = gv->playersNodeContainer->get_node("ROMAN");
    const Variant flag = WarMap::flagTextureOf(roman);
    ASSERT_FALSE(flag.is_nil());
    EXPECT_NE(mx::str(flag.to_object()->get("resource_path")).find("Flag_Roman"), String::npos);
    Node* castra = buildings()->get_node("Castra");
    ASSERT_NE(castra, nullptr);
    ASSERT_NE(castra->get_node("Flag"), nullptr);
    EXPECT_EQ(castra->get_node("Flag")->get("texture").to_object(), flag.to_object());
    ASSERT_NE(buildings()->get_node("Porta"), nullptr);
    EXPECT_TRUE(buildings()->get_node("Porta")->get_node("Flag")->get("texture").is_nil());
}

TEST_F(WarMapBuildTest, TheCameraStartsOneScreenFromTheOrigin) {
    start_war(false);
    auto* cam = new WarCameraDouble();
    scene->add_child(cam);
    gv->current_camera = cam;
    war_test::printed([&] {
        lib()->load_game_xmlWargame(SMALL, "Battle");
        war->build();
    });
    ASSERT_EQ(cam->jumps.size(), 1u);
    EXPECT_EQ(cam->jumps[0], Vector2(800, 480));  // "actualRow" 0, "actualCol" 0
}

TEST_F(WarMapBuildTest, BadSizeReadsOnlyTheEditorLayer) {
    start_war(false);
    mx::Dictionary content, meta;
    content["rows"] = String("many");
    content["cols"] = 7;
    mx::Dictionary cells, cell;
    cell["name"] = String("Roma");
    cell["row"] = 1;
    cell["col"] = 1;
    cell["extends"] = String("StrategicROMAN");
    cells["MapCell"] = cell;
    content["MapCells"] = cells;
    meta["Content"] = content;
    gv->sharedMemoryDictionary["GAME_METADATA"] = meta;
    const String out = war_test::printed([&] { war->build(); });
    EXPECT_EQ(count_of(out, "are not a map size; only the editor layer is read"), 1);
    EXPECT_EQ(war->retrieveFromName("Roma"), nullptr);
    EXPECT_EQ(war->getRowCount(), 6);
    EXPECT_TRUE(war->AI_Astar->astar_inited);
}

TEST_F(WarMapBuildTest, ARestrictedKindPlansOnItsOwnEngine) {
    const String out = read_and_build(RESTRICTED);
    // Both horsemen share one local engine; the foot soldier plans on the map's.
    EXPECT_EQ(count_of(out, "is using a local AI_Astar engine moveAccessDenied=8"), 2) << out;
    ASSERT_EQ(war->AI_Astar_local_engines.size(), 1u);
    const Variant ev = war->AI_Astar_local_engines[0];
    auto* local = dynamic_cast<Lib_AI_Astar*>(ev.to_object());
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->astar_inited);
    EXPECT_EQ(unit("EquesA")->AI_Astar.to_object(), local);
    EXPECT_EQ(unit("EquesB")->AI_Astar.to_object(), local);
    EXPECT_EQ(unit("Pedes")->AI_Astar.to_object(), war->AI_Astar.get());
    // The map's obstacle is the fortified cell; the local list holds the forest, never the
    // map's obstacle, which the local engine blocks through the merged list.
    EXPECT_TRUE(war->obstacles == mx::Array({Vector2(5, 4)}));
    EXPECT_TRUE(war->localObstaclesOf(ev) == mx::Array({Vector2(3, 0), Vector2(3, 1), Vector2(3, 2), Vector2(3, 3)}));
    struct Case {
        int row, col;
        bool map, local;
    } cases[] = {{1, 3, true, false}, {3, 3, true, false}, {4, 3, true, true}, {4, 5, false, false}, {1, 2, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(war->AI_Astar->is_reachable(c.col, c.row), c.map) << c.row << "," << c.col;
        EXPECT_EQ(local->is_reachable(c.col, c.row), c.local) << c.row << "," << c.col;
    }
    // Across the wall: the map's route goes through the forest, the horsemen's round it by the gap.
    EXPECT_EQ(route(war->AI_Astar.get(), 1, 1, 1, 5), "(1,1)(1,2)(1,3)(1,4)(1,5)");
    EXPECT_EQ(route(local, 1, 1, 1, 5), "(1,1)(2,2)(3,2)(4,3)(3,4)(2,5)(1,5)");
    // A dynamic mark freed on the gap opens it again for both engines; on the forest, only for the map's.
    for (auto [r, c, local_after] : {std::tuple{4, 3, true}, std::tuple{2, 3, false}}) {
        war->updateMapObstacleDynamicCell(war->getLoc(r, c), false, nullptr);
        EXPECT_FALSE(local->is_reachable(c, r));
        war->updateMapObstacleDynamicCell(war->getLoc(r, c), true, nullptr);
        EXPECT_TRUE(war->AI_Astar->is_reachable(c, r));
        EXPECT_EQ(local->is_reachable(c, r), local_after);
    }
    EXPECT_EQ(war->localObstaclesOf(ev).size(), 4);
    // A camp building named without an owner takes the flag of its city's owner.
    Node* oppidum = buildings()->get_node("Oppidum");
    ASSERT_NE(oppidum, nullptr);
    ASSERT_NE(oppidum->get_node("Flag"), nullptr);
    const Variant flag = WarMap::flagTextureOf(gv->playersNodeContainer->get_node("ROMAN"));
    ASSERT_FALSE(flag.is_nil());
    EXPECT_EQ(oppidum->get_node("Flag")->get("texture").to_object(), flag.to_object());
}

TEST_F(WarMapBuildTest, TheFirstBattle) {
    const String out = read_and_build(VETERA);
    EXPECT_EQ(war->getRowCount(), 12);
    EXPECT_EQ(war->getColCount(), 16);
    EXPECT_EQ(names(gv->playersNodeContainer.get()), "ROMAN CELTIC GERMANIC ");
    EXPECT_EQ(units()->get_child_count(), 27);
    EXPECT_EQ(war->cellsStrategicCity.size(), 6);
    for (const char* king : {"Caesar", "Vercingetorix", "Arminius"}) {
        ASSERT_NE(unit(king), nullptr) << king;
        EXPECT_EQ(unit(king)->getCategory(), Unit::CATEGORY_KING) << king;
    }
    // Each side's two cities, and the river crossed only at the bridges.
    for (const char* side : {"ROMAN", "CELTIC", "GERMANIC"}) {
        int n = 0;
        for (const Variant& v : war->cellsStrategicCity)
            if (dynamic_cast<MapCell*>(v.to_object())->ownerPlayerName == side) ++n;
        EXPECT_EQ(n, 2) << side;
    }
    EXPECT_FALSE(war->getLoc(5, 8)->isAccessible());
    EXPECT_TRUE(war->getLoc(3, 8)->isAccessible());
    EXPECT_EQ(count_of(out, "skipped"), 0);
    // A second build (a restore) never adds the dictionary's units again.
    war_test::printed([&] { war->build(); });
    EXPECT_EQ(units()->get_child_count(), 27);
}

}  // namespace
