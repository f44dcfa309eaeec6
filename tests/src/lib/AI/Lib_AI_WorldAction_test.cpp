// World actions: the definition's parse table, the conditions on world states, the clock
// stamps and reward, equivalence, the status texts, and each task carried out on a real
// actor of the actor test scene (sight lists filled by hand, the virtual clock).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Clock.h"
#include "src/lib/AI/Lib_AI_WorldAction.h"
#include "src/lib/AI/Lib_AI_WorldState.h"
#include "src/lib/Lib_java.h"
#include "tests/src/AppGames/SpriteFixture.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using WA = Lib_AI_WorldAction;

namespace {

// Lets unique_ptr release engine objects through free() instead of delete. Because it takes the
// base mx::Object pointer, the same deleter serves the actions and the world states in these
// tests.
struct ActionDeleter {
    void operator()(mx::Object* o) const { o->free(); }
};
template <class T>
using Owned = std::unique_ptr<T, ActionDeleter>;

// Builds an action in two steps, a plain constructor and then init, and hands ownership to the
// caller. With the type left out, init receives a nil Variant, and a token in parentheses is then
// read as a String parameter.
Owned<WA> make(const String& def, const Variant& type = Variant()) {
    Owned<WA> a(new WA());
    a->init(def, type);
    return a;
}

// Each row gives a definition and a type hint, then the task, parameter and parameter type
// expected from init. The definition text itself must survive unchanged in both label and
// fullDefinition.
TEST(WorldAction, DefinitionsParseByTheParameterType) {
    struct Case {
        const char* def;
        Variant type;
        const char* task;
        Variant param;
        Variant paramType;
    };
    // The rows cover the edges of the parser: a missing closing parenthesis still yields Water, an
    // inner pair as in a(b) is kept whole, and an empty item between two semicolons stays as an
    // empty string. An explicit STRING or SPRITE type is remembered but leaves the parameter nil.
    const Case cases[] = {
        {"EAT", Variant(), "EAT", Variant(), Variant()},
        {"GO_TO(Water)", Variant(), "GO_TO", Variant("Water"), Variant("String")},
        {"GO_TO(Water", Variant(), "GO_TO", Variant("Water"), Variant("String")},
        {"GO_TO(a(b))", Variant(), "GO_TO", Variant("a(b)"), Variant("String")},
        {"P(3;x)", WA::PARAM_TYPE_ARRAYINT, "P", Variant(Array{int64_t(3), Lib_java::text_to_int("x")}),
         WA::PARAM_TYPE_ARRAYINT},
        {"P(a;;b)", WA::PARAM_TYPE_ARRAYSTR, "P", Variant(Array{"a", "", "b"}), WA::PARAM_TYPE_ARRAYSTR},
        {"P(4;5)", WA::PARAM_TYPE_VECTOR2, "P", Variant(Vector2(4, 5)), WA::PARAM_TYPE_VECTOR2},
        {"P(x)", WA::PARAM_TYPE_STRING, "P", Variant(), WA::PARAM_TYPE_STRING},
        {"P(x)", WA::PARAM_TYPE_SPRITE, "P", Variant(), WA::PARAM_TYPE_SPRITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def);
        auto a = make(c.def, c.type);
        EXPECT_EQ(a->type, c.task);
        EXPECT_EQ(a->param, c.param);
        EXPECT_EQ(a->paramType, c.paramType);
        EXPECT_EQ(a->label, c.def);
        EXPECT_EQ(a->fullDefinition, c.def);
        EXPECT_EQ(a->targetCategory, -1);
        // The second argument of init lands here as well as steering the parse, so for the plain
        // EAT row this is nil.
        EXPECT_EQ(a->targetCategoryDescr, c.type);
    }
}

TEST(WorldAction, StatesApplyByPreconditionsAndTheNextStateGetsThePostconditionsOnce) {
    auto a = make("MOVE(1;2)", WA::PARAM_TYPE_ARRAYINT);
    Owned<Lib_AI_WorldState> s(new Lib_AI_WorldState());
    s->state = Array{Array{1, 2}};
    s->attributesTrue = Array{"free"};
    EXPECT_TRUE(a->isApplicableToState(s.get()));  // empty lists always apply
    a->attributesPreconditionsTrue = Array{"free"};
    a->attributesPreconditionsFalse = Array{"won"};
    // The state holds free as true, but won is not yet in its false list. A false precondition
    // must be listed explicitly; being absent from the true list is not enough.
    EXPECT_FALSE(a->isApplicableToState(s.get()));
    // The returned pointer is s itself, so it must not be wrapped in a second owner.
    EXPECT_EQ(a->executeAction(s.get()), s.get());  // not applicable: the same state
    // The start is recorded even though the preconditions failed and no new state was made.
    EXPECT_TRUE(a->started);
    s->attributesFalse = Array{"won"};
    a->attributesPostconditionsTrue = Array{"moved", "moved"};
    a->attributesPostconditionsFalse = Array{"free"};
    // Now both preconditions hold, so the call creates a new state that the caller has to free,
    // hence the Owned wrapper.
    Owned<Lib_AI_WorldState> next(a->executeAction(s.get()));
    ASSERT_TRUE(next && next.get() != s.get());
    // The double entry moved arrives once. The lists of the new state hold just the
    // postconditions: free is gone from the true list and won from the false list, as neither is
    // carried over from s.
    EXPECT_EQ(next->attributesTrue, (Array{"moved"}));
    EXPECT_EQ(next->attributesFalse, (Array{"free"}));
    // The payload is a deep copy.
    next->state.as_array_ref()[0].as_array_ref()[0] = 9;
    EXPECT_EQ(s->state, Variant(Array{Array{1, 2}}));
    // A null state gives null back. Later tests use this form merely to stamp the start of an
    // action.
    EXPECT_EQ(a->executeAction(nullptr), nullptr);
}

TEST(WorldAction, ClockStampsTimeOutsResetAndStatusTexts) {
    // With the virtual clock, time moves by advance_msec alone, so the second counts and limits
    // below are exact.
    mx::Clock::set_virtual(true, 0, 1000000);
    auto a = make("EAT");
    EXPECT_EQ(a->toDebugString(), "[PLANNED]:EAT startedFrom 0s [EAT] (cost=0)");
    EXPECT_EQ(a->toString(), "EAT(cost=0)");
    EXPECT_TRUE(a->isTimeOutDependencyTimeMs());  // no dependency time
    a->executeAction(nullptr);
    mx::Clock::advance_msec(2500);
    // The 2500 ms since the start are shown in whole seconds, cut down to 2.
    EXPECT_EQ(a->toManifestString(), "[STARTED]:EAT s:2)");
    EXPECT_FALSE(a->isTimeOutExecution());
    // With 2500 ms elapsed a dependency time of 3000 ms has not run out yet. Without one, as
    // checked above, the dependency counts as run out from the beginning.
    a->dependencyTimeMs = 3000;
    EXPECT_FALSE(a->isTimeOutDependencyTimeMs());
    // Brings the elapsed time to 2500 + 27501 = 30001 ms, which is past both the execution limit
    // and the dependency time.
    mx::Clock::advance_msec(27501);
    EXPECT_TRUE(a->isTimeOutExecution());
    EXPECT_TRUE(a->isTimeOutDependencyTimeMs());
    // Goes through the call by name, so the method must stay registered as completed for the end
    // stamp and the status to be set.
    a->call("completed");
    EXPECT_TRUE(a->isCompleted);
    EXPECT_EQ(a->clock_endAction_ms, mx::Clock::system_time_msecs());
    EXPECT_EQ(a->status(), "[COMPLETED]");
    // Reset drops the start stamp. The clock still stands 30001 ms on, yet the execution time-out
    // reads false again because nothing is running.
    a->reset();
    EXPECT_EQ(a->toDebugString(), "[PLANNED]:EAT startedFrom 0s [EAT] (cost=0)");
    EXPECT_FALSE(a->isTimeOutExecution());
}

TEST(WorldAction, UnknownTypesPrintThreeLinesAndChangeNothing) {
    auto a = make("RUN(x)");
    // The action serves as its own actor here. Some actor has to be set, since executeWorldAction
    // does nothing without one and the error text would not be printed.
    a->setActor(a.get());  // any node: nothing is asked of it
    testing::internal::CaptureStdout();
    a->executeWorldAction();
    String out = testing::internal::GetCapturedStdout();
    const String stars = "***********************************************\n";
    EXPECT_EQ(out, stars + "Lib_AI_WorldAction:ERROR: The action:RUN is not known. Check the syntax!\n" + stars);
    // The unknown task leaves the action as it was after parsing: not started and with its
    // parameter in place.
    EXPECT_FALSE(a->started);
    EXPECT_EQ(a->param, Variant("x"));
}

// Shared ground for the tests that need a live scene: it adds helpers for an action bound to an
// actor and for placing items with a category description.
class WorldActionOnActors : public sprite_test::SpriteTest {
protected:
    // The clock is made virtual before the scene is built, so that nodes created by the base SetUp
    // already see virtual time.
    void SetUp() override {
        mx::Clock::set_virtual(true, 0, 5000000);
        SpriteTest::SetUp();
    }
    Owned<WA> on(const String& def, Sprite* s, const Variant& type = Variant()) {
        auto a = make(def, type);
        a->setActor(s);
        return a;
    }
    // Places an instance of a scene among the object nodes under a chosen name. The root of tmpl
    // must be a Node2D, as the cast result is used directly. The description is set by property
    // name before the node enters the tree, and it is what the actions match as Water or Food.
    Node* item(const char* tmpl, const String& name, Vector2 pos, const char* desc) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(tmpl);
        auto* n = dynamic_cast<mx::Node2D*>(packed->instance());
        n->set_name(name);
        n->set_position(pos);
        n->set("categoryDesc", desc);
        gv->objectsNodeContainer->add_child(n);
        return n;
    }
};

TEST_F(WorldActionOnActors, RewardIsThePointsGainedAndAnOwnerlessActorCountsItsLifeAlone) {
    Sprite* s = actor(sprite_test::WALKER, "A", Vector2(3, 3), "P1");
    frames(1);
    ActorPlayerDouble* p1 = player("P1");
    ASSERT_NE(p1, nullptr);
    s->lifePoints = 7;
    p1->gamePoints = 3;
    auto a = on("EAT", s);
    a->executeAction(nullptr);
    // Life 7 plus player points 3 gives the 10 stored at the start.
    EXPECT_EQ(a->points_startAction, 10);
    p1->gamePoints = 8;
    a->complete();
    // At completion the sum is 7 + 8 = 15, so the reward is 15 - 10 = 5.
    EXPECT_EQ(a->feedbackPointsOnInEventOutAction(), 5);
    Sprite* loner = actor(sprite_test::WALKER, "B", Vector2(4, 4));
    frames(1);
    loner->lifePoints = 12;
    // No owner was named for this actor, so there are no player points to add and the 12 life
    // points stand alone.
    EXPECT_EQ(WA::pointsOf(loner), 12);
    // Completed without starting: start points 0.
    auto b = on("EAT", loner);
    b->complete();
    EXPECT_EQ(b->feedbackPointsOnInEventOutAction(), 12);
}

TEST_F(WorldActionOnActors, ParametersResolveToPositionsOrTheNearestSeenNodeThenASceneNode) {
    Sprite* s = actor(sprite_test::WALKER, "A", Vector2(3, 3));
    frames(1);
    // With the ARRAYINT type the token is already two numbers, so it resolves straight to a
    // position without looking for a node.
    auto pos = on("GO_TO(64;128)", s, WA::PARAM_TYPE_ARRAYINT);
    pos->resolveParams(s);
    EXPECT_EQ(pos->wherePos, Variant(Vector2(64, 128)));
    Node* water = item("src/AppGames/ObjectCoin", "Pond", centre(5, 3), "Water");
    frames(1);
    auto byDesc = on("GO_TO(Water)", s);
    // Clearing the list first and then reporting the pond by hand makes it the sole entry in
    // sight, so the match does not depend on what the scene detected by itself.
    s->aroundObjects.clear();
    s->actionLookAround_In(water);
    byDesc->resolveParams(s);
    EXPECT_EQ(byDesc->getTarget(), water);
    EXPECT_EQ(byDesc->targetType, Variant("Object"));
    EXPECT_EQ(byDesc->targetCategoryDescr, Variant("Water"));
    EXPECT_EQ(byDesc->wherePos, Variant(centre(5, 3)));
    // Camp_Map matches nothing in the sight list, so the search goes on to the scene node with
    // that name, here a map cell.
    auto byName = on("GO_TO(Camp_Map)", s);
    byName->resolveParams(s);
    EXPECT_EQ(byName->getTarget(), map->getMapCellFromName("Camp_Map"));
    auto none = on("GO_TO(Nothing)", s);
    // A token that matches neither a seen node nor a scene node prints one line and leaves target
    // and position unset.
    testing::internal::CaptureStdout();
    none->resolveParams(s);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "* Can not identify from token Nothing\n");
    EXPECT_EQ(none->getTarget(), nullptr);
    EXPECT_TRUE(none->wherePos.is_nil());
}

TEST_F(WorldActionOnActors, NeedsFindTheirTargetByKindFollowOfAnItemCompletesLookAtWaitsASecond) {
    Sprite* s = actor(sprite_test::WALKER, "A", Vector2(3, 3));
    Node* food = item("src/AppGames/ObjectCoin", "Apple", centre(6, 3), "Food");
    frames(1);
    s->aroundObjects.clear();
    s->actionLookAround_In(food);
    auto eat = on("EAT", s);
    eat->targetType = "Object";
    eat->targetCategoryDescr = "Food";
    eat->executeAction(nullptr);
    eat->executeWorldAction();
    EXPECT_EQ(eat->getTarget(), food);
    EXPECT_EQ(s->fkTargetPos, Variant(centre(6, 3)));
    // Once a target is found, the description that led to it is cleared, so a later look at the
    // action sees a concrete node and no open wish.
    EXPECT_TRUE(eat->targetCategoryDescr.is_nil());
    EXPECT_EQ(eat->targetCategory, -1);
    // Only the apple is in sight, so a wish for Gold finds nothing and stays in place for another
    // try.
    auto hungry = on("EAT", s);
    hungry->targetType = "Object";
    hungry->targetCategoryDescr = "Gold";
    hungry->executeWorldAction();
    EXPECT_EQ(hungry->getTarget(), nullptr);  // no match: nothing changes
    EXPECT_EQ(hungry->targetCategoryDescr, Variant("Gold"));

    // An item does not move, so following it is finished on the first execution.
    auto follow = on("FOLLOW", s);
    follow->setTarget(food);
    follow->executeWorldAction();
    EXPECT_TRUE(follow->isCompleted);

    auto look = on("LOOK_AT", s);
    look->setTarget(food);
    // The start stamp must be set first, because the one-second wait is measured from it.
    look->executeAction(nullptr);
    look->executeWorldAction();
    EXPECT_EQ(look->dependencyTimeMs, Variant(int64_t(1000)));
    mx::Clock::advance_msec(1000);
    // The comparison is strict: at exactly 1000 ms the wait still holds, and at 1001 ms it is
    // over.
    EXPECT_FALSE(look->isTimeOutDependencyTimeMs());
    mx::Clock::advance_msec(1);
    EXPECT_TRUE(look->isTimeOutDependencyTimeMs());
}

TEST_F(WorldActionOnActors, RandomWalkIsSeededAndPathEndsAtItsLastPoint) {
    Sprite* s = actor(sprite_test::WALKER, "A", Vector2(8, 8));
    frames(1);
    // Repeats the walk from a given seed. The actor is released from its busy status afterwards,
    // so the second run starts from the same condition as the first and the two results can be
    // compared.
    auto walk = [&](unsigned seed) {
        std::srand(seed);
        auto a = on("GO_TO_RANDOM", s);
        a->action_moveToRandomPosCells = 3;
        a->executeWorldAction();
        Variant w = a->wherePos;
        s->freeFromBusyStatus();
        return w;
    };
    Variant w1 = walk(42);
    EXPECT_EQ(w1, walk(42));
    // The position may be nil, in which case there is no distance to check.
    if (!w1.is_nil()) {
        // The bound is 3 * 64 * 1.5 = 288. Three steps of 64 on both axes make a diagonal of about
        // 271.5, which fits below it.
        EXPECT_LE(w1.to_vector2().distance_to(centre(8, 8)), 3 * 64 * 1.5);
    }
    Node* paths = gv->mapNavigationPaths.get();
    // The path part runs if the map has navigation paths; its name is taken from the first child
    // instead of being fixed here.
    if (paths && paths->get_child_count() > 0) {
        String name = paths->get_child(0)->get_name();
        auto go = on("GO_TO_PATH(" + name + ")", s);
        go->executeWorldAction();
        ASSERT_TRUE(s->fkTargetListPos.is_array());
        Array pts = s->fkTargetListPos.to_array();
        // The actor gets the whole list of points, while the action remembers the last one as its
        // destination.
        EXPECT_EQ(go->wherePos, pts[pts.size() - 1]);
    }
    // An unknown path name leaves the position nil.
    auto lost = on("GO_TO_PATH(NoSuchPath)", s);
    lost->executeWorldAction();
    EXPECT_TRUE(lost->wherePos.is_nil());
}

TEST_F(WorldActionOnActors, GenerateInstancesOnlyProjectScenesIntoTheContainerOfTheirKind) {
    Sprite* s = actor(sprite_test::WALKER, "A", Vector2(3, 3), "P1");
    frames(1);
    auto gen = on("GENERATE(src/AppGames/ObjectCoin)", s);
    gen->executeWorldAction();
    Node* made = gen->getTarget();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_parent(), gv->objectsNodeContainer.get());
    // The new node is tied to the actor that made it and, through that actor, to player P1.
    EXPECT_EQ(made->get("sprite_owner").to_object(), s);
    EXPECT_EQ(made->get("ownerPlayer").to_object(), player("P1"));
    EXPECT_EQ(gen->targetType, Variant("Object"));
    EXPECT_TRUE(gen->wherePos.is_nil());
    // Counted after the one valid creation, so the comparison at the end shows that the refused
    // paths added no node.
    int before = gv->objectsNodeContainer->get_child_count();
    // An absolute path, a climb out of a project folder, a scene below tests and a climb behind
    // the res prefix. BUILD must turn down each of them with its message and without a target.
    for (const char* bad : {"/tmp/x", "scenes/../../etc/x", "tests/src/AppGames/fixtures/Unit", "res://../x"}) {
        SCOPED_TRACE(bad);
        auto refused = on(String("BUILD(") + bad + ")", s);
        testing::internal::CaptureStdout();
        refused->executeWorldAction();
        String out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, String("Lib_AI_WorldAction: BUILD refuses the scene path ") + bad + "\n");
        EXPECT_EQ(refused->getTarget(), nullptr);
    }
    EXPECT_EQ(gv->objectsNodeContainer->get_child_count(), before);
}

TEST_F(WorldActionOnActors, EquivalenceAndWeakActorAndTarget) {
    Sprite* s = actor(sprite_test::WALKER, "A", Vector2(3, 3));
    Node* food = item("src/AppGames/ObjectCoin", "Apple", centre(6, 3), "Food");
    Node* other = item("src/AppGames/ObjectCoin", "Pear", centre(7, 3), "Food");
    frames(1);
    auto a = on("EAT", s);
    // An action without a target is equivalent to whatever target is offered.
    EXPECT_TRUE(a->hasEquivalentTarget(food, "Object", 5, "Food"));  // no target: any
    a->takeTarget(food, false);
    // The same node is enough on its own, even with type, category and description unset.
    EXPECT_TRUE(a->hasEquivalentTarget(food, Variant(), -1, Variant()));
    EXPECT_TRUE(a->hasEquivalentTarget(other, "Object", 99, "Food"));  // category plays no part
    // For a different node the description has to agree: Water against Food fails although the
    // type is the same.
    EXPECT_FALSE(a->hasEquivalentTarget(other, "Object", 1, "Water"));
    // On top of the target rules the task name is compared, so DRINK fails in the next check with
    // otherwise equal arguments.
    EXPECT_TRUE(a->isEquivalentToAction("EAT", s, other, "Object", 1, "Food"));
    EXPECT_FALSE(a->isEquivalentToAction("DRINK", s, other, "Object", 1, "Food"));
    // The duplicate is a separate object that the caller must free. It keeps target and label, and
    // its start stamp reads -1, meaning not started.
    Owned<WA> copy(a->duplicateObj());
    EXPECT_EQ(copy->getTarget(), food);
    EXPECT_EQ(copy->label, "EAT");
    EXPECT_EQ(copy->clock_startAction_ms, -1);
    // Freed nodes read as none.
    food->free();
    EXPECT_EQ(a->getTarget(), nullptr);
    s->free();
    EXPECT_EQ(a->getActor(), nullptr);
    a->executeWorldAction();  // nothing without an actor
    EXPECT_EQ(WA::pointsOf(a->getActor()), 0);
}

}  // namespace
