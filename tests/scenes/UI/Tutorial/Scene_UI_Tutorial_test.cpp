// The tutorial overlay: the matching rule of task conditions, and a task file stepped
// through by input actions until the tutorial mode ends.
#include "scenes/UI/Tutorial/Scene_UI_Tutorial.h"

#include <gtest/gtest.h>

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "tests/support/NetQueueTree.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

namespace {

// A condition reads TYPE:TARGET:REFERENCE, and the reference may hold a colon of its own, as in
// Counter_Toolbar:Gold. With a comma list one name is enough. The table pins both sides of the
// rule: "3,4" meets "13,4", of which it is the tail, while "Sold" does not meet "Soldier" and an
// empty reference does not meet a cell.
TEST(TutorialMatching, ConditionsMeetActionsExactlyOrByTheirList) {
    struct Case {
        const char *condition, *type, *target, *ref;
        bool meets;
    } cases[] = {
        {"TOUCH:SPRITE:A,B", "TOUCH", "SPRITE", "A", true},
        {"TOUCH:SPRITE:A,B", "TOUCH", "SPRITE", "B", true},
        {"TOUCH:SPRITE:A,B", "TOUCH2", "SPRITE", "A", false},  // type and target exactly
        {"TOUCH:MAPCELL:13,4", "TOUCH", "MAPCELL", "3,4", true},  // the loose rule
        {"TOUCH:MAPCELL:13,4", "TOUCH", "MAPCELL", "", false},
        {"TOUCH:SPRITE:Soldier", "TOUCH", "SPRITE", "Soldier", true},
        {"TOUCH:SPRITE:Soldier", "TOUCH", "SPRITE", "Sold", false},
        {"TOUCH:UI:Counter_Toolbar:Gold", "TOUCH", "UI", "Counter_Toolbar:Gold", true},
        {"TOUCH:UI:Counter_Toolbar:Gold", "TOUCH", "UI", "Counter_Toolbar:Wood", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scene_UI_Tutorial::meets(c.condition, c.type, c.target, c.ref), c.meets) << c.condition << " " << c.ref;
    // The vector holds x = 4 as the column and y = 3 as the row, so the text turns the two round
    // to "3,4", the form the cell references above use.
    EXPECT_EQ(Scene_UI_Tutorial::referenceOf(Variant(mx::Vector2(4, 3))), "3,4");  // a cell: row, column
}

TEST(TutorialOverlay, StepsThroughItsTasksWhileTheModeIsOn) {
    mx::test::NetQueueTree t;
    t.add_network_queue();
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/UI/Tutorial/Scene_UI_Tutorial");
    ASSERT_TRUE(packed);
    auto* tut = dynamic_cast<Scene_UI_Tutorial*>(packed->instance());
    ASSERT_TRUE(tut);
    t.tree.get_root()->add_child(tut);
    Dictionary tasks;
    // Each entry pairs the text shown to the player with the condition that completes the task.
    tasks["first"] = Array{"Touch the soldier", "TOUCH:SPRITE:Soldier"};
    tasks["second"] = Array{"Open the menu", "TOUCH:UI:Menu_Button,Menu2"};
    tut->setDataTable(tasks);
    EXPECT_EQ(mx::str(tut->get_node("HSeparator/LabelCurrentTask")->get("text")), "Touch the soldier");

    tut->_on_Position2D__on_Input_Action("TOUCH", "SPRITE", "Soldier");  // mode off: ignored
    EXPECT_EQ(tut->currentTask, 0);
    t.gv->tutorialMode = true;
    tut->_on_Position2D__on_Input_Action("TOUCH", "SPRITE", "Archer");
    EXPECT_EQ(tut->currentTask, 0);
    tut->_on_Position2D__on_Input_Action("TOUCH", "SPRITE", "Soldier");
    EXPECT_EQ(tut->currentTask, 1);
    EXPECT_EQ(mx::str(tut->get_node("HSeparator/LabelCurrentTask")->get("text")), "Open the menu");
    EXPECT_TRUE(tut->is_visible());
    // The second task is met through the other handler, which moves the same currentTask on, and
    // by Menu2, the second name in its list. As it is the last task, the global mode and enabled
    // are both cleared and the overlay hides.
    tut->_on_ToolbarDesktop__on_Input_Action("TOUCH", "UI", "Menu2");
    EXPECT_FALSE(t.gv->tutorialMode);
    EXPECT_FALSE(tut->enabled);
    EXPECT_FALSE(tut->is_visible());

    // A file that does not read leaves no task: nothing matches.
    tut->setDataTable(Variant());
    // Finishing the tasks cleared both flags, so they are raised again; with the mode off the
    // action would be ignored and the check below would prove nothing.
    t.gv->tutorialMode = tut->enabled = true;
    tut->_on_Position2D__on_Input_Action("TOUCH", "SPRITE", "Soldier");
    EXPECT_TRUE(t.gv->tutorialMode);
}

}  // namespace
