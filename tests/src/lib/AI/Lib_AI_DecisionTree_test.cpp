// Decision tree: building on the play-tennis table, split and output rules, lookups,
// incremental learning, accuracy, the ".dtree" file with its key order, the drawing, the
// debug dictionary and the demonstration.
#include "src/lib/AI/Lib_AI_DecisionTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "src/lib/Lib_math_dataset.h"
#include "tests/support/TestEnv.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using NodePtr = Lib_AI_DecisionTreeNode::Ptr;

namespace {

using mx::test::read_file;

// gtest builds a new fixture object for each test, so flags set on dt and rows appended to
// tennis.data never reach the next test. The data path is relative, so the tests must run from the
// directory that holds assets.
class DecisionTreeTest : public testing::Test {
protected:
    void SetUp() override {
        tennis.loadData("assets/data/AI_MachineLearning/playtennis.data", true);
        // A fatal failure in SetUp makes gtest skip the test body, so no test builds a tree from a
        // table that did not load.
        ASSERT_EQ(tennis.data.size(), 14);
        names = tennis.dataColNames;
    }
    Lib_AI_DecisionTree dt;
    Lib_math_dataset tennis;
    Array names;
    String dir = mx::test::make_temp_dir("dtree");
};

TEST_F(DecisionTreeTest, LearnsPlayTennis) {
    // With this flag on, nodes keep their rows in table and the label has a "data:" count. With it
    // off, table stays nil and the label lacks that part, as the saved file below shows.
    dt.isDynamicUpdatingDecisionTree = true;
    NodePtr root = dt.buildDecisionTree(tennis.data, nullptr, names);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->splitOn, "Outlook");
    EXPECT_EQ(root->childrenValues, (Array{"Sunny", "Overcast", "Rain"}));
    // Nine Yes and five No among 14 rows give -(9/14)log2(9/14) - (5/14)log2(5/14) = 0.940286.
    EXPECT_EQ(root->label, "Liv_0:SplitsOn Outlook data:14 E:0.940286 Out:Yes");
    // same_as checks identity, not equal content: a row appended through the root's table also
    // shows up in the caller's array. The learning tests rely on this when they count rows.
    EXPECT_TRUE(root->table.as_array_ref().same_as(tennis.data));  // the caller's own rows
    ASSERT_EQ(root->children.size(), 3u);
    const NodePtr& sunny = root->children[0];
    EXPECT_EQ(sunny->getKey(), "Liv_0_0");
    EXPECT_EQ(sunny->splitOn, "Humidity");
    // A child's rows and names lack the column its parent split on, so a column's index shifts
    // from level to level and is only valid with that node's own names.
    EXPECT_EQ(sunny->dataColNames, Variant(Array{"Temperature", "Humidity", "Wind", "PlayTennis"}));
    EXPECT_EQ(sunny->table.as_array_ref().size(), 5);
    EXPECT_EQ(sunny->table.as_array_ref()[0], Variant(Array{"Hot", "High", "Weak", "No"}));
    EXPECT_EQ(root->children[1]->label, "Liv_0_1:Outlook=Overcast data:4 E:0 Out:Yes");
    EXPECT_TRUE(root->children[1]->isLeaf);
    EXPECT_EQ(root->children[2]->splitOn, "Wind");
    // The key is the parent's key plus the child's index: Liv_0_2_1 is child 1 of child 2 of the
    // root, hence level 2.
    EXPECT_EQ(root->children[2]->children[1]->getKey(), "Liv_0_2_1");
    EXPECT_EQ(root->children[2]->children[1]->level, 2);

    // The last cell stands in the output column and is left blank. The answer comes from the path
    // Outlook=Sunny, then Humidity=Normal.
    EXPECT_EQ(dt.calcOutput(Array{"Sunny", "Cool", "Normal", "Strong", ""}, root, names), Variant("Yes"));
    EXPECT_EQ(dt.calcOutput(Array{"Rain", "Hot", "High", "Strong", ""}, root, names), Variant("No"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(dt.calcOutputAccuracy(tennis.data, root, names, 4), 100.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DecisionTreeTest, AccuracyReportsEveryMiss) {
    NodePtr root = dt.buildDecisionTree(tennis.data, nullptr, names);
    Array test{Array{"Overcast", "Hot", "High", "Weak", "No"}, Array{"Rain", "Mild", "High", "Weak", "Yes"},
               Array{"Sunny", "Hot", "High", "Weak", "Yes"}, Array{"Rain", "Mild", "High", "Strong", "No"}};
    testing::internal::CaptureStdout();
    EXPECT_EQ(dt.calcOutputAccuracy(test, root, names, 4), 50.0);
    // Each miss prints the row's index in the tested array, the tree's answer and then the
    // expected value. Rows 0 and 2 miss, so 2 of 4 gives 50.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 -> RES=Yes <> No\n2 -> RES=No <> Yes\n");
    // No rows to test gives 0, not the NaN of 0/0.
    EXPECT_EQ(dt.calcOutputAccuracy(Array{}, root, names, 4), 0.0);
}

// In the tie A, B, B, A both values occur twice. The winner B is the one whose first appearance
// comes later, even though A holds the last row.
TEST_F(DecisionTreeTest, BuildingRules) {
    // Outputs A, B, B, A: ties go to the value seen last among the most frequent.
    EXPECT_EQ(dt.returnMostFrequentOutput(Array{Array{"A"}, Array{"B"}, Array{"B"}, Array{"A"}}), Variant("B"));
    // The output is the last cell of a row, whatever the number of input columns before it; the
    // numbers in front are not counted.
    EXPECT_EQ(dt.returnMostFrequentOutput(Array{Array{1, "A"}, Array{2, "B"}, Array{3, "A"}}), Variant("A"));
    EXPECT_EQ(dt.returnMostFrequentOutput(Array{}), Variant(-1));

    EXPECT_TRUE(dt.isHomogeneous(Array{}));
    EXPECT_TRUE(dt.isHomogeneous(Array{Array{"A"}, Array{"B"}}));  // no input column
    EXPECT_TRUE(dt.isHomogeneous(Array{Array{"x", "A"}, Array{"y", "A"}}));
    EXPECT_FALSE(dt.isHomogeneous(Array{Array{"x", "A"}, Array{"y", "B"}}));

    // Two input columns with the same weighted entropy: the right one.
    Array tie{Array{"a", "p", "Y"}, Array{"b", "q", "N"}, Array{"a", "p", "Y"}, Array{"b", "q", "N"}};
    // Value a goes only with Y and b only with N, and p and q repeat the pattern, so both columns
    // have entropy 0. Changing how ties are settled would change the shape of trees built from the
    // same table.
    EXPECT_EQ(dt.calcColEntropy(tie, 0), dt.calcColEntropy(tie, 1));
    EXPECT_EQ(dt.decideSplittingColumn(tie, Array{"C1", "C2", "Out"}), "C2");
    // Sunny and Rain hold 5 rows each with entropy 0.970951 and Overcast holds 4 with 0, so 2 *
    // (5/14) * 0.970951 = 0.693536.
    EXPECT_NEAR(dt.calcColEntropy(tennis.data, 0), 0.693536, 1e-6);

    // One input column: taken without computing any entropy.
    dt.DEBUG = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(dt.decideSplittingColumn(Array{Array{"a", "Y"}, Array{"b", "N"}}, Array{"C", "Out"}), "C");
    String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("entropy"), String::npos) << out;
    dt.DEBUG = false;

    // The rows with C1 = b remain, without the C1 cell. Equal rows are not merged, since their
    // number counts in entropies and in the most frequent output.
    EXPECT_EQ(dt.pruneTable(tie, Array{"C1", "C2", "Out"}, "C1", "b"), (Array{Array{"q", "N"}, Array{"q", "N"}}));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(dt.pruneTable(tie, Array{"C1", "C2", "Out"}, "C1", "zz").empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: prunedTable.size() = 0!!!\n");
}

// Cells group by plain equality: 1 and 1.0 are one value, the text "1" another; a child's
// value and a node's answer are the cells of the first row holding them.
TEST_F(DecisionTreeTest, CellsGroupByPlainEquality) {
    Array names3{"N", "T", "Out"};
    // Column N splits these rows into three groups: 1 (rows 0, 2 and 4, outputs 7, 7.0 and 7,
    // which are equal and so make a leaf), the text "1", and 2.
    Array rows{Array{1, "a", 7}, Array{"1", "a", "Y"}, Array{1.0, "b", 7.0}, Array{2, "b", "N"}, Array{1.0, "a", 7}};
    NodePtr root = dt.buildDecisionTree(rows, nullptr, names3);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->splitOn, "N");
    ASSERT_EQ(root->childrenValues.size(), 3);
    EXPECT_EQ(root->childrenValues[0].get_type(), Variant::INT);
    EXPECT_EQ(root->childrenValues[1], Variant("1"));
    EXPECT_EQ(root->outPut.get_type(), Variant::INT);  // 7 three times, first as a whole number
    ASSERT_TRUE(root->children[0]->isLeaf);
    EXPECT_EQ(root->children[0]->outPut.get_type(), Variant::INT);
    EXPECT_EQ(dt.calcOutput(Array{1.0, "zz", ""}, root, names3), Variant(7));
    EXPECT_EQ(dt.calcOutput(Array{"1", "a", ""}, root, names3), Variant("Y"));
}

TEST_F(DecisionTreeTest, LeavesAndLookups) {
    Array names2{"C", "Out"};
    NodePtr same = dt.buildDecisionTree(Array{Array{"a", "Y"}, Array{"b", "Y"}}, nullptr, names2);
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->isLeaf);
    EXPECT_EQ(same->splitOn, "");
    EXPECT_EQ(dt.calcOutput(Array{"zzz", ""}, same, names2), Variant("Y"));

    // Same inputs, different outputs: once the inputs are used up the first row answers.
    NodePtr clash = dt.buildDecisionTree(Array{Array{"a", "N"}, Array{"a", "Y"}, Array{"a", "Y"}}, nullptr, names2);
    // The three rows share the value a, so there is one child, and its rows are left with the
    // output cell alone. Such a table counts as homogeneous even with N and Y in it, which ends
    // the recursion.
    ASSERT_EQ(clash->children.size(), 1u);
    EXPECT_TRUE(clash->children[0]->isLeaf);
    EXPECT_EQ(clash->children[0]->outPut, Variant("N"));
    EXPECT_EQ(clash->outPut, Variant("Y"));

    // A value the root has never seen stops at the root with its most frequent output.
    NodePtr root = dt.buildDecisionTree(tennis.data, nullptr, names);
    Array unseen{"Fog", "Hot", "High", "Weak", ""};
    EXPECT_EQ(dt.calcOutputNode(unseen, root, names), root);
    EXPECT_EQ(dt.calcOutput(unseen, root, names), Variant("Yes"));
    EXPECT_EQ(dt.buildDecisionTree(Array{}, nullptr, names), nullptr);
    EXPECT_TRUE(dt.calcOutput(unseen, nullptr, names).is_nil());
}

TEST_F(DecisionTreeTest, UpdatingWithAKnownRowChangesNothing) {
    dt.isDynamicUpdatingDecisionTree = true;
    NodePtr root = dt.buildDecisionTree(tennis.data, nullptr, names);
    String before = root->label;
    // A deep copy, so that a change the update made inside the node's state could not alter the
    // copy as well and hide itself from the comparison.
    Dictionary state = root->get_state().duplicate(true);
    EXPECT_EQ(dt.updateDecisionTree(tennis.data[3].to_array(), root, tennis.data, names), root);
    EXPECT_EQ(tennis.data.size(), 14);
    EXPECT_EQ(root->label, before);
    EXPECT_EQ(root->get_state(), state);
}

TEST_F(DecisionTreeTest, LearningTurnsAContradictedLeafIntoAnInnerNode) {
    dt.isDynamicUpdatingDecisionTree = true;
    // The shallow copy has its own outer array, so learn appends to rows while tennis.data keeps
    // the original 14 for the check further down.
    Array rows = tennis.data.duplicate(false);
    // learn takes no tree argument: it works on rootPtr and may replace it, so the tree has to be
    // stored there first.
    dt.rootPtr = dt.buildDecisionTree(rows, nullptr, names);
    NodePtr root = dt.rootPtr;
    NodePtr overcast = root->children[1];
    ASSERT_TRUE(overcast->isLeaf);

    mx::Object action;
    // For an action object, learn uses this meta text as the row's output in place of the event's
    // last cell. A plain value such as "Stay" below is used as it is.
    action.set_meta("fullDefinition", "GO_TO(Water)");
    Array event{"Overcast", "Cool", "High", "Weak", "ignored"};
    dt.learn(event, &action, rows, names);
    EXPECT_EQ(dt.rootPtr, root);  // only the child was rebuilt
    EXPECT_EQ(rows.size(), 15);   // the root's table is the caller's
    // The leaf is rebuilt in place: pointers to it stay valid, its key and level stay the same,
    // and its table grows from 4 rows to 5.
    EXPECT_EQ(root->children[1], overcast);
    EXPECT_FALSE(overcast->isLeaf);
    EXPECT_EQ(overcast->table.as_array_ref().size(), 5);
    EXPECT_EQ(overcast->getKey(), "Liv_0_1");
    EXPECT_EQ(overcast->level, 1);
    EXPECT_EQ(dt.calcOutput(event, root, names), Variant("GO_TO(Water)"));
    EXPECT_EQ(dt.calcOutput(Array{"Overcast", "Hot", "High", "Weak", ""}, root, names), Variant("Yes"));
    for (const Variant& r : tennis.data)
        EXPECT_EQ(dt.calcOutput(r.to_array(), root, names), r.to_array()[4]) << mx::str(r);

    // A new value of the root's column rebuilds the whole tree from the caller's rows.
    dt.learn(Array{"Fog", "Hot", "High", "Weak", ""}, Variant("Stay"), rows, names);
    // Fog has no child under the root, so a new root takes over. Code that kept the old pointer
    // goes on seeing the old tree and must read rootPtr again.
    EXPECT_NE(dt.rootPtr, root);
    EXPECT_EQ(rows.size(), 16);
    EXPECT_EQ(dt.calcOutput(Array{"Fog", "Mild", "High", "Weak", ""}, dt.rootPtr, names), Variant("Stay"));
}

TEST_F(DecisionTreeTest, IncrementalTreeFromTheFirstRowLearnsTheTable) {
    dt.isDynamicUpdatingDecisionTree = true;
    NodePtr root = dt.buildDecisionTree(Array{tennis.data[0]}, nullptr, names);
    EXPECT_TRUE(root->isLeaf);
    // The loop runs over a copy because the update receives tennis.data and may append to it. The
    // result is assigned back since an update can return a different root.
    for (const Variant& r : tennis.data.duplicate(false)) root = dt.updateDecisionTree(r.to_array(), root, tennis.data, names);
    EXPECT_EQ(tennis.data.size(), 14);
    testing::internal::CaptureStdout();
    EXPECT_EQ(dt.calcOutputAccuracy(tennis.data, root, names, 4), 100.0);
    // Ends the capture begun above; gtest allows only one stdout capture at a time, so the call is
    // needed even though its text is dropped.
    testing::internal::GetCapturedStdout();

    // Starting from no tree builds one from the caller's rows.
    Array mine;
    NodePtr fresh = dt.updateDecisionTree(Array{"a", "Y"}, nullptr, mine, Array{"C", "Out"});
    ASSERT_TRUE(fresh);
    EXPECT_EQ(mine, (Array{Array{"a", "Y"}}));
}

TEST_F(DecisionTreeTest, TreeWithoutKeptTablesLearnsFromTheCallersRows) {
    Array rows = tennis.data.duplicate(false);
    NodePtr root = dt.buildDecisionTree(rows, nullptr, names);
    EXPECT_TRUE(root->table.is_nil());
    NodePtr after = dt.updateDecisionTree(Array{"Overcast", "Cool", "High", "Weak", "No"}, root, rows, names);
    EXPECT_EQ(rows.size(), 15);
    EXPECT_EQ(dt.calcOutput(Array{"Overcast", "Cool", "High", "Weak", ""}, after, names), Variant("No"));

    testing::internal::CaptureStdout();
    // Without kept tables and with no caller's rows there is nothing to rebuild from, so the same
    // tree comes back and an error is printed.
    EXPECT_EQ(dt.updateDecisionTree(Array{"x", "y", "z", "w", "v"}, after, Array{}, names), after);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR"), String::npos);
}

TEST_F(DecisionTreeTest, FileKeepsTheKeyOrderAndReadsBack) {
    Array names2{"C", "Out"};
    NodePtr small = dt.buildDecisionTree(Array{Array{"a", "x"}, Array{"b", "y"}}, nullptr, names2);
    String path = dir + "/small.dtree";
    dt.saveDecisionTree(small, path);
    // The whole text is compared, so key order and number format are part of the file format. One
    // x and one y give entropy 1, and the tie makes y the root's output.
    EXPECT_EQ(read_file(path),
              "{\"splitOn\":\"C\",\"label\":\"Liv_0:SplitsOn C E:1 Out:y\",\"outPut\":\"y\",\"isLeaf\":false,"
              "\"level\":0,\"entropy\":1,\"childIndex\":0,\"childrenValues\":[\"a\",\"b\"],\"children\":["
              "{\"splitOn\":\"\",\"label\":\"Liv_0_0:C=a E:0 Out:x\",\"outPut\":\"x\",\"isLeaf\":true,\"level\":1,"
              "\"entropy\":0,\"childIndex\":0,\"childrenValues\":[],\"children\":[]},"
              "{\"splitOn\":\"\",\"label\":\"Liv_0_1:C=b E:0 Out:y\",\"outPut\":\"y\",\"isLeaf\":true,\"level\":1,"
              "\"entropy\":0,\"childIndex\":1,\"childrenValues\":[],\"children\":[]}]}");

    NodePtr root = dt.buildDecisionTree(tennis.data, nullptr, names);
    String tpath = dir + "/playtennis.dtree";
    dt.saveDecisionTree(root, tpath);
    NodePtr loaded = dt.loadDecisionTree(tpath);
    ASSERT_TRUE(loaded);
    for (const Variant& r : tennis.data)
        EXPECT_EQ(dt.calcOutput(r.to_array(), loaded, names), r.to_array()[4]) << mx::str(r);
    // Exact equality: the file must hold enough digits to restore the same double.
    EXPECT_EQ(loaded->entropy, root->entropy);
    EXPECT_EQ(loaded->children[2]->children[1]->level, 2);
    EXPECT_EQ(loaded->children[2]->children[1]->getKey(), "Liv_0_2_1");
    String again = dir + "/again.dtree";
    dt.saveDecisionTree(loaded, again);
    EXPECT_EQ(read_file(again), read_file(tpath));
}

TEST_F(DecisionTreeTest, LoadingKeepsUnknownKeysAndRefusesBadFiles) {
    String path = dir + "/extra.dtree";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path) << "{\"note\":7,\"children\":[],\"outPut\":\"Z\",\"isLeaf\":true,\"splitOn\":\"\"}";
    NodePtr n = dt.loadDecisionTree(path);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->outPut, Variant("Z"));
    Array keys = n->get_state().keys();
    EXPECT_EQ(keys[0], Variant("splitOn"));
    EXPECT_EQ(keys[8], Variant("children"));
    // The file puts note first, yet the nine standard keys keep places 0 to 8 and the unknown key
    // follows them. Keys the file lacks, such as label, do not make loading fail.
    EXPECT_EQ(keys[9], Variant("note"));

    std::ofstream(dir + "/bad.dtree") << "{\"splitOn\":";
    for (const String& p : {dir + "/bad.dtree", dir + "/missing.dtree"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(dt.loadDecisionTree(p), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR"), String::npos) << p;
    }
}

TEST_F(DecisionTreeTest, DrawingAndDebugDictionary) {
    Array names2{"C", "Out"};
    NodePtr small = dt.buildDecisionTree(Array{Array{"a", "x"}, Array{"b", "y"}}, nullptr, names2);
    testing::internal::CaptureStdout();
    dt.printDecisionTree("", true, small);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "+---- [Liv_0:SplitsOn C E:1 Out:y] \n"
              "      C+\n"
              "      +---- [Liv_0_0:C=a E:0 Out:x]  -|\n"
              "      +---- [Liv_0_1:C=b E:0 Out:y]  -|\n");

    // The second argument tells whether the node is the last of its siblings: true indents what
    // lies below it with blanks, false with a vertical bar that leads on to the next sibling.
    NodePtr three = dt.buildDecisionTree(Array{Array{"a", "x"}, Array{"b", "y"}, Array{"c", "z"}}, nullptr, names2);
    testing::internal::CaptureStdout();
    dt.printDecisionTree("", false, three);
    String drawn = testing::internal::GetCapturedStdout();
    EXPECT_NE(drawn.find("|     C+\n|     +---- [Liv_0_0"), String::npos) << drawn;

    Dictionary dic = dt.getDebugDictionary(small, Dictionary());
    Dictionary top = dic["Liv_0:SplitsOn C E:1 Out:y"].to_dictionary();
    EXPECT_EQ(top["Key"], Variant("Liv_0"));
    EXPECT_EQ(top["Liv_0_1:C=b E:0 Out:y"].to_dictionary()["Key"], Variant("Liv_0_1"));
    // Key and one nested dictionary for each of the two children, filed under their labels.
    EXPECT_EQ(top.size(), 3);
}

TEST_F(DecisionTreeTest, DemonstrationBuildsSavesAndReports) {
    // The demonstration writes its .dtree file into examplesFolder, so it works on a copy and
    // leaves the assets directory unchanged.
    std::filesystem::copy_file("assets/data/AI_MachineLearning/playtennis.data", dir + "/playtennis.data");
    dt.examplesFolder = dir + "/";
    testing::internal::CaptureStdout();
    dt.test();
    String out = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the start, so this checks that the output begins
    // with the text.
    EXPECT_EQ(out.rfind("COL VALUES:[[Sunny, Overcast, Rain], [Hot, Mild, Cool]", 0), 0u) << out;
    size_t first = out.find("calcOutputAccuracy:100%\n\n");
    ASSERT_NE(first, String::npos) << out;
    EXPECT_NE(out.find("calcOutputAccuracy:100%\n\n", first + 1), String::npos) << out;
    EXPECT_NE(out.find("+---- [Liv_0:SplitsOn Outlook data:14"), String::npos);
    NodePtr saved = dt.loadDecisionTree(dir + "/playtennis.dtree");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->splitOn, "Outlook");
}

}  // namespace
