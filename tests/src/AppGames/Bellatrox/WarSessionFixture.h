// The war session's, units' texts and overlays' tests' fixture: the session scene (the war
// session over a small war map with three sides, the report window, the progress bar, the
// turn label and the debug panel) started in turns, and placing a unit of a side.
#pragma once

#include "src/AppGames/Bellatrox/Unit.h"
#include "tests/src/AppGames/Bellatrox/WarMapFixture.h"

namespace war_test {

class WarSessionSceneTest : public WarMapQueriesTest {
protected:
    void start_session_scene() {
        start(false, "tests/src/AppGames/Bellatrox/fixtures/WarSessionTest");
        gv->APPLICATION_TITLE_KEYNAME = "BellatroxVetera";
        gv->realtimeMode = false;
        gv->GAME_PAUSE = false;
        war = dynamic_cast<WarMap*>(map);
        ASSERT_NE(war, nullptr);
    }
    Unit* place_unit(const char* name, const char* type, const char* owner, int row, int col) {
        Unit* u = nullptr;
        printed([&] {
            u = dynamic_cast<Unit*>(war->buildMapSingleUnit(name, type, gv->playersNodeContainer.get()->get_node(owner),
                                                            row, col, mx::Variant("E")));
        });
        EXPECT_NE(u, nullptr) << name;
        return u;
    }
};

}  // namespace war_test
