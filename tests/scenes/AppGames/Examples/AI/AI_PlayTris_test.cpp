// Noughts-and-crosses self-play with a fixed seed, in a resource root of its own: the board
// print, the points and the end rule, a win teaching the game's queued moves, and the files
// after a run.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/scene/SceneTree.h"
#include "scenes/AppGames/Examples/AI/AI_PlayTris.h"
#include "src/lib/AI/Lib_AI_WorldState.h"
#include "src/lib/Lib_math_dataset.h"
#include "tests/support/TempResources.h"

using mx::Array;
using mx::String;

namespace {

// Nine cell columns named by row and column, then the move in OUT. Data files written here start
// with this line, and their rows must keep the same order of ten fields.
constexpr const char* HEADER = "C00,C01,C02,C10,C11,C12,C20,C21,C22,OUT";

class PlayTrisTest : public testing::Test {
protected:
    void SetUp() override {
        root = mx::test::make_temp_ai_resources("tris");
        mx::Paths::set_resource_root(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line loads it.
    void write(const String& name, const String& text) { std::ofstream(dir() + name) << text; }
    String dir() const { return root + "/assets/data/AI_MachineLearning/"; }
    // The caller owns the returned board and must free() it. The string needs nine characters;
    // index 5, for instance, lands in row 5 / 3 = 1, column 5 % 3 = 2.
    static Lib_AI_WorldState* board(const char* cells) {  // nine marks, row-major; '.' blank
        Lib_AI_WorldState* b = AI_PlayTris::emptyBoard();
        for (int i = 0; i < 9; ++i)
            if (cells[i] != '.') b->state.as_array_ref()[i / 3].as_array_ref()[i % 3] = String(1, cells[i]);
        return b;
    }
    static std::vector<String> lines(const String& path) {
        std::ifstream in(path);
        std::vector<String> out;
        for (String l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    mx::test::PathsGuard paths_;
    String root;
};

TEST_F(PlayTrisTest, PointsCountFullRowsAndColumnsOnlyAndTheGameEndsAtThreeOrAFullBoard) {
    AI_PlayTrisPlayer x, y;
    x.name = "X";
    y.name = "Y";
    struct Case {
        const char* cells;
        int64_t xPoints;
        bool finished;
    };
    // A full row or column is worth 3 points and a diagonal nothing, so nine X marks give 6 lines
    // * 3 = 18. XYXXYYYXX has no full line and ends only because no cell is blank.
    const Case cases[] = {
        {"XXX......", 3, true},   {"X..X..X..", 3, true},  {"X...X...X", 0, false},
        {"..X.X.X..", 0, false},  {"XYXXYYYXX", 0, true},  {"XX.......", 0, false},
        {"XXXXXXXXX", 18, true},
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        Lib_AI_WorldState* b = board(c.cells);
        EXPECT_EQ(x.evaluateGamePoints(b), c.xPoints);
        EXPECT_EQ(AI_PlayTris::evaluateGameIsFinished(b, x, y), c.finished);
        b->free();
    }
    Lib_AI_WorldState* b = board("XY.......");
    // gtest allows one stdout capture at a time, so the loop's capture has to end here before the
    // print below starts its own.
    String before = testing::internal::GetCapturedStdout();
    EXPECT_NE(before.find("evaluateGamePoints for X is 3 for enemy 0\n"), String::npos);
    testing::internal::CaptureStdout();
    AI_PlayTris::printCube(b);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nTRIS GRID XY:\nX|Y| |\n------\n | | |\n------\n | | |\n------\n");
    b->free();
}

TEST_F(PlayTrisTest, AWinTeachesEveryQueuedMoveOfTheGameAndAnAnswerThatIsNoMoveFallsBackToTheFirstBlank) {
    // A one-row tree that always answers Y's move: X falls back to the first blank cell.
    write("tx.data", String(HEADER) + "\n , , , , , , , , ,SET_Y(0;0)\n");
    // The player and the test share this dataset, which lets the test watch learned rows arrive in
    // it.
    auto ds = std::make_shared<Lib_math_dataset>();
    ds->name = "tx";
    ds->loadData("assets/data/AI_MachineLearning/tx.data", true);
    AI_PlayTrisPlayer x;
    // A constant in place of the random source keeps the two moves below the same on every run.
    x.rand9 = [] { return int64_t(0); };
    testing::internal::CaptureStdout();
    x.init("X", ds);
    Lib_AI_WorldState* b0 = board("X..YY....");
    // The tree answers SET_Y(0;0), which is no move for X, so X takes the first blank cell, (0;1).
    Lib_AI_WorldState* b1 = x.play(b0);
    EXPECT_EQ(AI_PlayTrisPlayer::eventRow(b1), (Array{"X", "X", " ", "Y", "Y", " ", " ", " ", " ", "OUT"}));
    // The game is not won yet: the move waits in the queue and the dataset still holds just the
    // row loaded from the file.
    EXPECT_EQ(x.learningQueue.size(), 1u);
    EXPECT_EQ(ds->data.size(), 1);
    // The next blank, (0;2), completes the top row. That win moves both queued moves into the
    // dataset, 1 + 2 = 3 rows, and empties the queue.
    Lib_AI_WorldState* b2 = x.play(b1);
    String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(AI_PlayTrisPlayer::eventRow(b2)[2], mx::Variant("X"));
    EXPECT_TRUE(x.learningQueue.empty());
    // Both moves of the game were learned, in order.
    ASSERT_EQ(ds->data.size(), 3);
    // A learned row pairs the board as it was before the move with the move itself, so (0;1) is
    // still blank here.
    EXPECT_EQ(ds->data[1], mx::Variant(Array{"X", " ", " ", "Y", "Y", " ", " ", " ", " ", "SET_X(0;1)"}));
    EXPECT_EQ(ds->data[2], mx::Variant(Array{"X", "X", " ", "Y", "Y", " ", " ", " ", " ", "SET_X(0;2)"}));
    EXPECT_NE(out.find("X has learned [X,  ,  , Y, Y,  ,  ,  ,  , OUT] -> SET_X"), String::npos) << out;
    // A full board: nothing applies, the board comes back unchanged.
    Lib_AI_WorldState* full = board("XYXXYYYXX");
    testing::internal::CaptureStdout();
    // Compares pointers: with no move to make, play() hands back its own argument, which is why
    // full is freed only once below.
    EXPECT_EQ(x.play(full), full);
    testing::internal::GetCapturedStdout();
    for (auto* s : {b0, b1, b2, full}) s->free();
}

TEST_F(PlayTrisTest, ASeededRunWritesHeaderFirstRowsAndDistinctLearnedRows) {
    const String start = String(HEADER) + "\n , , , , , , , , ,EXPLORE\n";
    write("playTris.data", start);
    // Each player learns into a file of its own: playTris collects the moves of X, playTris_2
    // those of Y.
    write("playTris_2.data", start);
    auto tree = std::make_unique<mx::SceneTree>();
    auto* ex = new AI_PlayTris();
    ex->passes = 300;
    ex->randomSeed = 11;
    testing::internal::CaptureStdout();
    // The whole run happens inside add_child, so passes and randomSeed must be set before it and
    // the capture must already be on.
    tree->get_root()->add_child(ex);
    String out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("AI_PlayTris: self-play of noughts and crosses starts\n", 0), 0u);
    EXPECT_NE(out.find("calcOutputAccuracy:100%"), String::npos);
    EXPECT_GT(ex->gamesPlayed, 10);
    for (const char* f : {"playTris", "playTris_2"}) {
        SCOPED_TRACE(f);
        std::vector<String> rows = lines(dir() + f + ".data");
        // Stops the test before rows are indexed, and demands at least two learned rows after the
        // header and the EXPLORE row.
        ASSERT_GT(rows.size(), 3u);
        EXPECT_EQ(rows[0], HEADER);
        EXPECT_EQ(rows[1], " , , , , , , , , ,EXPLORE");
        const String mark = String(f) == "playTris" ? "SET_X(" : "SET_Y(";
        std::set<String> seen;
        for (size_t i = 2; i < rows.size(); ++i) {
            // insert() reports false for a row already seen, so a position learned twice with the
            // same move fails here.
            EXPECT_TRUE(seen.insert(rows[i]).second) << rows[i];
            // The leading comma ties the mark to the start of a field, proving that the move
            // belongs to this file's player.
            EXPECT_NE(rows[i].find("," + mark), String::npos) << rows[i];
            EXPECT_EQ(rows[i].back(), ')');
        }
        EXPECT_TRUE(std::filesystem::exists(dir() + f + ".dtree"));
    }
}

}  // namespace
