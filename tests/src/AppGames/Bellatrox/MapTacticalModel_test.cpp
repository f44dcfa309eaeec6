// The tactical model: the allied and enemy armies of two sides and of an allied third side,
// one army per side without enemies, the wings from the k-means seeds, static units left out,
// the north army's exchanged labels and flipped icons, a model built twice, and the panels.
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/Control.h"
#include "src/AppGames/Bellatrox/MapTacticalModel.h"
#include "src/AppGames/Bellatrox/MapTacticalModel_Army.h"
#include "src/AppGames/Bellatrox/MapTacticalModel_ArmyPartition.h"
#include "tests/src/AppGames/Bellatrox/WarTacticsFixture.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

using war_test::printed;

// Fixture for building the model on a small war map. The sides are created anew in each test,
// either through two_sides or by hand, and must exist before init. The model and its armies are
// looked up again on every call, so no pointer is kept in the fixture across a rebuild.
class MapTacticalModelTest : public war_test::WarTacticsTest {
protected:
    MapTacticalModel* model() const { return dynamic_cast<MapTacticalModel*>(war->mapTacticalModelNode.get()); }
    // Armies are found by node name. Null is a meaningful answer here: one test uses it to show
    // that no "ALLIED" army was made.
    MapTacticalModel_Army* army(const char* name) const {
        return dynamic_cast<MapTacticalModel_Army*>(model()->get_node(name));
    }
    void init(WarPlayer* ref) {
        printed([&] { model()->init(ref); });
    }
    // Each wing's unit names, left, centre, right.
    static std::vector<std::set<String>> wings(WarPlayer* p) {
        // Three slots are laid out in advance, so an empty wing appears as an empty set and not as
        // a shorter list. Sets ignore the order of units, but they also hide a unit listed twice
        // in one wing; tests that care about that compare sizes as well.
        std::vector<std::set<String>> out(3);
        for (int i = 0; i < 3; ++i)
            for (const Variant& v : p->wing(i)->units) out[i].insert(dynamic_cast<Node*>(v.to_object())->get_name());
        return out;
    }
    // The child "Label" holds the wing's name, while "Label_NumUnits" holds strength and unit
    // count as "strength:count".
    static String label(MapTacticalModel_Army* a, const char* panel, const char* child = "Label") {
        return a->get_node(panel)->get_node(child)->get("text").to_string();
    }
    void two_sides(bool roman_human) {
        roman = side("ROMAN", !roman_human);
        celtic = side("CELTIC");
        // Enmity is set in both directions, so neither side depends on the other's entry.
        roman->setEnemy(celtic);
        celtic->setEnemy(roman);
    }
    WarPlayer *roman = nullptr, *celtic = nullptr;
};

TEST_F(MapTacticalModelTest, TwoSidesMakeAnAlliedAndAnEnemyArmy) {
    start_battle();
    two_sides(true);
    for (int c : {1, 2, 7, 12}) unit(("R" + std::to_string(c)).c_str(), roman, 9, c);
    Unit* fort = unit("Castellum", roman, 10, 7);
    // Zero default move points make the unit static. This has to be set before init, which sorts
    // the units: four of the five Roman units then count.
    fort->moveDistancePointsDefault = 0;
    for (int c : {3, 8, 13}) unit(("C" + std::to_string(c)).c_str(), celtic, 2, c);
    // The side passed to init becomes the "ALLIED" army and its opponent "ENEMY", whichever of
    // them is human.
    init(roman);
    MapTacticalModel_Army *allied = army("ALLIED"), *enemy = army("ENEMY");
    ASSERT_TRUE(allied && enemy);
    EXPECT_TRUE(model()->AlliedEnemyDualPartition);
    EXPECT_EQ(allied->ownerPlayer.get(), roman);
    EXPECT_EQ(enemy->ownerPlayer.get(), celtic);
    EXPECT_EQ(allied->units.size(), 4);  // the static unit is in no army
    EXPECT_EQ(enemy->units.size(), 3);
    EXPECT_TRUE(roman->activatePlayerTactic && celtic->activatePlayerTactic);
    EXPECT_EQ(wings(roman), (std::vector<std::set<String>>{{"R1", "R2"}, {"R7"}, {"R12"}}));
    EXPECT_EQ(wings(celtic), (std::vector<std::set<String>>{{"C3"}, {"C8"}, {"C13"}}));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(roman->wing(i)->containsUnit(fort));
    // The enemy stands further north: its wing labels are exchanged.
    EXPECT_TRUE(enemy->swap_armyPartition_labels);
    EXPECT_FALSE(allied->swap_armyPartition_labels);
    // Only the shown text is exchanged. The node is still called "LeftWing", so lookups by name
    // keep working.
    EXPECT_EQ(label(enemy, "LeftWing"), "RightWing");
    EXPECT_EQ(label(enemy, "RightWing"), "LeftWing");
    EXPECT_EQ(label(allied, "LeftWing"), "LeftWing");
    // A chosen tactic shows its icons; the north army's point south.
    celtic->tacticToUse = WarPlayer::TACTIC_FLANK_ATTACK_LEFT;
    // Setting the tactic does not touch the panels by itself; update carries it over to the icons.
    model()->update();
    for (auto [panel, icon] : {std::pair{"LeftWing", "_L"}, {"Center", "_C"}, {"RightWing", "_R"}}) {
        auto* e = dynamic_cast<MapTacticalModel_ArmyPartition*>(enemy->get_node(panel));
        auto tex = e->icon()->get("texture").to_shared_object();
        ASSERT_TRUE(tex) << panel;
        // The icon's suffix follows the panel's node name, not its exchanged label: the enemy's
        // "LeftWing" reads "RightWing" but still shows the "_L" picture.
        EXPECT_NE(mx::str(tex->get("resource_path")).find(String("Button_Tactic_LeftAttack") + icon), String::npos);
        EXPECT_LT(e->icon()->get_scale().y, 0) << panel;
        auto* a = dynamic_cast<MapTacticalModel_ArmyPartition*>(allied->get_node(panel));
        EXPECT_GT(a->icon()->get_scale().y, 0) << panel;
    }
    // If each update negated the scale, this second one would turn the icon upright again; the
    // sign has to stay negative.
    model()->update();  // flipped once only
    EXPECT_LT(dynamic_cast<MapTacticalModel_ArmyPartition*>(enemy->get_node("Center"))->icon()->get_scale().y, 0);
    EXPECT_EQ(label(allied, "Center", "Label_NumUnits"), "50:1");
    // Built again: the labels exchanged once, the icons flipped once.
    init(roman);
    model()->update();
    EXPECT_EQ(label(enemy, "LeftWing"), "RightWing");
    EXPECT_LT(dynamic_cast<MapTacticalModel_ArmyPartition*>(enemy->get_node("Center"))->icon()->get_scale().y, 0);
}

TEST_F(MapTacticalModelTest, AnAllyJoinsTheHumanSidesArmy) {
    start_battle();
    two_sides(true);
    WarPlayer* etruscan = side("ETRUSCAN");
    roman->setAllied(etruscan);
    unit("Legio", roman, 9, 2);
    unit("Hoplitae", etruscan, 9, 7);
    unit("Phalanx", etruscan, 9, 8);
    unit("Galli", celtic, 2, 7);
    init(roman);
    MapTacticalModel_Army* allied = army("ALLIED");
    EXPECT_EQ(allied->ownerPlayer.get(), roman);
    EXPECT_EQ(allied->units.size(), 3);
    EXPECT_FALSE(etruscan->activatePlayerTactic);
    // Sizes are added up instead of names, so a unit placed in two wings would give 4 and fail.
    int64_t held = 0;
    for (int i = 0; i < 3; ++i) held += roman->wing(i)->size();
    EXPECT_EQ(held, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(etruscan->wing(i)->size(), 0);
}

// No enmity is declared beforehand, so the split into allied and enemy does not apply and the
// armies are named after their sides. Building the model is what makes the two sides enemies.
TEST_F(MapTacticalModelTest, WithoutEnemiesEachSideIsAnArmyAndTheSidesBecomeEnemies) {
    start_battle();
    roman = side("ROMAN", false);
    celtic = side("CELTIC");
    unit("Legio", roman, 9, 2);
    unit("Galli", celtic, 9, 12);
    init(roman);
    EXPECT_FALSE(model()->AlliedEnemyDualPartition);
    ASSERT_TRUE(army("ROMAN") && army("CELTIC"));
    EXPECT_EQ(army("ALLIED"), nullptr);
    EXPECT_EQ(army("ROMAN")->ownerPlayer.get(), roman);
    EXPECT_EQ(army("CELTIC")->ownerPlayer.get(), celtic);
    EXPECT_TRUE(roman->isEnemyOf(celtic) && celtic->isEnemyOf(roman));
    EXPECT_TRUE(roman->activatePlayerTactic && celtic->activatePlayerTactic);
    EXPECT_EQ(roman->wing(0)->size() + roman->wing(1)->size() + roman->wing(2)->size(), 1);
    EXPECT_EQ(army("ROMAN")->toString().find("ROMAN(LeftWing("), 0u) << army("ROMAN")->toString();
    // Built again: the same two armies and no other shown.
    init(roman);
    // The list is filtered by visibility and compared in order, so an extra visible army or a
    // changed order fails.
    std::vector<String> shown;
    for (MapTacticalModel_Army* a : model()->armies())
        if (a->is_visible()) shown.push_back(a->get_name());
    EXPECT_EQ(shown, (std::vector<String>{"ROMAN", "CELTIC"}));
    EXPECT_EQ(roman->wing(0)->size() + roman->wing(1)->size() + roman->wing(2)->size(), 1);
}

TEST_F(MapTacticalModelTest, WingsFromTheSeedsAndAModelBuiltTwice) {
    start_battle();
    two_sides(false);
    unit("Galli", celtic, 1, 1);
    // One row, columns 0, 1, 2, 6, 7, 8, 12: seeds at columns 3, 6 and 9.
    std::vector<Unit*> row;
    for (int c : {0, 1, 2, 6, 7, 8, 12}) row.push_back(unit(("c" + std::to_string(c)).c_str(), roman, 5, c));
    init(celtic);
    // Column 8 shows that the grouping is repeated. It is first nearest to seed 9 and joins column
    // 12; the means then become 1, 6.5 and 10, and 8 lies 1.5 from the centre but 2 from the
    // right, so it moves to the centre wing.
    EXPECT_EQ(wings(roman), (std::vector<std::set<String>>{{"c0", "c1", "c2"}, {"c6", "c7", "c8"}, {"c12"}}));
    // One column, rows 0, 1 and 10: the three seeds coincide and the right wing stays empty.
    for (Unit* u : row) u->moveDistancePointsDefault = 0;
    for (int r : {0, 1, 10}) unit(("r" + std::to_string(r)).c_str(), roman, r, 15);
    init(celtic);
    EXPECT_EQ(wings(roman), (std::vector<std::set<String>>{{"r0", "r1"}, {"r10"}, {}}));
    // Built again: every unit in one wing only, and the right panel hidden.
    init(celtic);
    EXPECT_EQ(wings(roman), (std::vector<std::set<String>>{{"r0", "r1"}, {"r10"}, {}}));
    EXPECT_EQ(army("ENEMY")->units.size(), 3);
    model()->update();
    auto* right = dynamic_cast<mx::Control*>(army("ENEMY")->get_node("RightWing"));
    EXPECT_FALSE(right->is_visible());
    EXPECT_TRUE(dynamic_cast<mx::Control*>(army("ENEMY")->get_node("Center"))->is_visible());
}

TEST_F(MapTacticalModelTest, TheWarMapBuildsItFromTheCurrentSideAndRefreshesIt) {
    start_battle();
    two_sides(false);
    unit("Legio", roman, 9, 2);
    unit("Galli", celtic, 2, 12, 5, 5);
    EXPECT_FALSE(model()->is_visible());
    // The map takes its reference side from the session's current player, so this must be set
    // before the model is built.
    ws()->currentPlayer = celtic;
    printed([&] { war->initMapTacticalModel(); });
    EXPECT_TRUE(model()->is_visible());
    EXPECT_EQ(army("ALLIED")->ownerPlayer.get(), celtic);
    EXPECT_EQ(army("ENEMY")->ownerPlayer.get(), roman);
    // Refreshed at once: the panels carry their wings' strength and count.
    const auto panel_text = [&](const char* a) {
        // The three panels are joined into one text because the test does not fix which wing a
        // lone unit falls into.
        String out;
        for (const char* p : {"LeftWing", "Center", "RightWing"}) out += label(army(a), p, "Label_NumUnits") + " ";
        return out;
    };
    EXPECT_NE(panel_text("ALLIED").find("100:1"), String::npos) << panel_text("ALLIED");
    EXPECT_NE(panel_text("ENEMY").find("50:1"), String::npos) << panel_text("ENEMY");
}

// With both armies on row 5 neither is further north. The tie goes to the allied army, so exactly
// one of the two has its labels exchanged.
TEST_F(MapTacticalModelTest, SameRowMarksTheAlliedArmy) {
    start_battle();
    two_sides(true);
    unit("Legio", roman, 5, 2);
    unit("Galli", celtic, 5, 12);
    init(roman);
    EXPECT_TRUE(army("ALLIED")->swap_armyPartition_labels);
    EXPECT_FALSE(army("ENEMY")->swap_armyPartition_labels);
    EXPECT_EQ(label(army("ALLIED"), "LeftWing"), "RightWing");
}

TEST_F(MapTacticalModelTest, PanelFollowsItsWingAndHidesWhenTheWingIsGone) {
    start_battle();
    two_sides(true);
    Unit* anchor = unit("Galli", celtic, 1, 1);
    unit("Legio", roman, 9, 9);
    init(roman);
    auto* panel = dynamic_cast<MapTacticalModel_ArmyPartition*>(army("ENEMY")->get_node("Center"));
    ASSERT_NE(panel, nullptr);
    // A wing spanning rows 2 to 6 and columns 10 to 13: a panel 4 cells wide and 5 high.
    auto wing = celtic->wingRef(1);
    // The wing is filled by hand to fix its extent. The anchor unit leaves it here and is kept for
    // the last step.
    wing->units.clear();
    for (auto [r, c] : {std::pair{2, 10}, {6, 13}, {4, 11}}) wing->units.push_back(Variant(unit("W", celtic, r, c)));
    // The wing is updated before the panel, which reads its figures from it.
    wing->update();
    panel->unitGroup = wing;
    panel->update();
    EXPECT_EQ(panel->get_size(), Vector2(256, 320));
    // The panel is centred on the middle of the cell at column 11, row 4: x is 736 - 128 = 608 and
    // y is 288 - 160 = 128. It therefore reaches from 608 to 864, half a cell left of columns 10
    // to 13, which cover 640 to 896.
    EXPECT_EQ(panel->get_position(), Vector2(11 * 64 + 32 - 128, 4 * 64 + 32 - 160));
    EXPECT_EQ(panel->get_node("Label_NumUnits")->get("text").to_string(), "150:3");
    EXPECT_TRUE(panel->is_visible());
    // Its units all reported dead: the panel hides and stays hidden.
    for (const Variant& v : wing->units.duplicate()) celtic->spriteIsDead(dynamic_cast<Node*>(v.to_object()));
    wing->update();
    panel->update();
    EXPECT_FALSE(panel->is_visible());
    // A living unit makes the wing non-empty again, which tells a panel that stays hidden from one
    // that merely follows the count.
    wing->units.push_back(Variant(anchor));
    wing->update();
    panel->update();
    EXPECT_FALSE(panel->is_visible());
}

}  // namespace
