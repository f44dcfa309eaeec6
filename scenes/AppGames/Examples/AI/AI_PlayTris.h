// Console example of the AI library: two computer players, X and Y, play noughts and crosses
// against each other, each choosing its moves with its own decision tree and learning all its
// moves of a game as soon as one of them completes a row or a column. At the end both
// datasets and trees are saved under assets/data/AI_MachineLearning/.
#pragma once

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/scene/Node.h"

class Lib_AI_DecisionTree;
class Lib_AI_WorldAction;
class Lib_AI_WorldState;
class Lib_math_dataset;
class Player;
class Sprite;

// One of the two players: its tree, dataset, nine moves, learning queue and actor.
class AI_PlayTrisPlayer {
public:
    mx::String name;
    std::shared_ptr<Lib_AI_DecisionTree> tree;
    std::shared_ptr<Lib_math_dataset> dataset;
    std::vector<Lib_AI_WorldAction*> actions;
    std::vector<Lib_AI_WorldAction*> learningQueue;
    Sprite* actor = nullptr;
    Player* owner = nullptr;
    std::function<int64_t()> rand9;  // 0..8

    AI_PlayTrisPlayer() = default;
    AI_PlayTrisPlayer(const AI_PlayTrisPlayer&) = delete;
    AI_PlayTrisPlayer& operator=(const AI_PlayTrisPlayer&) = delete;
    ~AI_PlayTrisPlayer();

    void init(const mx::String& playerName, const std::shared_ptr<Lib_math_dataset>& ds);
    // One move; the new board (owned by the caller) or the given board when no move applies.
    Lib_AI_WorldState* play(Lib_AI_WorldState* board);
    int64_t evaluateGamePoints(const Lib_AI_WorldState* board) const;
    void clearQueue();
    void close();
    static mx::Array eventRow(const Lib_AI_WorldState* board);
};

class AI_PlayTris : public mx::Node {
    MX_CLASS(AI_PlayTris, mx::Node)
public:
    inline static const mx::String FOLDER = "assets/data/AI_MachineLearning/";
    int64_t passes = 10000;
    int64_t randomSeed = -1;  // -1: the math library's own generator

    std::unique_ptr<AI_PlayTrisPlayer> playerX, playerY;
    int64_t gamesPlayed = 0;

    AI_PlayTris();
    ~AI_PlayTris() override;
    void _ready();
    void test();
    static bool evaluateGameIsFinished(const Lib_AI_WorldState* board, const AI_PlayTrisPlayer& p1,
                                       const AI_PlayTrisPlayer& p2);
    static void printCube(const Lib_AI_WorldState* board);
    static Lib_AI_WorldState* emptyBoard();

private:
    std::mt19937 rng_;
};
