// The war map tests' fixture: the war test scene with the grid's path engines set up, and
// helpers to place named cells and find players.
#pragma once

#include "src/AppGames/Bellatrox/WarMap.h"
#include "tests/src/AppGames/Bellatrox/WarTestSupport.h"
#include "tests/src/AppGames/MapFixture.h"

namespace war_test {

constexpr const char* WAR_SCENE = "tests/src/AppGames/Bellatrox/fixtures/WarMapTest";

class WarMapQueriesTest : public map_test::MapTest {
protected:
    WarMap* start_war(bool engines = true) {
        start(false, WAR_SCENE);
        gv->APPLICATION_TITLE_KEYNAME = "BellatroxVetera";
        gv->realtimeMode = false;
        gv->GAME_PAUSE = false;
        war = dynamic_cast<WarMap*>(map);
        EXPECT_NE(war, nullptr);
        if (engines && war) war->setupPathEngines();
        return war;
    }
    MapCell* at(int r, int c) { return war->getLoc(r, c); }
    MapCell* place(const char* name, const char* type, int r, int c, int64_t category = -1) {
        MapCell* cell = nullptr;
        war_test::printed([&] { cell = war->buildMapSingleCell(name, type, category, r, c, mx::Variant()); });
        EXPECT_NE(cell, nullptr) << name;
        return cell;
    }
    mx::Node* player(const char* name) {
        mx::Node* p = gv->playersNodeContainer.get()->get_node(name);
        if (!p) war_test::printed([&] { p = war->buildMapSinglePlayer(name); });
        return p;
    }
    WarMap* war = nullptr;
};

}  // namespace war_test
