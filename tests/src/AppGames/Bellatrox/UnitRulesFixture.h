// The fixture of the unit rule tests (sight, combat, alarm and supply, look-around): the war
// test scene with its path engines, two enemy sides ROMAN and CELTIC and a neutral GALLIC
// side, and units placed by name, kind and side, started for the battle (10 life points,
// attack 3, defence 1).
#pragma once

#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "tests/src/AppGames/Bellatrox/WarMapFixture.h"

namespace war_test {

class UnitRulesTest : public WarMapQueriesTest {
protected:
    void start_battle() {
        start_war();
        roman = dynamic_cast<Player*>(player("ROMAN"));
        celtic = dynamic_cast<Player*>(player("CELTIC"));
        gallic = new Player();  // a third side the type table does not know
        gallic->set_name("GALLIC");
        gv->playersNodeContainer.get()->add_child(gallic);
        ASSERT_TRUE(roman && celtic && gallic);
        for (Player* p : {roman, celtic, gallic}) {
            p->playersEnemy.clear();
            p->playersAllied.clear();
        }
        roman->setEnemy(celtic);
        celtic->setEnemy(roman);
    }
    Unit* unit(const char* name, int r, int c, Player* side, const char* kind = "Soldier_ROMAN") {
        mx::Node* made = nullptr;
        printed([&] { made = war->buildMapSingleUnit(name, kind, side, r, c, mx::Variant()); });
        auto* u = dynamic_cast<Unit*>(made);
        EXPECT_NE(u, nullptr) << name;
        if (!u) return nullptr;
        printed([&] { u->initGameScenario(mx::Variant()); });
        u->lifePointsDefault = 10;
        u->lifePoints = 10;
        points(u, 3, 1);
        return u;
    }
    // Points as the rules read them: attack, defence, experience.
    static void points(Unit* u, int64_t attack, int64_t defence, int64_t experience = 0) {
        u->attackPoints = attack;
        u->defendPoints = defence;
        u->experience = experience;
    }
    // A unit standing on a cell holds it in turn mode (as the cell change does).
    void occupy(Unit* u) { war->updateMapObstacleDynamicCell(u->getLoc(), false, u); }
    static mx::Node* node(const mx::Variant& v) { return dynamic_cast<mx::Node*>(v.to_object()); }

    Player *roman = nullptr, *celtic = nullptr, *gallic = nullptr;
};

}  // namespace war_test
