// Noughts-and-crosses self-play: the players' moves, points, game end, learning and files.
#include "scenes/AppGames/Examples/AI/AI_PlayTris.h"

#include "engine/core/Print.h"
#include "src/AppGames/Player.h"
#include "src/AppGames/Sprite.h"
#include "src/Singletons.h"
#include "src/lib/AI/Lib_AI_DecisionTree.h"
#include "src/lib/AI/Lib_AI_WorldAction.h"
#include "src/lib/AI/Lib_AI_WorldState.h"
#include "src/lib/Lib_math.h"
#include "src/lib/Lib_math_dataset.h"

using mx::Array;
using mx::String;
using mx::Variant;
using WA = Lib_AI_WorldAction;

namespace {

// Text of a free cell: emptyBoard fills the grid with it, and both the move check in play and the
// full-board check compare against it.
const String BLANK = " ";

// Expects r and c in 0..2 and a state that is an array of rows; nothing is checked here.
String cell(const Lib_AI_WorldState* b, int r, int c) {
    return b->state.as_array_ref()[r].as_array_ref()[c].to_string();
}

// Marks of `mark` in each full row and column: 3 for each, diagonals nothing.
int64_t lines_of(const Lib_AI_WorldState* b, const String& mark) {
    int64_t points = 0;
    for (int r = 0; r < 3; ++r) {
        int n = 0;
        for (int c = 0; c < 3; ++c) n += cell(b, r, c) == mark;
        if (n >= 3) points += n;
    }
    for (int c = 0; c < 3; ++c) {
        int n = 0;
        for (int r = 0; r < 3; ++r) n += cell(b, r, c) == mark;
        if (n >= 3) points += n;
    }
    return points;
}

}  // namespace

// ---- the player ---------------------------------------------------------------------------------

AI_PlayTrisPlayer::~AI_PlayTrisPlayer() {
    // Goes from user to used: the actions were given the actor by setActor, and the actor names
    // the owner in ownerPlayer, so the owner goes last.
    clearQueue();
    for (WA* a : actions) a->free();
    delete actor;
    delete owner;
}

// Expects a freshly made player and a dataset already loaded, since the tree is built from its
// rows at once. It does not set rand9, which must be there before the first play.
void AI_PlayTrisPlayer::init(const String& playerName, const std::shared_ptr<Lib_math_dataset>& ds) {
    name = playerName;
    dataset = ds;
    owner = new Player();
    owner->set_name("Player " + name);
    actor = new Sprite();
    actor->set_name("Sprite" + name);
    actor->ownerPlayer = Variant(owner);
    // Pushed row by row, so cell (r;c) has index r * 3 + c: "SET_X(1;2)" is actions[5]. The random
    // choice in play relies on exactly nine entries.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* a = new WA();
            a->init("SET_" + name + "(" + std::to_string(r) + ";" + std::to_string(c) + ")", WA::PARAM_TYPE_ARRAYINT);
            a->setActor(actor);
            actions.push_back(a);
        }
    tree = std::make_shared<Lib_AI_DecisionTree>();
    tree->isDynamicUpdatingDecisionTree = true;
    tree->rootPtr = tree->buildDecisionTree(dataset->data, nullptr, dataset->dataColNames);
    tree->saveDecisionTree(tree->rootPtr, AI_PlayTris::FOLDER + dataset->name + ".dtree");
    tree->printDecisionTree("", true, tree->rootPtr);
}

// Nine cells row by row, then "OUT" in the last place, where the dataset has its output column.
// Both the tree's question and the learned row use this layout, so its order must match the
// columns of the data files.
Array AI_PlayTrisPlayer::eventRow(const Lib_AI_WorldState* board) {
    Array row;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) row.push_back(cell(board, r, c));
    row.push_back("OUT");
    return row;
}

// Only the player's own points are returned; the opponent's are counted just for the printed line.
int64_t AI_PlayTrisPlayer::evaluateGamePoints(const Lib_AI_WorldState* board) const {
    const String other = name == "X" ? "Y" : "X";
    const int64_t mine = lines_of(board, name), theirs = lines_of(board, other);
    mx::print_line("evaluateGamePoints for " + name + " is " + std::to_string(mine) + " for enemy " +
                   std::to_string(theirs));
    return mine;
}

void AI_PlayTrisPlayer::clearQueue() {
    for (WA* a : learningQueue) a->free();
    learningQueue.clear();
}

// Asks the tree for a move, plays it on a new board and queues it; the queue is learned once a
// move earns points. The given board is not freed here, that is left to the caller.
Lib_AI_WorldState* AI_PlayTrisPlayer::play(Lib_AI_WorldState* board) {
    const Array row = eventRow(board);
    const Variant answer = tree->calcOutput(row, tree->rootPtr, dataset->dataColNames);
    WA* action = nullptr;
    // "EXPLORE" draws one of the nine moves at random; another answer must equal the
    // fullDefinition of an action, otherwise action stays null and the search below picks one.
    if (answer == Variant("EXPLORE")) {
        action = actions[size_t(rand9())];
    } else {
        for (WA* a : actions)
            if (Variant(a->fullDefinition) == answer) action = a;
    }
    auto applicable = [&](WA* a) {
        const Array& p = a->param.as_array_ref();
        return cell(board, int(p[0].to_int()), int(p[1].to_int())) == BLANK && a->isApplicableToState(board);
    };
    // An occupied cell or an unknown answer falls back to the first applicable move in row order:
    // with (0;0) taken, (0;1) is tried next.
    if (!action || !applicable(action)) {
        action = nullptr;
        for (WA* a : actions)
            if (applicable(a)) {
                action = a;
                break;
            }
    }
    // Returning the same pointer is the sign for "no move", which the caller tests before freeing
    // the old board.
    if (!action) return board;
    // A copy is queued because the same action is played again in later games, while each queued
    // move must keep its own inputEvent.
    WA* copy = action->duplicateObj();
    copy->inputEvent = row;
    actor->lifePoints = 0;
    owner->gamePoints = evaluateGamePoints(board);
    Lib_AI_WorldState* next = copy->executeAction(board);
    const Array& p = copy->param.as_array_ref();
    next->state.as_array_ref()[p[0].to_int()].as_array_ref()[p[1].to_int()] = copy->type == "SET_X" ? "X" : "Y";
    AI_PlayTris::printCube(next);
    // Points are set before executeAction and again here, after the mark is written, since
    // evaluateGamePoints reads the cells. With lifePoints 0 both times, only gamePoints can
    // differ.
    actor->lifePoints = 0;
    owner->gamePoints = evaluateGamePoints(next);
    copy->complete();
    learningQueue.push_back(copy);
    // The whole queue is learned, not just the last move: if X fills a row with its third move,
    // all three of its moves are learned, each with the board it was chosen on.
    if (copy->feedbackPointsOnInEventOutAction() > 0) {
        for (WA* a : learningQueue) {
            tree->learn(a->inputEvent.to_array(), Variant(a), dataset->data, dataset->dataColNames);
            mx::print_line(name + " has learned " + a->inputEvent.to_string() + " -> " + a->type);
        }
        clearQueue();
    }
    return next;
}

// Writes to the same .dtree path that init saved to, so the starting tree is replaced by the
// learned one.
void AI_PlayTrisPlayer::close() {
    dataset->saveData(AI_PlayTris::FOLDER + dataset->name + ".data", true);
    tree->printDecisionTree("", true, tree->rootPtr);
    tree->saveDecisionTree(tree->rootPtr, AI_PlayTris::FOLDER + dataset->name + ".dtree");
}

// ---- the example --------------------------------------------------------------------------------

MX_REGISTER_CLASS(AI_PlayTris)

void AI_PlayTris::_bind(mx::ClassBinder<AI_PlayTris>& b) {
    b.property("passes", &AI_PlayTris::passes);
    b.property("randomSeed", &AI_PlayTris::randomSeed);
    b.ready(&AI_PlayTris::_ready);
    b.method("test", &AI_PlayTris::test);
}

AI_PlayTris::AI_PlayTris() = default;
AI_PlayTris::~AI_PlayTris() = default;

// The whole self-play runs inside this call, so the scene waits until all passes are done.
void AI_PlayTris::_ready() {
    mx::print_line("AI_PlayTris: self-play of noughts and crosses starts");
    test();
}

Lib_AI_WorldState* AI_PlayTris::emptyBoard() {
    auto* b = new Lib_AI_WorldState();
    Array grid;
    for (int r = 0; r < 3; ++r) grid.push_back(Array{BLANK, BLANK, BLANK});
    b->state = grid;
    return b;
}

// Ends on a line of either player or, with no line, on a board without a blank cell, which is a
// draw.
bool AI_PlayTris::evaluateGameIsFinished(const Lib_AI_WorldState* board, const AI_PlayTrisPlayer& p1,
                                         const AI_PlayTrisPlayer& p2) {
    if (p1.evaluateGamePoints(board) == 3 || p2.evaluateGamePoints(board) == 3) return true;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (cell(board, r, c) == BLANK) return false;
    return true;
}

void AI_PlayTris::printCube(const Lib_AI_WorldState* board) {
    String text = "\nTRIS GRID XY:\n";
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) text += cell(board, r, c) + "|";
        text += "\n------\n";
    }
    text.pop_back();
    mx::print_line(text);
}

void AI_PlayTris::test() {
    // A seed of 0 or more makes the random draws repeatable; both players draw from this one
    // generator in turn.
    if (randomSeed >= 0) rng_.seed(uint32_t(randomSeed));
    auto rand9 = [this]() -> int64_t {
        // The remainder keeps the draw in 0..8: 31 gives 4, the centre cell (1;1).
        if (randomSeed >= 0) return int64_t(rng_() % 9);
        return math()->rand(0, 8);
    };
    auto load = [](const String& name) {
        auto ds = std::make_shared<Lib_math_dataset>();
        ds->name = name;
        ds->loadData(FOLDER + name + ".data", true);
        return ds;
    };
    auto dsX = load("playTris"), dsY = load("playTris_2");
    // Checked before any player is made, because init builds a tree from these rows.
    if (dsX->data.empty() || dsY->data.empty()) {
        mx::print_line("AI_PlayTris: ERROR the datasets need a header row and at least one row");
        return;
    }
    playerX = std::make_unique<AI_PlayTrisPlayer>();
    playerY = std::make_unique<AI_PlayTrisPlayer>();
    playerX->rand9 = playerY->rand9 = rand9;
    playerX->init("X", dsX);
    playerY->init("Y", dsY);
    mx::print_line("calcOutputAccuracy:" +
                   Variant(playerX->tree->calcOutputAccuracy(dsX->data, playerX->tree->rootPtr, dsX->dataColNames,
                                                             int(dsX->dataColNames.size()) - 1))
                       .to_string() +
                   "%");
    Lib_AI_WorldState* board = emptyBoard();
    printCube(board);
    // Owns the current board: the old one is freed only when play returned another. At a game's
    // end both queues are emptied too, so moves of a lost or drawn game are not learned with the
    // next one.
    auto move = [&](AI_PlayTrisPlayer& p) {
        Lib_AI_WorldState* next = p.play(board);
        if (next != board) {
            board->free();
            board = next;
        }
        if (evaluateGameIsFinished(board, *playerX, *playerY)) {
            ++gamesPlayed;
            board->free();
            board = emptyBoard();
            playerX->clearQueue();
            playerY->clearQueue();
        }
    };
    // A pass is one move by each side, not a game. If X ends a game, Y opens the next one in the
    // same pass.
    for (int64_t i = 0; i < passes; ++i) {
        move(*playerX);
        move(*playerY);
    }
    // A game still open after the last pass is dropped and not counted in gamesPlayed.
    board->free();
    playerX->close();
    playerY->close();
}
