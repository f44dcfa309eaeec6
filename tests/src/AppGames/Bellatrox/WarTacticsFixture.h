// The war tactics tests' fixture: a 12 x 16 war map with its tactical model, a session double
// with what the war sides read of the war session (the tactic switch, the town population
// loss, the current side), and helpers to make war sides and units of a given strength.
#pragma once

#include <vector>

#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/Bellatrox/WarPlayer.h"
#include "src/AppGames/MapCell.h"
#include "tests/src/AppGames/Bellatrox/WarTestSupport.h"
#include "tests/src/AppGames/MapFixture.h"

// Until the war session exists: the switches and fields the war sides take from it.
class WarTacticsSessionDouble : public GameSessionDouble {
    MX_CLASS(WarTacticsSessionDouble, GameSessionDouble)
public:
    bool playerTacticFeature = true;
    bool lostCondition_AllUnitDead = true;
    mx::WeakRef<mx::Node> currentPlayer;
    int64_t turnNumber = 1, clockCycleForEachTurn = 0, clockCycleForEachTurnDefault = 60;
    std::vector<mx::String> townsHit;
    void populationDecreaseForWar(mx::Node* cell) {
        if (auto* c = dynamic_cast<MapCell*>(cell)) {
            c->setPopulation(c->getPopulation() - 50);
            townsHit.push_back(c->get_name());
        }
    }
};

namespace war_test {

constexpr const char* TACTICS_SCENE = "tests/src/AppGames/Bellatrox/fixtures/WarTacticsTest";

class WarTacticsTest : public map_test::MapTest {
protected:
    WarMap* start_battle() {
        start(false, TACTICS_SCENE);
        gv->APPLICATION_TITLE_KEYNAME = "BellatroxVetera";
        gv->realtimeMode = false;
        gv->GAME_PAUSE = false;
        war = dynamic_cast<WarMap*>(map);
        EXPECT_NE(war, nullptr);
        if (war) war->setupPathEngines();
        return war;
    }
    WarTacticsSessionDouble* ws() const { return dynamic_cast<WarTacticsSessionDouble*>(gv->gameSession.get()); }
    MapCell* at(int r, int c) { return war->getLoc(r, c); }
    MapCell* place(const char* name, const char* type, int r, int c) {
        MapCell* cell = nullptr;
        printed([&] { cell = war->buildMapSingleCell(name, type, -1, r, c, mx::Variant()); });
        EXPECT_NE(cell, nullptr) << name;
        return cell;
    }
    // A war side of the battle ("ROMAN", "CELTIC", "ETRUSCAN"), listed in the session.
    WarPlayer* side(const char* name, bool cpu = true) {
        mx::Node* p = gv->playersNodeContainer.get()->get_node(name);
        if (!p) printed([&] { p = war->buildMapSinglePlayer(name); });
        auto* w = dynamic_cast<WarPlayer*>(p);
        EXPECT_NE(w, nullptr) << name;
        if (!w) return nullptr;
        w->cpu = cpu;
        if (!ws()->players.has(mx::Variant(w))) ws()->players.push_back(mx::Variant(w));
        return w;
    }
    // A unit of strength (attack + defence) x life on a plain cell (a Roman unit's scene, any side).
    Unit* unit(const char* name, WarPlayer* owner, int r, int c, int64_t attack = 3, int64_t defend = 2,
               int64_t life = 10, const char* kind = "Soldier") {
        mx::Node* made = nullptr;
        const mx::String type = mx::String(kind) + "_ROMAN";
        printed([&] { made = war->buildMapSingleUnit(name, type, owner, r, c, mx::Variant()); });
        auto* u = dynamic_cast<Unit*>(made);
        EXPECT_NE(u, nullptr) << name;
        if (!u) return nullptr;
        u->attackPoints = attack;
        u->defendPoints = defend;
        u->lifePoints = life;
        u->experience = 0;
        u->isFiringSprite = false;
        return u;
    }
    static mx::Node* target(Unit* u) { return dynamic_cast<mx::Node*>(u->fkTargetLoc.to_object()); }
    static mx::Node* followed(Unit* u) { return dynamic_cast<mx::Node*>(u->fkUnitToFollow.to_object()); }
    WarMap* war = nullptr;
};

}  // namespace war_test
