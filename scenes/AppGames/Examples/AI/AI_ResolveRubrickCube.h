// Console example of the AI library: a Rubik's cube as a world state, six turning actions,
// and a training dataset generated from the solved cube by applying each action once; every
// rewarded pair (the stickers, the action) is learned into a decision tree and so recorded
// in the dataset, written to assets/data/AI_MachineLearning/rubikCube.data.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Node.h"

class Lib_AI_DecisionTree;
class Lib_AI_WorldAction;
class Lib_AI_WorldState;
class Lib_math_dataset;
class Player;
class Sprite;

class AI_ResolveRubrickCube : public mx::Node {
    MX_CLASS(AI_ResolveRubrickCube, mx::Node)
public:
    inline static const mx::String FOLDER = "assets/data/AI_MachineLearning/";
    inline static const char* const ACTIONS[6] = {"ROTATE_ORIZ_1", "ROTATE_ORIZ_2", "ROTATE_ORIZ_3",
                                                  "ROTATE_VERT_1", "ROTATE_VERT_2", "ROTATE_VERT_3"};

    std::shared_ptr<Lib_AI_DecisionTree> tree;
    std::shared_ptr<Lib_math_dataset> dataset;
    std::vector<Lib_AI_WorldAction*> actions;
    Sprite* actor = nullptr;
    Player* owner = nullptr;
    Lib_AI_WorldState* cube = nullptr;

    AI_ResolveRubrickCube();
    ~AI_ResolveRubrickCube() override;
    void _ready();
    void run();
    void generateDatasetFromZero(Lib_math_dataset& ds, Lib_AI_WorldState* solved,
                                 const std::vector<Lib_AI_WorldAction*>& acts);
    static void applyActionToWorld(Lib_AI_WorldState* state, const Lib_AI_WorldAction* action);
    static int64_t evaluateGamePoints(const Lib_AI_WorldState*) { return 10; }
    static mx::Array cubeToArrayEvent(const Lib_AI_WorldState* state);
    static void printCube(const Lib_AI_WorldState* state);
    static Lib_AI_WorldState* solvedCube();
};
