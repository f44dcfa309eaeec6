// One task for one actor, written as a text such as "EAT" or GO_TO(Water): the task, its
// parameter, the actor and its target (both weak: a freed one reads as none), the clock
// stamps and the actor's points at both ends, whose difference is the reward.
#pragma once

#include "engine/scene/Node.h"
#include "src/lib/Lib_AutomaticTextParser.h"

class Lib_AI_WorldState;

class Lib_AI_WorldAction : public mx::Node {
    MX_CLASS(Lib_AI_WorldAction, mx::Node)
public:
    static constexpr int64_t TIMEOUT_EXECUTION_MS = 30000;
    static constexpr int64_t LOOK_AT_DEPENDENCY_MS = 1000;
    static constexpr int64_t SLEEP_FREEZE_MS = 30000;

    // The text parser's parameter kinds.
    inline static const mx::Variant& PARAM_TYPE_NONE = Lib_AutomaticTextParser::PARAM_TYPE_NONE;
    inline static const mx::Variant& PARAM_TYPE_STRING = Lib_AutomaticTextParser::PARAM_TYPE_STRING;
    inline static const mx::Variant& PARAM_TYPE_ARRAYSTR = Lib_AutomaticTextParser::PARAM_TYPE_ARRAYSTR;
    inline static const mx::Variant& PARAM_TYPE_ARRAYINT = Lib_AutomaticTextParser::PARAM_TYPE_ARRAYINT;
    inline static const mx::Variant& PARAM_TYPE_VECTOR2 = Lib_AutomaticTextParser::PARAM_TYPE_VECTOR2;
    inline static const mx::Variant& PARAM_TYPE_SPRITE = Lib_AutomaticTextParser::PARAM_TYPE_SPRITE;
    inline static const mx::Variant& PARAM_TYPE_MAPCELL = Lib_AutomaticTextParser::PARAM_TYPE_MAPCELL;
    inline static const mx::Variant& PARAM_TYPE_OBJECT = Lib_AutomaticTextParser::PARAM_TYPE_OBJECT;

    inline static const mx::String TASK_GO_TO = "GO_TO", TASK_GO_TO_HOME = "GO_TO_HOME",
                                   TASK_GO_TO_RANDOM = "GO_TO_RANDOM", TASK_GO_TO_PATH = "GO_TO_PATH",
                                   TASK_ATTACK = "ATTACK", TASK_FOLLOW = "FOLLOW", TASK_LOOK_AT = "LOOK_AT",
                                   TASK_EAT = "EAT", TASK_DRINK = "DRINK", TASK_SLEEP = "SLEEP",
                                   TASK_LOVE = "LOVE", TASK_PLAY = "PLAY", TASK_GENERATE = "GENERATE",
                                   TASK_BUILD = "BUILD", TASK_BECOME = "BECOME",
                                   TASK_GO_TO_FREE_AREA = "GO_TO_FREE_AREA", TASK_GIVE = "GIVE",
                                   TASK_DROP = "DROP", TASK_DROP_ALL = "DROP_ALL", TASK_RUN = "RUN";

    mx::String label = "";
    mx::String fullDefinition = "";
    mx::String type = "";
    mx::Variant param, paramType;
    mx::Variant targetType;  // text or nil
    int64_t targetCategory = -1;
    mx::Variant targetCategoryDescr;
    mx::Variant wherePos;  // Vector2 or nil
    double cost = 0;
    int64_t clock_startAction_ms = -1;
    int64_t clock_endAction_ms = 0;
    mx::Variant dependencyTimeMs;
    bool started = false;
    // The flag; the operation of the same name is `complete()` in C++ ("completed" by name).
    bool isCompleted = false;
    mx::Variant inputEvent;
    mx::WeakRef<mx::Object> actionGeneratedByAIrule;  // the tree node whose answer made it
    double points_startAction = 0, points_endAction = 0;
    mx::Array attributesPreconditionsTrue, attributesPreconditionsFalse;
    mx::Array attributesPostconditionsTrue, attributesPostconditionsFalse;
    int64_t action_moveToRandomPosCells = 1;
    bool DEBUG = false;

    void init(const mx::String& defStr, const mx::Variant& targetTypeP);
    Lib_AI_WorldAction* duplicateObj() const;
    void reset();
    bool isApplicableToState(const Lib_AI_WorldState* state) const;
    // The next state (owned by the caller), the given one when the action does not apply, or
    // nullptr without one.
    Lib_AI_WorldState* executeAction(Lib_AI_WorldState* worldState);
    void resolveParams(mx::Node* sprite);
    void executeWorldAction();
    void executeOnCompletedWorldAction();
    void complete();
    double feedbackPointsOnInEventOutAction() const { return points_endAction - points_startAction; }
    bool isTimeOutExecution() const;
    bool isTimeOutDependencyTimeMs() const;
    bool isEquivalentToAction(const mx::String& def, mx::Node* actorP, mx::Node* targetP,
                              const mx::Variant& targetTypeP, int64_t targetCategoryP,
                              const mx::Variant& targetCategoryDescrP) const;
    bool hasEquivalentTarget(mx::Node* targetP, const mx::Variant& targetTypeP, int64_t targetCategoryP,
                             const mx::Variant& targetCategoryDescrP) const;
    void mem_free();
    mx::String toTalkString() const;
    mx::String toDebugString() const;
    mx::String toManifestString() const;
    mx::String toString() const;

    mx::Node* getActor() const { return actor_.get(); }
    void setActor(mx::Node* a) { actor_ = a; }
    mx::Node* getTarget() const { return target_.get(); }
    void setTarget(mx::Node* t) { target_ = t; }
    // Whether the actor or the target was set and has been freed since; `dropLost` forgets
    // such a one for good.
    bool lostActorOrTarget() const {
        return (actor_.id() && !actor_.get()) || (target_.id() && !target_.get());
    }
    void dropLost() {
        if (!actor_.get()) actor_.reset();
        if (!target_.get()) target_.reset();
    }
    // The target with its kind, category, description and, when `withPos`, its position.
    void takeTarget(mx::Node* t, bool withPos);
    void forgetTarget();
    // A node's category (-1 without one), category description and kind (nil without).
    static int64_t categoryOf(mx::Node* n);
    static mx::Variant descrOf(mx::Node* n);
    static mx::Variant kindOf(mx::Node* n);
    // Life points plus the owner player's game points.
    static double pointsOf(mx::Node* actor);
    int64_t ageMs() const;
    mx::String status() const;

private:
    mx::WeakRef<mx::Node> actor_, target_;
    void setOnlyTarget(mx::Node* t);
    void clearTargetData();
    void generate();
};
