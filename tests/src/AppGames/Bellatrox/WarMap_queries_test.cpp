// The war map's queries: distances, the line of fire, adjacent cells, nearest cities and named
// cells, units near a cell, provinces, and the obstacle updates over every path engine.
#include <gtest/gtest.h>

#include <cmath>

#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/lib/AI/Lib_AI_Astar.h"
#include "tests/src/AppGames/Bellatrox/WarMapFixture.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

using war_test::WarMapQueriesTest;

TEST_F(WarMapQueriesTest, DistancesInFourMeasures) {
    start_war();
    EXPECT_EQ(war->distanceMap_MaxDim(at(0, 0), at(2, 5)), 5);
    EXPECT_DOUBLE_EQ(war->getDistanceMap(at(0, 0), at(2, 5)), std::sqrt(29.0));
    EXPECT_EQ(war->getDistanceMapQ(at(0, 0), at(2, 5)), 29);
    struct Case {
        int r, c;
        int64_t reach;
    } cases[] = {{2, 2, -1}, {2, 3, 0}, {3, 3, 1}, {2, 4, 1}};
    for (const auto& k : cases) EXPECT_EQ(war->distanceMap_MovePointsReachable(at(2, 2), at(k.r, k.c)), k.reach);
    EXPECT_EQ(war->distanceLocQ(at(1, 1), nullptr), 64000);
    EXPECT_EQ(war->distanceLocQ(nullptr, at(1, 1)), 64000);
    // The cell's own distance asks the map.
    EXPECT_EQ(at(1, 1)->distanceLocQ(at(3, 4)), 13);
}

TEST_F(WarMapQueriesTest, LineOfFire) {
    start_war();
    auto fire = [&](int r1, int c1, int r2, int c2) { return war->isFreePath(r1, c1, r2, c2, false, false, true, true, true); };
    for (bool a : {false, true})
        for (bool b : {false, true}) EXPECT_FALSE(war->isFreePath(2, 2, 2, 2, a, b, a, b, a)) << a << b;
    EXPECT_TRUE(fire(2, 2, 2, 3));
    EXPECT_TRUE(fire(2, 1, 2, 5));
    // A unit between them in turn mode blocks; the two ends never do.
    war->updateMapObstacleDynamicCell(at(2, 3), false, nullptr);
    war->updateMapObstacleDynamicCell(at(2, 5), false, nullptr);
    EXPECT_FALSE(fire(2, 1, 2, 5));
    EXPECT_TRUE(fire(2, 4, 2, 5));
    EXPECT_FALSE(war->isFreePath(2, 4, 2, 5, false, true, true, true, true));
    // From high ground over everything.
    at(2, 1)->attackRangeQAddedPoints = 3;
    EXPECT_TRUE(fire(2, 1, 2, 5));
    EXPECT_FALSE(fire(2, 5, 2, 1));
    // Freed again.
    war->updateMapObstacleDynamicCell(at(2, 3), true, nullptr);
    at(2, 1)->attackRangeQAddedPoints = 0;
    EXPECT_TRUE(fire(2, 1, 2, 4));
    EXPECT_TRUE(war->obstaclesDynamic == Array({Vector2(5, 2)}));
    // An inaccessible cell blocks unless the caller lets it pass.
    at(4, 2)->isAccessible_ = false;
    EXPECT_FALSE(war->isFreePath(4, 0, 4, 4, false, false, false, false, false));
    EXPECT_TRUE(war->isFreePath(4, 0, 4, 4, false, false, false, false, true));
    // Straight cell path, both ends included.
    Array line = war->getLinearMapPath(at(0, 0), at(0, 3));
    ASSERT_EQ(line.size(), 4);
    EXPECT_EQ(line[3].to_object(), at(0, 3));
    EXPECT_TRUE(war->getLinearMapPath(at(0, 0), at(0, 0)).empty());
}

TEST_F(WarMapQueriesTest, AdjacentCellScanOrderAndTies) {
    start_war();
    EXPECT_EQ(war->findAdjacentCell(nullptr, nullptr, nullptr, 1), nullptr);
    // Radius 1: the four orthogonal neighbours; the first in scan order is the upper one.
    EXPECT_EQ(war->findAdjacentCell(at(2, 3), nullptr, nullptr, 1), at(1, 3));
    EXPECT_EQ(war->findAdjacentCell(at(2, 3), at(2, 5), nullptr, 1), at(2, 4));
    // Upper one blocked: left and right tie towards a cell straight above; the later wins.
    war->updateMapObstacleStaticCell(at(1, 3), false, nullptr);
    EXPECT_EQ(war->findAdjacentCell(at(2, 3), at(0, 3), nullptr, 1), at(2, 4));
    EXPECT_EQ(war->findAdjacentCell(at(2, 3), nullptr, nullptr, 1), at(2, 2));
    // Radius 2 reaches two cells straight away, never a knight's move.
    for (auto [r, c] : {std::pair{2, 2}, {2, 4}, {3, 3}, {1, 2}, {1, 4}, {3, 2}, {3, 4}, {2, 3}, {3, 3}})
        war->updateMapObstacleStaticCell(at(r, c), false, nullptr);
    war->updateMapObstacleStaticCell(at(2, 3), true, nullptr);
    EXPECT_EQ(war->findAdjacentCell(at(2, 3), nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(war->findAdjacentCell(at(2, 3), nullptr, nullptr, 2), at(0, 3));
    // In a corner only the in-grid cells count.
    EXPECT_EQ(war->findAdjacentCell(at(0, 0), at(5, 7), nullptr, 1), at(0, 1));
}

TEST_F(WarMapQueriesTest, NearestCityAndNamedCell) {
    start_war(false);
    MapCell* rome_far = place("Roma", "StrategicROMAN", 0, 0);
    MapCell* rome_near = place("Ostia", "StrategicROMAN", 3, 2);
    MapCell* celt = place("Alesia", "StrategicCELTIC", 3, 6);
    war->setupPathEngines();
    Node* roman = player("ROMAN");
    Node* celtic = player("CELTIC");
    MapCell* here = at(3, 3);
    // Own province comes first, without comparing distances.
    here->provinceOf = rome_far;
    EXPECT_EQ(war->findNearestStrategicCityCell(here, roman), rome_far);
    EXPECT_EQ(war->findNearestStrategicCityCell(here, nullptr), rome_far);
    // Another owner's province: scan; equal distances go to the later registered.
    EXPECT_EQ(war->findNearestStrategicCityCell(here, celtic), celt);
    here->provinceOf = celt;
    EXPECT_EQ(war->findNearestStrategicCityCell(here, roman), rome_near);
    MapCell* twin = place("Antium", "StrategicROMAN", 3, 4);
    EXPECT_EQ(war->findNearestStrategicCityCell(here, roman), twin);
    // Distance 0 skipped.
    rome_near->provinceOf = nullptr;
    EXPECT_EQ(war->findNearestStrategicCityCell(rome_near, roman), twin);
    EXPECT_EQ(war->findNearestStrategicCityCell(nullptr, roman), nullptr);

    MapCell* bridge = place("Pons", "Grass", 4, 3, 0);
    EXPECT_EQ(war->findNearestNamedCell(here, nullptr, -1, Variant()), bridge);
    EXPECT_EQ(war->findNearestNamedCell(here, nullptr, 1, Variant()), twin);
    EXPECT_EQ(war->findNearestNamedCell(here, celtic, 1, Variant()), celt);
    EXPECT_EQ(war->findNearestNamedCell(here, nullptr, -1, Variant(String("Grass"))), bridge);
    EXPECT_EQ(war->findNearestNamedCell(here, nullptr, -1, Variant(String("Marsh"))), nullptr);
    here->nearestStrategicCell = rome_far;
    EXPECT_EQ(war->findNearestNamedCell(here, roman, 1, Variant()), rome_far);
    EXPECT_EQ(war->retrieveFromName("Pons"), bridge);
    EXPECT_EQ(war->retrieveFromName("Nowhere"), nullptr);
    EXPECT_TRUE(war->hasStrategicCityLocs());
    EXPECT_TRUE(war->hasStrategicLocs());
}

TEST_F(WarMapQueriesTest, ProvincesInRegistrationOrder) {
    start_war(false);
    // From (5, 0): the city at squared distance 9, the bridge at 4.
    MapCell* city = place("Capua", "StrategicCELTIC", 2, 0);
    MapCell* bridge = place("Pons", "Grass", 3, 0, 0);
    struct Case {
        MapCell *first, *second;
        const char* province;
    } cases[] = {{city, bridge, "Capua"}, {bridge, city, "Null"}};
    for (const auto& k : cases) {
        war->removeNamedMapCellAll();
        war->addNamedMapCell(k.first);
        war->addNamedMapCell(k.second);
        war->updateProvinceReference();
        MapCell* cell = at(5, 0);
        EXPECT_EQ(cell->nearestStrategicCell.get(), bridge);
        EXPECT_EQ(mx::str(cell->data_dict.get("provinceOf")), k.province);
        EXPECT_EQ(mx::str(cell->data_dict.get("nearestStrategicCell")), "Pons");
        EXPECT_EQ(cell->provinceOf.get() != nullptr, String(k.province) == "Capua");
        // A named cell is never its own nearest.
        EXPECT_EQ(bridge->nearestStrategicCell.get(), city);
        EXPECT_EQ(city->nearestStrategicCell.get(), bridge);
    }
}

TEST_F(WarMapQueriesTest, UnitsNearACellOnTheFourNeighbours) {
    start_war();
    Node* roman = player("ROMAN");
    struct Spot {
        const char* name;
        int r, c;
    } spots[] = {{"N", 1, 3}, {"E", 2, 4}, {"NE", 1, 4}, {"Far", 4, 3}, {"Here", 2, 3}};
    for (const auto& s : spots)
        war_test::printed([&] { war->buildMapSingleUnit(s.name, "Soldier_ROMAN", roman, s.r, s.c, Variant()); });
    auto names = [](const Array& a) {
        String s;
        for (const Variant& v : a) s += dynamic_cast<Node*>(v.to_object())->get_name() + " ";
        return s;
    };
    EXPECT_EQ(names(war->findUnitsNearCell(at(2, 3), nullptr, -1, -1, 1, 1)), "N E ");
    EXPECT_EQ(names(war->findUnitsNearCell(at(2, 3), nullptr, -1, -1, 2, 0)), "N E NE Far Here ");
    EXPECT_EQ(names(war->findUnitsNearCell(at(2, 3), player("CELTIC"), -1, -1, 2, 0)), "");
    EXPECT_EQ(names(war->findUnitsNearCell(at(2, 3), roman, -1, 1000, 2, 0)), "");
}

TEST_F(WarMapQueriesTest, ObstacleUpdatesReachEveryEngine) {
    start_war(false);
    // Before the build nothing changes, not even the accessible flag.
    war->updateMapObstacleStaticCell(at(1, 1), false, nullptr);
    war->updateMapObstacleDynamicCell(at(1, 2), false, nullptr);
    EXPECT_TRUE(at(1, 1)->isAccessible());
    EXPECT_TRUE(war->obstacles.empty());
    EXPECT_TRUE(war->obstaclesDynamic.empty());
    // One local engine whose template unit enters category 0 cells only.
    auto tmpl = new Unit();
    tmpl->accessOnlySpecificCellCategory = 0;
    auto engine = std::make_shared<Lib_AI_Astar>();
    engine->spriteTemplate = Variant(tmpl);
    Variant ev(std::static_pointer_cast<mx::Object>(engine));
    war->AI_Astar_local_engines.push_back(ev);
    place("Rock", "Fortified", 0, 5);
    at(3, 3)->category = 1;
    war->setupPathEngines();
    // The map's own obstacle is never in the local list; the local list has the category-1 cell.
    EXPECT_TRUE(war->localObstaclesOf(ev) == Array({Vector2(3, 3)}));
    EXPECT_FALSE(engine->is_reachable(5, 0));
    EXPECT_FALSE(engine->is_reachable(3, 3));
    EXPECT_TRUE(war->AI_Astar->is_reachable(3, 3));
    // Static block and free.
    war->updateMapObstacleStaticCell(at(1, 1), false, nullptr);
    EXPECT_FALSE(at(1, 1)->isAccessible());
    EXPECT_FALSE(at(1, 1)->isFree());
    EXPECT_FALSE(engine->is_reachable(1, 1));
    war->updateMapObstacleStaticCell(at(1, 1), true, nullptr);
    EXPECT_TRUE(at(1, 1)->isFree());
    EXPECT_TRUE(engine->is_reachable(1, 1));
    EXPECT_TRUE(war->obstacles == Array({Vector2(5, 0)}));
    // Freeing a cell the template may not enter leaves it blocked there.
    war->updateMapObstacleDynamicCell(at(3, 3), false, nullptr);
    war->updateMapObstacleDynamicCell(at(3, 3), true, nullptr);
    EXPECT_TRUE(war->AI_Astar->is_reachable(3, 3));
    EXPECT_FALSE(engine->is_reachable(3, 3));
    EXPECT_TRUE(at(3, 3)->isAccessible());
    tmpl->free();
}

TEST(WarMapUnbuilt, QueriesAnswerTheirNoneValue) {
    WarMap* m = new WarMap();
    EXPECT_FALSE(m->isFreePath(0, 0, 0, 3, false, false, true, true, true));
    EXPECT_EQ(m->findAdjacentCell(nullptr, nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(m->distanceLocQ(nullptr, nullptr), 64000);
    EXPECT_EQ(m->retrieveFromName("Roma"), nullptr);
    EXPECT_TRUE(m->findPathMap(nullptr, nullptr, false).empty());
    EXPECT_FALSE(m->hasStrategicLocs());
    m->free();
}

}  // namespace
