// The frame: order of its phases, fixed-rate steps, input delivery, timers, deferred
// calls, groups, the current scene, quitting and the virtual clock.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/InputEvent.h"
#include "engine/scene/SceneTree.h"

using namespace mx;

namespace {

// One log shared by the nodes, hooks and signal handlers, so that entries from different sources
// end up in the order they happened. Nodes write "name.phase".
std::vector<String> trace;

// Logs every phase it is called in. Its public fields let a test make it queue a deferred call,
// stop an input event or chain deferred calls.
class Phased : public Node {
    MX_CLASS(Phased, Node)
public:
    void _physics_process(double) { trace.push_back(get_name() + ".physics"); }
    void _process(double) {
        trace.push_back(get_name() + ".process");
        if (defer_once) {
            // Cleared before the call is queued, so that one frame queues it and later frames do
            // not.
            defer_once = false;
            call_deferred("deferred_note", "deferred");
        }
    }
    void _input(const InputEventRef&) {
        trace.push_back(get_name() + ".input");
        if (handle_input) get_tree()->set_input_as_handled();
    }
    void _unhandled_input(const InputEventRef&) { trace.push_back(get_name() + ".unhandled"); }
    // Queues itself again while chain is above zero, so a chain of n gives n + 1 entries for one
    // outside call.
    void deferred_note(const String& s) {
        trace.push_back(get_name() + "." + s);
        if (chain > 0) {
            --chain;
            call_deferred("deferred_note", "chained");
        }
    }
    void ping(int64_t n) { trace.push_back(get_name() + ".ping" + std::to_string(n)); }
    bool defer_once = false;
    bool handle_input = false;
    int chain = 0;
};

// Binds only the input step, so it has to be missing from the unhandled pass that Phased nodes
// take part in.
class PlainInput : public Node {
    MX_CLASS(PlainInput, Node)
public:
    void _input(const InputEventRef&) { trace.push_back(get_name() + ".input"); }
};

// The node is named before it enters the tree. The parent holds it from then on; the returned
// pointer is for access only.
Phased* phased(const String& name, Node* parent) {
    auto* n = new Phased();
    n->set_name(name);
    parent->add_child(n);
    return n;
}

}  // namespace

MX_REGISTER_CLASS(Phased)
MX_REGISTER_CLASS(PlainInput)

void Phased::_bind(ClassBinder<Phased>& b) {
    // These bindings name the phases the class takes part in. The two methods are bound by name
    // because call_deferred and call_group look them up that way.
    b.physics_process(&Phased::_physics_process).process(&Phased::_process);
    b.input(&Phased::_input).unhandled_input(&Phased::_unhandled_input);
    b.method("deferred_note", &Phased::deferred_note);
    b.method("ping", &Phased::ping);
}
void PlainInput::_bind(ClassBinder<PlainInput>& b) { b.input(&PlainInput::_input); }

// The tree is a member, so each test gets a fresh one, and it is destroyed together with the nodes
// still in it.
class SceneTreeTest : public testing::Test {
protected:
    // The log is a global and outlives a test, so entries of the test before have to be dropped.
    void SetUp() override { trace.clear(); }
    SceneTree tree;
    Node* root() { return tree.get_root(); }
};

TEST_F(SceneTreeTest, OneFrameRunsItsPhasesInOrder) {
    Phased* a = phased("A", root());
    a->defer_once = true;
    tree.connect_fn("physics_frame", nullptr, [](const Array&) { trace.push_back("physics_frame"); });
    tree.connect_fn("idle_frame", nullptr, [](const Array&) { trace.push_back("idle_frame"); });
    tree.hooks().physics_step = [](double) { trace.push_back("hook.physics"); };
    tree.hooks().after_process = [] { trace.push_back("hook.after_process"); };
    // A timer of zero seconds fires in the very next frame, after idle_frame and before the nodes'
    // process step.
    tree.create_timer(0.0)->connect_fn("timeout", nullptr, [](const Array&) { trace.push_back("timer"); });
    Phased* doomed = phased("Doomed", root());
    // With its steps switched off, this node can only show up in the log through its removal.
    doomed->set_process(false);
    doomed->set_physics_process(false);
    doomed->set_process_input(false);
    doomed->set_process_unhandled_input(false);
    doomed->connect_fn("tree_exiting", nullptr, [](const Array&) { trace.push_back("free"); });
    // Queued before the frame starts, yet the node leaves the tree only after the deferred calls,
    // as the last entry of the frame.
    doomed->queue_free();
    // The event waits in the tree until the frame takes it, which is why the input entries come
    // first in the log and not before the call.
    tree.push_input(std::make_shared<InputEvent>());

    EXPECT_TRUE(tree.iteration(1.0 / 60));
    EXPECT_EQ(trace, (std::vector<String>{"A.input", "A.unhandled", "physics_frame", "A.physics", "hook.physics",
                                          "idle_frame", "timer", "A.process", "hook.after_process", "A.deferred",
                                          "free"}));
    EXPECT_EQ(tree.get_frame(), 1u);
}

// The tree keeps its lists of stepping nodes: a switch turned, a node added, moved or
// removed shows in the next frame.
TEST_F(SceneTreeTest, StepListsFollowSwitchesAndTheTreeOrder) {
    Phased* a = phased("A", root());
    Phased* b = phased("B", root());
    a->set_physics_process(false);
    b->set_physics_process(false);
    // Runs one frame and returns a copy of its log, so earlier frames do not show in the
    // comparison.
    auto frame = [&] {
        trace.clear();
        tree.iteration(1.0 / 60);
        return trace;
    };
    EXPECT_EQ(frame(), (std::vector<String>{"A.process", "B.process"}));
    b->set_process(false);
    EXPECT_EQ(frame(), (std::vector<String>{"A.process"}));
    b->set_process(true);
    root()->move_child(b, 0);
    EXPECT_EQ(frame(), (std::vector<String>{"B.process", "A.process"}));
    // C is added last but under A, so it follows its parent: the order is that of the tree,
    // parents before children.
    Phased* c = phased("C", a);
    c->set_physics_process(false);
    EXPECT_EQ(frame(), (std::vector<String>{"B.process", "A.process", "C.process"}));
    root()->remove_child(a);
    EXPECT_EQ(frame(), (std::vector<String>{"B.process"}));
    a->set_process_internal(true);  // outside the tree: nothing changes
    EXPECT_EQ(frame(), (std::vector<String>{"B.process"}));
    // Once removed, a no longer belongs to the tree and the test has to delete it.
    delete a;
}

// Switches turned between frames without a change of the tree are taken in node by node:
// the frame still steps exactly the switched-on nodes in tree order, whether a few nodes
// changed or most, and whether a node turned off and on again before the frame.
TEST_F(SceneTreeTest, SwitchesTurnedBetweenFramesKeepTheTreeOrder) {
    std::vector<Phased*> nodes;
    for (int i = 0; i < 60; ++i) {
        // The first six nodes go under the root and the others under those six by remainder: N6,
        // N12 and so on to N54 under N0. Creation order therefore differs from tree order, which
        // N0, N6, N12 begins.
        Node* parent = i < 6 ? root() : nodes[size_t(i % 6)];  // two levels, children after parents
        nodes.push_back(phased("N" + std::to_string(i), parent));
        nodes.back()->set_physics_process(false);
    }
    // Works out the right order by itself, without the tree's lists. A parent is taken before its
    // children, and these are pushed last to first so that the first child comes off the stack
    // first.
    auto expected = [&] {
        std::vector<String> out;
        std::vector<Node*> stack{root()};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (n->is_processing()) out.push_back(n->get_name() + ".process");
            for (int i = n->get_child_count() - 1; i >= 0; --i) stack.push_back(n->get_child(i));
        }
        return out;
    };
    // A fixed seed gives the same picks in each run, so a failure can be repeated. The low 8 bits
    // are shifted away because they repeat after short periods in this kind of generator.
    uint32_t seed = 1;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    // Goes from no change to 60 picks among 60 nodes. A node may be picked more than once, so the
    // number of nodes that really change can be lower.
    for (int changes : {1, 3, 0, 2, 45, 1, 60, 5}) {
        for (int k = 0; k < changes; ++k) {
            Phased* n = nodes[next() % nodes.size()];
            n->set_process(!n->is_processing());
            if (k % 3 == 0) {  // off and on again before the frame
                n->set_process(!n->is_processing());
                n->set_process(!n->is_processing());
            }
        }
        trace.clear();
        tree.iteration(1.0 / 60);
        EXPECT_EQ(trace, expected()) << changes << " changes";
    }
}

TEST_F(SceneTreeTest, FixedRateStepsFollowTheElapsedTime) {
    phased("A", root());
    // Runs one frame of the given length and counts A's physics steps in it.
    auto steps = [&](double delta) {
        trace.clear();
        tree.iteration(delta);
        return std::count(trace.begin(), trace.end(), "A.physics");
    };
    EXPECT_EQ(steps(1.0 / 60), 1);
    EXPECT_EQ(steps(1.0 / 30), 2);
    // Half a step's time runs no step but is kept; the next half completes it, so the frame after
    // this one runs one.
    EXPECT_EQ(steps(1.0 / 120), 0);
    EXPECT_EQ(steps(1.0 / 120), 1);
    // One second is worth 60 steps and is cut to the maximum. The single step in the next frame
    // shows that the rest is dropped and not carried over.
    EXPECT_EQ(steps(1.0), SceneTree::MAX_PHYSICS_STEPS);  // a long stall does not pile up
    EXPECT_EQ(steps(1.0 / 60), 1);
    // Adding 1/60 over and over gathers rounding errors; none of the 600 frames may gain or lose a
    // step from them.
    for (int i = 0; i < 600; ++i) EXPECT_EQ(steps(1.0 / 60), 1) << "frame " << i;  // no drift
}

TEST_F(SceneTreeTest, InputGoesDeepestLastFirstUntilHandled) {
    Phased* a = phased("A", root());
    Phased* a1 = phased("A1", a);
    Phased* b = phased("B", root());
    auto* plain = new PlainInput();
    plain->set_name("P");
    a1->add_child(plain);
    std::vector<String> gui;
    tree.hooks().gui_input = [&](const InputEventRef&) { trace.push_back("gui"); };

    tree.push_input(std::make_shared<InputEvent>());
    tree.iteration(1.0 / 60);
    std::vector<String> inputs;
    // Keeps only the input entries; the log also holds the physics and process steps of the same
    // frame.
    for (auto& s : trace)
        if (s.find("input") != String::npos || s.find("unhandled") != String::npos || s == "gui") inputs.push_back(s);
    // P sits below A1, which sits below A, so the order is the tree order reversed. The gui hook
    // runs between the two passes.
    EXPECT_EQ(inputs, (std::vector<String>{"B.input", "P.input", "A1.input", "A.input", "gui", "B.unhandled",
                                           "A1.unhandled", "A.unhandled"}));

    trace.clear();
    a1->handle_input = true;
    b->set_process_input(false);
    tree.push_input(std::make_shared<InputEvent>());
    tree.iteration(1.0 / 60);
    inputs.clear();
    for (auto& s : trace)
        if (s.find("input") != String::npos || s.find("unhandled") != String::npos || s == "gui") inputs.push_back(s);
    // B is missing because its input is switched off. A1 marks the event as handled, which keeps
    // it from A, the gui hook and the whole unhandled pass.
    EXPECT_EQ(inputs, (std::vector<String>{"P.input", "A1.input"}));
    EXPECT_TRUE(tree.is_input_handled());
}

TEST_F(SceneTreeTest, TimersFireOnceAfterTheirTime) {
    int fired = 0;
    Ref<SceneTreeTimer> t = tree.create_timer(0.5);
    t->connect_fn("timeout", nullptr, [&](const Array&) { ++fired; });
    // Each frame advances 1/60 s, so 0.5 s takes 30 frames; after 29 of them one frame's time is
    // left.
    tree.step_frames(29);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(t->get_time_left(), 1.0 / 60, 1e-9);
    tree.step_frames(1);
    EXPECT_EQ(fired, 1);
    tree.step_frames(60);
    EXPECT_EQ(fired, 1);
}

TEST_F(SceneTreeTest, DeferredCallsQueuedWhileFlushingRunInTheSameFlush) {
    Phased* a = phased("A", root());
    a->set_process(false);
    a->set_physics_process(false);
    a->chain = 3;
    a->call_deferred("deferred_note", "first");
    tree.iteration(1.0 / 60);
    // One entry for the outside call and three for the chain, all within one frame.
    EXPECT_EQ(trace, (std::vector<String>{"A.first", "A.chained", "A.chained", "A.chained"}));

    // A chain that never ends is cut with a line and goes on next frame.
    trace.clear();
    a->chain = 1000000;
    a->call_deferred("deferred_note", "first");
    testing::internal::CaptureStderr();
    tree.iteration(1.0 / 60);
    // Each round runs one call, which queues the next, so exactly one is waiting when the limit is
    // reached.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "SceneTree: deferred calls keep queueing more; 1 left for the next frame\n");
    EXPECT_EQ(trace.size(), size_t(SceneTree::MAX_DEFERRED_ROUNDS));
    testing::internal::CaptureStderr();
    tree.iteration(1.0 / 60);
    testing::internal::GetCapturedStderr();
    // The log is not cleared between the two frames. The call left over goes on in the second
    // frame and runs up to the limit again, which doubles the count.
    EXPECT_EQ(trace.size(), size_t(2 * SceneTree::MAX_DEFERRED_ROUNDS));
    // Ends the chain, so that the call still waiting cannot queue another one.
    a->chain = 0;
}

TEST_F(SceneTreeTest, CallGroupInTreeOrderSkippingNodesWithoutTheMethod) {
    Phased* b = phased("B", root());
    Phased* a = phased("A", root());
    Node* plain = new Node();
    root()->add_child(plain);
    // The nodes join the group as A, plain, B, while the tree has B before A. The expected result
    // follows the tree.
    for (Node* n : {static_cast<Node*>(a), plain, static_cast<Node*>(b)}) n->add_to_group("g");
    a->set_process(false);
    b->set_process(false);
    testing::internal::CaptureStderr();
    tree.call_group("g", "ping", 4);
    // A group without members is no error: nothing is called and nothing is printed.
    tree.call_group("empty", "ping", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(trace, (std::vector<String>{"B.ping4", "A.ping4"}));
}

TEST_F(SceneTreeTest, RootCurrentSceneAndQuit) {
    EXPECT_EQ(root()->get_name(), "root");
    EXPECT_EQ(root()->get_path(), "/root");
    EXPECT_EQ(tree.get_current_scene(), nullptr);
    Node* first = new Node();
    root()->add_child(first);
    Node* second = new Node();
    root()->add_child(second);
    // As long as none is set, the current scene is the last child of the root.
    EXPECT_EQ(tree.get_current_scene(), second);
    tree.set_current_scene(first);
    EXPECT_EQ(tree.get_current_scene(), first);
    first->free();
    // The scene that was set is gone, so the answer falls back to the root's last child and not to
    // a dead pointer.
    EXPECT_EQ(tree.get_current_scene(), second);

    EXPECT_FALSE(tree.is_quit_requested());
    tree.quit(3);
    // After quit the frame calls return false, which is the sign for a main loop to stop; the code
    // stays readable.
    EXPECT_FALSE(tree.iteration(1.0 / 60));
    EXPECT_EQ(tree.get_exit_code(), 3);
    EXPECT_FALSE(tree.step_frames(5));
}

TEST_F(SceneTreeTest, StepFramesAdvancesTheVirtualClock) {
    // The exact figures below hold only if time moves with the frames and not with the real clock.
    ASSERT_TRUE(Clock::is_virtual());
    uint64_t start = Clock::ticks_usec();
    int64_t wall = Clock::system_time_msecs();
    tree.step_frames(60);
    EXPECT_EQ(Clock::ticks_usec() - start, 1000000u);
    EXPECT_EQ(Clock::system_time_msecs() - wall, 1000);
    tree.step_frames(3);
    // A frame is 16,666.67 microseconds. Cutting that to 16,666 each time would give 999,960 after
    // 60 frames, so the fractions have to be carried to reach 1,000,000 and then 1,050,000.
    EXPECT_EQ(Clock::ticks_usec() - start, 1050000u);
}

TEST_F(SceneTreeTest, DestroyingTheTreeRunsExitStepsAndFreesQueuedNodes) {
    // A second tree beside the fixture's; as the newest one it takes what is queued from here on.
    auto* t = new SceneTree();
    int exits = 0;
    Node* n = new Node();
    t->get_root()->add_child(n);
    n->connect_fn("tree_exiting", nullptr, [&](const Array&) { ++exits; });
    Node* loose = new Node();
    // The id is kept because the pointer must not be used after the node is gone, while a lookup
    // by id can still tell that it is.
    ObjectID lid = loose->get_instance_id();
    loose->queue_free();  // queued on the newest tree
    delete t;
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(ObjectDB::get_instance(lid), nullptr);
    // With the newer tree destroyed, the fixture's tree is the current one again.
    EXPECT_EQ(SceneTree::get_singleton(), &tree);
}
