// The cube example in a resource root of its own: the data file it writes, the horizontal
// turns with the four- and eight-turn rule, and the print.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/Paths.h"
#include "engine/scene/SceneTree.h"
#include "scenes/AppGames/Examples/AI/AI_ResolveRubrickCube.h"
#include "src/lib/AI/Lib_AI_WorldAction.h"
#include "src/lib/AI/Lib_AI_WorldState.h"
#include "tests/support/TempResources.h"

using mx::Array;
using mx::String;
using Cube = AI_ResolveRubrickCube;

namespace {

// Frees the state when the scope ends, also when an ASSERT leaves the test early. Don't copy it:
// both copies would free the same state.
struct Owned {
    Lib_AI_WorldState* s;
    ~Owned() { s->free(); }
};

// The action carries a name and an empty value; the caller frees it.
Lib_AI_WorldAction* turn(const char* name) {
    auto* a = new Lib_AI_WorldAction();
    a->init(name, mx::Variant());
    return a;
}

// Turns a cube n times by the named action, printing nothing.
void turns(Lib_AI_WorldState* c, const char* name, int n) {
    // One action serves all n turns, and the cube is changed in place. Callers must not be
    // capturing stdout themselves, since captures can't nest.
    Lib_AI_WorldAction* a = turn(name);
    testing::internal::CaptureStdout();
    for (int i = 0; i < n; ++i) Cube::applyActionToWorld(c, a);
    testing::internal::GetCapturedStdout();
    a->free();
}

// Stickers lie on the outer planes of the grid, at index 0 or 4 of one axis, with the other two
// indices running from 1 to 3.
String at(const Lib_AI_WorldState* c, int x, int y, int z) {
    return c->state.as_array_ref()[x].as_array_ref()[y].as_array_ref()[z].to_string();
}

// The event row's stickers of one face (0..5): nine values.
Array face(const Lib_AI_WorldState* c, int f) { return Cube::cubeToArrayEvent(c).slice(f * 9, f * 9 + 8); }

TEST(RubrickCube, RunWritesTheHeaderAndOneRowOfTheSolvedCubePerAction) {
    mx::test::PathsGuard paths;
    const String root = mx::test::make_temp_ai_resources("cube");
    mx::Paths::set_resource_root(root);
    auto tree = std::make_unique<mx::SceneTree>();
    testing::internal::CaptureStdout();
    // Entering the tree runs the generation, so the data file is complete once add_child returns.
    tree->get_root()->add_child(new Cube());
    String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("AI_ResolveRubrickCube: dataset generation from the solved cube starts\n", 0), 0u);
    std::ifstream in(root + "/assets/data/AI_MachineLearning/rubikCube.data");
    std::vector<String> rows;
    for (String l; std::getline(in, l);) rows.push_back(l);
    // One header plus one row for each of the six actions.
    ASSERT_EQ(rows.size(), 7u);
    String header;
    for (int i = 0; i < 54; ++i) header += "Col" + std::to_string(i) + ",";
    EXPECT_EQ(rows[0], header + "Out");
    Owned solved{Cube::solvedCube()};
    Array ev = Cube::cubeToArrayEvent(solved.s);
    String stickers;
    for (int i = 0; i < 54; ++i) stickers += ev[i].to_string() + ",";
    EXPECT_EQ(stickers.substr(0, 12), "R_1_1,R_1_2,");
    // All rows show the same solved stickers and differ only in the last field, which follows the
    // order of ACTIONS. Reordering that list changes the file and breaks the comparison with the
    // repository's copy too.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rows[size_t(i) + 1], stickers + Cube::ACTIONS[i]);
    // The file of the repository is this output.
    std::ifstream golden(String(MOTORIX_SOURCE_DIR) + "/assets/data/AI_MachineLearning/rubikCube.data");
    std::vector<String> g;
    for (String l; std::getline(golden, l);) g.push_back(l);
    // A golden file that can't be opened leaves g empty, so the test fails instead of passing
    // unnoticed.
    EXPECT_EQ(g, rows);
}

TEST(RubrickCube, HorizontalTurnsMoveTheLayerAndTheirFaceAndComeBackAfterEight) {
    Owned solved{Cube::solvedCube()};
    Owned c{Cube::solvedCube()};
    turns(c.s, "ROTATE_ORIZ_1", 1);
    // One turn carries the strip at z = 0 to the side x = 4: the sticker from (1,1,0) ends at
    // (4,1,1), the one from (3,1,0) at (4,1,3).
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(at(c.s, 4, 1, k), at(solved.s, k, 1, 0)) << k;
    EXPECT_NE(face(c.s, 5), face(solved.s, 5));  // face 6 turned
    EXPECT_EQ(face(c.s, 4), face(solved.s, 4));  // face 5 did not
    EXPECT_EQ(at(c.s, 2, 0, 2), "Y_2_2");         // its centre stays

    Owned m{Cube::solvedCube()};
    turns(m.s, "ROTATE_ORIZ_2", 1);
    Array a = Cube::cubeToArrayEvent(m.s), b = Cube::cubeToArrayEvent(solved.s);
    int moved = 0;
    for (int i = 0; i < 54; ++i) moved += !(a[i] == b[i]);
    // The middle layer touches three stickers on each of four sides, 4 * 3 = 12, and no whole face
    // turns with it.
    EXPECT_EQ(moved, 12);
    EXPECT_EQ(face(m.s, 4), face(solved.s, 4));
    EXPECT_EQ(face(m.s, 5), face(solved.s, 5));

    for (const char* name : {"ROTATE_ORIZ_1", "ROTATE_ORIZ_3"}) {
        SCOPED_TRACE(name);
        // The layer digit is the character after the 12 of "ROTATE_ORIZ_". Layer 3 turns the face
        // with index 4, layer 1 the face with index 5.
        const int r = name[12] - '0', turned = r == 3 ? 4 : 5;
        Owned four{Cube::solvedCube()};
        // Four turns bring the flat face home, but each side strip comes back reversed around its
        // centre: k = 2 stays while 1 and 3 trade places.
        turns(four.s, name, 4);
        EXPECT_EQ(face(four.s, turned), face(solved.s, turned));
        EXPECT_EQ(at(four.s, 2, r, 0), at(solved.s, 2, r, 0));
        EXPECT_EQ(at(four.s, 1, r, 0), at(solved.s, 3, r, 0));  // k = 1 and 3 swapped
        EXPECT_EQ(at(four.s, 4, r, 3), at(solved.s, 4, r, 1));
        // These four follow on the same cube, making eight in all; the second reversal cancels the
        // first.
        turns(four.s, name, 4);
        EXPECT_EQ(Cube::cubeToArrayEvent(four.s), Cube::cubeToArrayEvent(solved.s));
    }
    Owned v{Cube::solvedCube()};
    turns(v.s, "ROTATE_VERT_2", 1);
    EXPECT_EQ(Cube::cubeToArrayEvent(v.s), Cube::cubeToArrayEvent(solved.s));
}

TEST(RubrickCube, PrintShowsSixFacesTopLineFirst) {
    Owned solved{Cube::solvedCube()};
    testing::internal::CaptureStdout();
    Cube::printCube(solved.s);
    String out = testing::internal::GetCapturedStdout();
    // rfind with position 0 tests only the start of the output. Within a face the second number
    // falls from 3 to 1 line by line, while the first rises from left to right.
    EXPECT_EQ(out.rfind("\nFACE1 XY:\nR_1_3 R_2_3 R_3_3 \nR_1_2 R_2_2 R_3_2 \nR_1_1 R_2_1 R_3_1 \n\nFACE2 YZ:\nB_3_1 ", 0), 0u)
        << out;
    EXPECT_NE(out.find("\nFACE6 XZ:\nY_1_3 Y_2_3 Y_3_3 \nY_1_2 Y_2_2 Y_3_2 \nY_1_1 Y_2_1 Y_3_1 \n"), String::npos);
    EXPECT_EQ(out.back(), '\n');
}

}  // namespace
