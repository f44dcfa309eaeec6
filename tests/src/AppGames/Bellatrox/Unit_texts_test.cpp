// The war unit's texts: the manifest of a template and of a placed unit with its bonuses,
// attacks left, range marks and steps; the one-line description; the debug panel's Z and X;
// the trace of the last 40 lines; the speech line of a fight; the picture.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "engine/ui/Label.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/NodeVisibility.h"
#include "tests/src/AppGames/Bellatrox/WarDoubles.h"
#include "tests/src/AppGames/Bellatrox/WarSessionFixture.h"

using mx::Node;
using mx::String;
using mx::Variant;
using war_test::printed;

namespace {

constexpr const char* INFANTRY = "scenes/AppGames/Bellatrox/BellatroxVetera/Scene_BL_Unit_Infantry_Roman";

// The fixture places one unit with fixed points, 10 life, 4 attack and 2 defence, so the tests can
// compare whole lines. The session scene has to be started before the unit can be placed on its
// map.
class UnitTextsTest : public war_test::WarSessionSceneTest {
protected:
    void SetUp() override {
        WarSessionSceneTest::SetUp();
        start_session_scene();
        u = place_unit("Legio", "Soldier_ROMAN", "ROMAN", 2, 3);
        ASSERT_NE(u, nullptr);
        u->lifePoints = u->lifePointsDefault = 10;
        u->attackPoints = 4;
        u->defendPoints = 2;
    }
    void TearDown() override {
        // The input object is a singleton and outlives the test, so a key still held down would
        // reach the next one.
        mx::Input::get_singleton()->release_all();
        WarSessionSceneTest::TearDown();
    }
    // Empty lines are kept: "a\n\nb\n" gives "a", "" and "b". Text after the last line break is
    // not returned, but it fails the check below because from then stops short of the size.
    static std::vector<String> lines(const String& s) {
        std::vector<String> out;
        size_t from = 0;
        for (size_t at = s.find('\n'); at != String::npos; from = at + 1, at = s.find('\n', from))
            out.push_back(s.substr(from, at - from));
        EXPECT_EQ(from, s.size()) << "every line ends with a line break";
        return out;
    }
    static void key(int code, bool down) {
        mx::Input::get_singleton()->parse_input_event(mx::InputEventKey::make(code, down));
    }
    Unit* u = nullptr;
};

TEST_F(UnitTextsTest, ATemplateOffTheMapGivesSixLinesAlsoThroughTheLabelRule) {
    Variant tmpl = gv->getClassTemplateFromShareMem(INFANTRY);
    auto* t = dynamic_cast<Unit*>(tmpl.to_object());
    ASSERT_NE(t, nullptr);
    // The expected text is built from the template's own values, so this part holds whatever
    // points the scene gives it.
    const String want = t->get_name() + "\nlifePoints=" + std::to_string(t->lifePoints) + "\nattackPoints=" +
                        std::to_string(t->attackPoints) + "\nattackRange=" + std::to_string(t->getAttackRange()) +
                        "\ndefendPoints=" +
                        std::to_string(t->defendPoints) + "\nmovePoints=1\n";
    EXPECT_EQ(t->toStringManifest(), want);
    EXPECT_EQ(mx::str(gv->format_label_string(String("OBJ_SCENE.toStringManifest() OBJ_PATH=") + INFANTRY)), want);
    // The same label rule hands back an object for getTexture, not a text, so its result must not
    // be forced into a string.
    EXPECT_TRUE(gv->format_label_string(String("OBJ_SCENE.getTexture() OBJ_PATH=") + INFANTRY).to_object());
    // The exact six lines of the Part's template example.
    t->lifePoints = 10;
    // These writes change the template itself, so the comparisons with want have to come before
    // them.
    t->attackPoints = 4;
    t->defendPoints = 2;
    t->attackRangeQ = 0;
    t->get_state();
    EXPECT_EQ(lines(t->toStringManifest()),
              (std::vector<String>{t->get_name(), "lifePoints=10", "attackPoints=4", "attackRange=0", "defendPoints=2",
                                   "movePoints=1"}));
}

TEST_F(UnitTextsTest, APlacedUnitShowsItsBonusesAttacksRangeMarksAndSteps) {
    MapCell* cell = u->getLoc();
    ASSERT_NE(cell, nullptr);
    std::vector<String> l = lines(u->toStringManifest());
    // The size is asserted because the lines are then read by index. The placed unit has three
    // lines more than the template: direction, an empty line and the steps at the end.
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[0], "Legio");
    EXPECT_EQ(l[1], "Dir=E at " + cell->toStringMinimal());
    EXPECT_EQ(l[2], "");
    EXPECT_EQ(l[3], "lifePoints=10 / 10");
    EXPECT_EQ(l[7], "movePoints=1 / 1");
    EXPECT_EQ(l[8], "") << "a unit that has not moved ends with an empty line";

    // Experience counts for attack and defence alike, while the cell has a separate bonus for
    // each.
    u->experience = 2;
    cell->attackAddedPoints = 1;
    cell->defendAddedPoints = 2;
    l = lines(u->toStringManifest());
    EXPECT_EQ(l[4], "attackPoints=4+2(exp)+1(cell)");
    EXPECT_EQ(l[6], "defendPoints=2+2(exp)+2(cell)");

    u->isFiringSprite = true;
    // The number of attacks is shown from the attempts left: 3 gives (x3), and with 1 the mark
    // disappears.
    u->attackAttempts = 3;
    u->attackRangeQ = 8;
    u->attackRangeSkipLineOfFire = true;
    cell->attackRangeQAddedPoints = 1;
    cell->attackRange_AddedPoints = 1;
    l = lines(u->toStringManifest());
    EXPECT_EQ(l[4], "attackPoints=4+2(exp)+1(cell)(x3)");
    // The range is not the raw attackRangeQ. With 8 on the unit and the cell's additions of 1 the
    // text shows 2+1(cell), and the [^] stands for skipping the line of fire.
    EXPECT_EQ(l[5], "attackRange=2+1(cell)[^]");
    u->attackAttempts = 1;
    EXPECT_EQ(lines(u->toStringManifest())[4], "attackPoints=4+2(exp)+1(cell)") << "after its second attack";

    cell->moveVelocityAddedPoints = -1;
    u->moveDistancePointsDefault = 3;
    // The values are chosen to add up: 3 by default, less 2 steps, less 1 for the cell, leaves 0.
    u->moveDistancePoints = 0;
    u->moveTurnSteps = 2;
    l = lines(u->toStringManifest());
    EXPECT_EQ(l[7], "movePoints=0 / 3");
    EXPECT_EQ(l[8], "-2(steps)-1(cell)");
}

TEST_F(UnitTextsTest, TheDescriptionTheDumpAndTheTraceOfFortyLines) {
    MapCell* cell = u->getLoc();
    EXPECT_EQ(u->toString(), "Legio(" + cell->toString() + "): category=" + u->getCategoryDesc());
    // The name of the cell is not fixed by this test, so the literal text is compared only when
    // the cell has this name.
    if (cell->get_name() == "Unknown") {
        EXPECT_EQ(u->toString(), "Legio(Unknown(2,3)): category=" + u->getCategoryDesc());
    }
    const String dump = u->toStringDebug();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // dump begins with the description.
    EXPECT_EQ(dump.rfind(u->toString(), 0), 0u);
    const String range = "\nREALTIME VARS:\n***************\nattackRange=" + std::to_string(u->getAttackRange()) + "\n";
    EXPECT_NE(dump.find(range), String::npos) << dump;
    for (const char* part : {"\nfkTargetLoc=NULL\n",
                             "\n fkTargetListLoc.size()=0\n", "\nfkUnitToAttack=NULL\n", "\nisSuffering=False\n",
                             "\nisNearEnemyUnit=False\n", "\npathToSupplyLoc.size()=0\n"})
        EXPECT_NE(dump.find(part), String::npos) << part;
    gv->DEBUG = false;
    for (int i = 1; i <= 41; ++i) u->printDebug("line " + std::to_string(i));
    ASSERT_EQ(u->debugTrace.size(), 40);
    EXPECT_EQ(mx::str(u->debugTrace[0]), "line 2");
    EXPECT_EQ(mx::str(u->debugTrace[39]), "line 41");
}

// The panel depends on keys held down at the moment the unit is asked. With both down Z wins, and
// once Z is released the X still held hides the panel. The modal flag follows the panel each time.
TEST_F(UnitTextsTest, ZShowsTheDebugPanelWithTheSelectedUnitAndXHidesIt) {
    Node* panel = u->node_debugText.get();
    ASSERT_NE(panel, nullptr);
    Node* box = panel->get_node("VBoxContainer/RichTextLabel");
    war->userSelectedUnit = u;
    u->debugTrace.clear();
    u->debugTrace.push_back(String("Legio hit Arverni"));
    key(mx::KEY_Z, true);
    key(mx::KEY_X, true);
    u->_handle_ui_controller();
    EXPECT_TRUE(is_node_visible(panel)) << "Z comes first";
    EXPECT_TRUE(gv->uxModalMode);
    EXPECT_EQ(mx::str(box->get("text")), u->toStringDebug() + "\nLegio hit Arverni");
    key(mx::KEY_Z, false);
    u->_handle_ui_controller();
    EXPECT_FALSE(is_node_visible(panel));
    EXPECT_FALSE(gv->uxModalMode);
    key(mx::KEY_X, false);
    // The per-frame tasks ask the selected unit only.
    key(mx::KEY_Z, true);
    // Z is still down, but with no unit selected nobody is asked, and the panel stays hidden.
    war->userSelectedUnit.reset();
    printed([&] { tree()->step_frames(1); });
    EXPECT_FALSE(is_node_visible(panel));
    war->userSelectedUnit = u;
    printed([&] { tree()->step_frames(1); });
    EXPECT_TRUE(is_node_visible(panel));
}

TEST_F(UnitTextsTest, FightSpeaksOnlyWithAnOwnerAndThePictureIsTheSheets) {
    auto* balloon = new mx::Label();
    balloon->set_name("LabelSpeak");
    u->add_child(balloon);
    u->node_labelSpeak = balloon;
    u->enableSpeakBaloon = true;
    // Without a target the name is simply missing, which leaves the two spaces after "fight" in
    // the expected text.
    u->fight(nullptr);
    EXPECT_EQ(mx::str(balloon->get("text")), "Legio fight  owned by ROMAN Fire!");
    EXPECT_TRUE(balloon->is_visible());
    // Without an owner there is nothing to say.
    balloon->set_text("");
    // The text was emptied just before, so finding it still empty proves that fight wrote nothing.
    u->setPlayerOwner(nullptr);
    u->fight(nullptr);
    EXPECT_EQ(mx::str(balloon->get("text")), "");
    EXPECT_TRUE(u->getTexture().to_object());
    EXPECT_EQ(u->getTexture().to_object(), u->get_node("AnimatedSpriteSheet")->get("texture").to_object());
}

}  // namespace
