// The problem tree screen on its scene: the tree built from the store with the counter's
// rule, adding (the duplicate rule included), renaming, finding, deleting, the leaf message
// and the way to the symptom and solution screens.
#include "src/Applications/AI_ExpertSystem/Scene_UI_ScreenProblems.h"

#include <gtest/gtest.h>

#include "scenes/UI/MsgBox/InputMsgBox.h"
#include "tests/src/Applications/AI_ExpertSystem/ExpertTree.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using Items = std::vector<String>;

namespace {

const char* kScene = "scenes/Applications/AI_ExpertSystem/Scene_UI_ScreenProblems";

class ProblemTreeTest : public testing::Test, protected mx::test::ExpertTree {
protected:
    Scene_UI_ScreenProblems* screen() {
        return dynamic_cast<Scene_UI_ScreenProblems*>(
            tree.get_root()->get_node("Scene/UserInterface/UserInterfaceCanvasLayer/ScreenProblems"));
    }
    void enter(const String& text) { screen()->_on_InputBoxContainer_Panel__on_text_entered(text); }
};

TEST_F(ProblemTreeTest, BuildsFromTheStoreAndNumbersNewNodes) {
    ASSERT_TRUE(open(kScene));
    EXPECT_TRUE(items().empty());
    screen()->_on_AddFolderButton_button_up();
    EXPECT_EQ(items(), (Items{"Folder 0"}));
    EXPECT_EQ(store()["0"].to_dictionary(), (Dictionary{{"Key", "0"}, {"Label", "Folder 0"}}));
    EXPECT_TRUE(selected().to_dictionary().same_as(store()["0"].to_dictionary()));

    // Keys "0" and "7" bring the counter to 2; a key that is no number moves nothing.
    tree.get_root()->remove_child(scene);
    scene->free();
    ASSERT_TRUE(open(kScene, R"({"0": {"Key": "0", "Label": "Car"}, "7": {"Key": "7", "Label": "Van"},
                               "x": {"Key": "x", "Label": "Odd"}, "<json>": {"version": "1.0"}})"));
    EXPECT_EQ(screen()->indexCounter, 2);
    EXPECT_EQ(items(), (Items{"Car", "Van", "Odd"}));
    screen()->_on_AddProblemButton_button_up();
    Dictionary p = store()["2"].to_dictionary();
    EXPECT_EQ(p["Label"], "Problem 2");
    EXPECT_EQ(p["ID"], "-1");
    EXPECT_EQ(p["Symptoms"], Array());
    EXPECT_EQ(items()[3], "Problem 2");
    EXPECT_EQ(items()[4], "  Symptoms(0)");
    EXPECT_EQ(items()[5], "  Solutions(0)");
    EXPECT_EQ(items()[6].find("  Description="), 0u);

    // Every build walks the store again: "7" is at least 3, so the counter is 4 now.
    EXPECT_EQ(screen()->indexCounter, 4);
    // With the problem selected, a folder goes inside it, after its own items.
    screen()->_on_AddFolderButton_button_up();
    EXPECT_EQ(items().back(), "  Folder 4");
    EXPECT_TRUE(p.has("4"));
    // Each problem owns its lists: the template is read anew.
    select_node(Variant());
    screen()->_on_AddProblemButton_button_up();
    Dictionary q = store()["6"].to_dictionary();
    q["Symptoms"].to_array().push_back("1");
    EXPECT_EQ(p["Symptoms"], Array());
}

TEST_F(ProblemTreeTest, ADuplicateKeyIsRefusedAndTheNextNumberOffered) {
    // The counter ends at 2, a key the problem in folder 0 holds.
    ASSERT_TRUE(open(kScene, R"({"0": {"Key": "0", "Label": "Car", "2": {"Key": "2", "Label": "Noise",
                                 "Type": "Problem", "Symptoms": [], "Solutions": [], "ID": "-1"}},
                               "1": {"Key": "1", "Label": "Van"}})"));
    EXPECT_EQ(screen()->indexCounter, 2);
    screen()->_on_AddProblemButton_button_up();
    EXPECT_EQ(alert(), "Please type a not already existing name.");
    EXPECT_FALSE(store().has("2"));
    screen()->_on_AddProblemButton_button_up();
    EXPECT_EQ(store()["3"].to_dictionary()["Label"], "Problem 3");
    // The parent's own key: refused too, and the counter moves on.
    screen()->indexCounter = 1;
    select_node(Variant());
    screen()->_on_AddFolderButton_button_up();
    EXPECT_EQ(store()["1"].to_dictionary()["Label"], "Van");
    screen()->_on_AddFolderButton_button_up();
    EXPECT_EQ(store()["2"].to_dictionary()["Label"], "Folder 2");  // a folder may share a problem's key
}

TEST_F(ProblemTreeTest, RenameFindDeleteAndTheLeafMessage) {
    ASSERT_TRUE(open(kScene, R"({"0": {"Key": "0", "Label": "Car", "1": {"Key": "1", "Label": "Cold start",
                                 "Type": "Problem", "Symptoms": ["1", "2"], "Solutions": [], "ID": "-1",
                                 "Description": "Mornings only", "Notes": ["a"]}},
                               "5": {"Key": "5", "Label": "Van"}})"));
    EXPECT_EQ(items(), (Items{"Car", "  Cold start", "    Symptoms(2)", "    Solutions(0)", "    Description=Mornings only",
                              "    Notes(1)", "Van"}));
    // A leaf shows the selected problem.
    pick("Cold start");
    EXPECT_TRUE(item("Cold start") && !item("Cold start")->is_collapsed());
    pick("Description=Mornings only");
    EXPECT_EQ(alert(), "Problem:\nCold start\n\nMornings only");

    // Rename takes any text, the empty one too; a leaf is not renamed.
    pick("Van");
    screen()->_on_RenameButton_button_up();
    enter("");
    EXPECT_EQ(store()["5"].to_dictionary()["Label"], "");
    EXPECT_TRUE(item(""));
    pick("Notes(1)");
    screen()->_on_RenameButton_button_up();
    enter("Renamed");
    EXPECT_FALSE(item("Renamed"));

    // Find: upper-case containment; a failed find leaves nothing selected.
    screen()->_on_FindButton_button_up();
    enter("cold");
    EXPECT_EQ(selected().to_dictionary()["Key"], "1");
    screen()->_on_FindButton_button_up();
    enter("truck");
    EXPECT_EQ(alert(), "Can not found truck");
    EXPECT_TRUE(selected().is_nil());
    screen()->_on_AddFolderButton_button_up();
    EXPECT_TRUE(store().has("3"));  // at the top level

    // Delete asks; no keeps, yes removes the folder with all below it; a stray yes does nothing.
    pick("Car");
    screen()->_on_DeleteButton_button_up();
    screen()->_on_InputMsgBox_YesNo__on_InputSelected(InputMsgBox::INPUT_NO);
    EXPECT_TRUE(store().has("0"));
    screen()->_on_DeleteButton_button_up();
    screen()->_on_InputMsgBox_YesNo__on_InputSelected(InputMsgBox::INPUT_YES);
    EXPECT_FALSE(store().has("0"));
    EXPECT_EQ(items(), (Items{"", "Folder 3"}));
    screen()->_on_InputMsgBox_YesNo__on_InputSelected(InputMsgBox::INPUT_YES);
    EXPECT_EQ(items(), (Items{"", "Folder 3"}));
}

TEST_F(ProblemTreeTest, ASymptomsOrSolutionsItemOpensItsScreenForTheProblem) {
    ASSERT_TRUE(open(kScene, R"({"4": {"Key": "4", "Label": "Noise", "Type": "Problem", "Symptoms": [],
                                 "Solutions": ["3"], "ID": "-1"}})"));
    pick("Solutions(1)");
    EXPECT_EQ(selected().to_dictionary()["Label"], "Noise");
    EXPECT_EQ(gv->scene_path_to_load, Scene_UI_ScreenProblems::SCENE_SOLUTIONS);
    pick("Symptoms(0)");
    EXPECT_EQ(gv->scene_path_to_load, Scene_UI_ScreenProblems::SCENE_SYMPTOMS);
}

}  // namespace
