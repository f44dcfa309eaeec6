// The computer's mind for one map actor: turns what happens to the actor into event rows of
// eight cells, asks its decision tree which world action a row calls for, queues it, carries
// out the front of the queue once per step, and teaches the tree a row whose action raised
// the actor's points. A second tree, which never learns, gives the actor's humour. Datasets
// and trees are shared through the engine cache by every brain configured with one file.
#pragma once

#include <memory>

#include "engine/scene/Node.h"

class ActorCore;
class Lib_AI_DecisionTree;
class Lib_AI_WorldAction;
class Lib_math_dataset;

class Behavior_AIbrain : public mx::Node {
    MX_CLASS(Behavior_AIbrain, mx::Node)
public:
    inline static const mx::String TREE_FOLDER = "assets/data/AI_MachineLearning/";

    // settings
    bool disabled = false;
    int64_t timeTriggerMs = 1000;
    int64_t timeHideNotAliveTriggerMs = 5000;
    bool timeoutDropTask = true;
    mx::String AI_Dataset_File = "";
    mx::String AI_Dataset_Humor_File = "";

    // state
    std::shared_ptr<Lib_AI_DecisionTree> AI_Engine, AI_Engine_Humor;
    std::shared_ptr<Lib_math_dataset> dataset, dataset_Humor;
    std::vector<Lib_AI_WorldAction*> queue;
    int64_t clock_lastAction_ms = -1;
    bool DEBUG = false;

    Behavior_AIbrain();
    ~Behavior_AIbrain() override;

    void _ready();
    void _process(double delta);
    void process_queue();
    void setActionInProgress(Lib_AI_WorldAction* action);
    void _on_Event(const mx::Array& eventData, const mx::String& eventDescription, mx::Node* target,
                   const mx::Variant& targetType, int64_t targetCategory, const mx::Variant& targetCategoryDescr);
    void _on_actionCompleted(Lib_AI_WorldAction* request);

    void _on_LookAround_In(mx::Node* obj);
    void _on_LookAround_Out(mx::Node* obj);
    void _on_AttackedBySprite(mx::Node* attacker);
    void _on_SpriteIsDead(mx::Node* sprite);
    void _on_primaryNeeds_Drink(mx::Node* sprite, const mx::Variant& delayMs);
    void _on_primaryNeeds_Eat(mx::Node* sprite, const mx::Variant& delayMs);
    void _on_primaryNeeds_Sleep(mx::Node* sprite, const mx::Variant& delayMs);
    void _on_primaryNeeds_Love(mx::Node* sprite, const mx::Variant& delayMs);
    void _on_primaryNeeds_Energy(mx::Node*, const mx::Variant&) {}
    void _on_primaryGrowUp(mx::Node*, const mx::Variant&) {}
    void _on_ProduceWaste(mx::Node*, const mx::Variant&) {}
    void _on_primaryDie(mx::Node* sprite);
    void _on_ChangeLoc(const mx::Variant& pos_last, const mx::Variant& newPos);
    void _on_Collision(const mx::Variant& colliderType, mx::Node* collider, const mx::Variant& where);
    void _on_PathFinished(const mx::Variant& pathName);
    void spriteIsDead(mx::Node* sprite);

    void updateUI();
    void _on_Manifest_gui_input(const mx::Variant& event);
    void printActionQueue() const;
    mx::Dictionary toDictionary() const;

    mx::Node* getSpriteToControl() const;
    Lib_AI_WorldAction* getLastActionExecuted() const { return lastAction_; }
    // The queue's definitions, front first.
    mx::Array queueDefinitions() const;

private:
    mx::WeakRef<mx::Node> sprite_, manifest_, manifest2_, treePanel_, session_;
    Lib_AI_WorldAction* lastAction_ = nullptr;

    ActorCore* core() const;
    bool asleep() const;  // disabled, no actor, or actor frozen
    mx::Array row(const mx::String& kind, const mx::String& word, const mx::Variant& desc,
                  const mx::Variant& name) const;
    void needRow(const mx::String& need, const mx::String& kind);
    void sightRow(const mx::String& kind, const mx::String& word, mx::Node* obj, const mx::String& descr);
    // The tree's answer node for a row, or none; the answer text through `answer`.
    std::shared_ptr<class Lib_AI_DecisionTreeNode> ask(const std::shared_ptr<Lib_AI_DecisionTree>& tree,
                                                      const std::shared_ptr<Lib_math_dataset>& ds,
                                                      const mx::Array& eventRow, mx::String& answer) const;
    void raiseHumour(const mx::Array& eventRow);
    Lib_AI_WorldAction* findEquivalent(const mx::String& def, mx::Node* target, const mx::Variant& targetType,
                                       int64_t targetCategory, const mx::Variant& targetCategoryDescr) const;
    void plan(const mx::String& answer, const mx::String& description, mx::Node* target,
              const mx::Variant& targetType, int64_t targetCategory, const mx::Variant& targetCategoryDescr,
              const mx::Array& eventRow, const std::shared_ptr<Lib_AI_DecisionTreeNode>& rule);
    void finish(Lib_AI_WorldAction* a);  // in progress, completed, completion handled
    void loadEngines(const mx::String& file, bool humour);
    void clearQueue();
    bool inQueue(const Lib_AI_WorldAction* a) const;
};
