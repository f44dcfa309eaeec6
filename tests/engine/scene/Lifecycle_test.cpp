// The lifecycle walk: order over the tree and over class levels, re-entering without a
// second ready, ready outside the tree, and trees changed from inside the steps.
#include <gtest/gtest.h>

#include "engine/scene/SceneTree.h"

using namespace mx;

namespace {

// Records lifecycle steps as text in one shared vector and compares it with the expected order.
// Two class levels that bind the same steps show the order within a node, and a third class
// changes the tree while a walk is running. Attaching, detaching and iterating the fixture's
// SceneTree drive the steps, so tests clear the vector after their setup to look at one phase
// alone. The fixture also clears it before each test, because the vector outlives them.
std::vector<String> lines;

// Two class levels that both register every step.
class LcBase : public Node {
    MX_CLASS(LcBase, Node)
public:
    // The node's name leads the line, so "P.base.enter" tells node, class level and step.
    void put(const char* level, const char* step) { lines.push_back(get_name() + "." + level + "." + step); }
    void _enter_tree() { put("base", "enter"); }
    void _ready() { put("base", "ready"); }
    void _exit_tree() { put("base", "exit"); }
    void _process(double) { put("base", "process"); }
    void _physics_process(double) { put("base", "physics"); }
};

// No step here calls the LcBase version; both levels run because each class binds its own methods
// in _bind.
class LcDerived : public LcBase {
    MX_CLASS(LcDerived, LcBase)
public:
    void _enter_tree() { put("derived", "enter"); }
    void _ready() { put("derived", "ready"); }
    void _exit_tree() { put("derived", "exit"); }
    void _process(double) { put("derived", "process"); }
    void _physics_process(double) { put("derived", "physics"); }
};

// Changes the tree from inside its steps.
class Meddler : public Node {
    MX_CLASS(Meddler, Node)
public:
    void _ready() {
        // Logged before the child is added, so the parent's line precedes the line of the child
        // that becomes ready inside add_child().
        lines.push_back(get_name() + ".ready");
        if (spawn) {
            // The new node keeps spawn at false, which ends the chain after one child.
            auto* n = new Meddler();
            n->set_name(get_name() + "Spawn");
            add_child(n);
        }
        if (free_in_ready) free_in_ready->free();  // waits for the end of the frame
    }
    void _exit_tree() {
        lines.push_back(get_name() + ".exit");
        if (remove_on_exit && remove_on_exit->get_parent()) {
            Node* victim = remove_on_exit;
            // Cleared before the node goes, so that a later exit of this one does not reach for a
            // freed node.
            remove_on_exit = nullptr;
            // Runs the victim's exit steps right here, nested in this node's own step and in the
            // outer removal walk.
            victim->get_parent()->remove_child(victim);
            victim->free();
        }
    }
    bool spawn = false;
    // Null turns this action off. Set it before the node enters the tree, since _ready reads it
    // then.
    Node* free_in_ready = nullptr;
    Node* remove_on_exit = nullptr;
};

// The caller owns the returned node until it gets a parent.
template <class T>
T* make(const String& name) {
    auto* n = new T();
    n->set_name(name);
    return n;
}

}  // namespace

MX_REGISTER_CLASS(LcBase)
MX_REGISTER_CLASS(LcDerived)
MX_REGISTER_CLASS(Meddler)

void LcBase::_bind(ClassBinder<LcBase>& b) {
    b.enter_tree(&LcBase::_enter_tree).ready(&LcBase::_ready).exit_tree(&LcBase::_exit_tree);
    b.process(&LcBase::_process).physics_process(&LcBase::_physics_process);
}
void LcDerived::_bind(ClassBinder<LcDerived>& b) {
    b.enter_tree(&LcDerived::_enter_tree).ready(&LcDerived::_ready).exit_tree(&LcDerived::_exit_tree);
    b.process(&LcDerived::_process).physics_process(&LcDerived::_physics_process);
}
// With no enter or per-frame step bound, Meddler adds just ready and exit lines.
void Meddler::_bind(ClassBinder<Meddler>& b) { b.ready(&Meddler::_ready).exit_tree(&Meddler::_exit_tree); }

class Lifecycle : public testing::Test {
protected:
    void SetUp() override { lines.clear(); }
    SceneTree tree;

    // P > C > G, all of the two-level class.
    LcDerived* build() {
        // The nodes are joined while detached, so no step runs yet; the walk starts when a test
        // attaches P, which the caller owns until then.
        auto* p = make<LcDerived>("P");
        auto* c = make<LcDerived>("C");
        c->add_child(make<LcDerived>("G"));
        p->add_child(c);
        return p;
    }
};

// Enter goes parents first, ready and exit go children first. Within a node the base level leads
// for enter and ready, and the derived level leads for exit.
TEST_F(Lifecycle, EnterAndReadyOrderOverTreeAndClassLevels) {
    LcDerived* p = build();
    tree.get_root()->add_child(p);
    EXPECT_EQ(lines, (std::vector<String>{
                         "P.base.enter", "P.derived.enter", "C.base.enter", "C.derived.enter", "G.base.enter",
                         "G.derived.enter", "G.base.ready", "G.derived.ready", "C.base.ready", "C.derived.ready",
                         "P.base.ready", "P.derived.ready"}));
    lines.clear();
    tree.get_root()->remove_child(p);
    EXPECT_EQ(lines, (std::vector<String>{"G.derived.exit", "G.base.exit", "C.derived.exit", "C.base.exit",
                                          "P.derived.exit", "P.base.exit"}));
    EXPECT_FALSE(p->is_inside_tree());
    EXPECT_FALSE(p->get_child(0)->is_inside_tree());
    // Removal hands the subtree back, so the test has to free it.
    p->free();
}

// One iteration walks the tree for physics and then again for process, parents first both times: 3
// nodes x 2 levels x 2 steps give 12 lines.
TEST_F(Lifecycle, PerFrameStepsInTreeOrderExtendingClassFirst) {
    tree.get_root()->add_child(build());
    lines.clear();
    tree.iteration(1.0 / 60);
    EXPECT_EQ(lines, (std::vector<String>{"P.derived.physics", "P.base.physics", "C.derived.physics",
                                          "C.base.physics", "G.derived.physics", "G.base.physics",
                                          "P.derived.process", "P.base.process", "C.derived.process",
                                          "C.base.process", "G.derived.process", "G.base.process"}));
    // Switched off per node.
    lines.clear();
    Node* c = tree.get_root()->get_node("P/C");
    c->set_process(false);
    c->set_physics_process(false);
    tree.iteration(1.0 / 60);
    // C drops 2 levels x 2 steps, so 12 - 4 = 8 lines remain. G still runs although its parent is
    // switched off.
    EXPECT_EQ(lines.size(), 8u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "C.base.process"), 0);
}

TEST_F(Lifecycle, SignalsFollowTheSteps) {
    LcDerived* p = build();
    Node* g = p->get_node("C/G");
    for (const char* sig : {"tree_entered", "ready", "tree_exiting", "tree_exited"}) {
        // Copied into the closures by value, because they run long after this loop has ended.
        String s = sig;
        p->connect_fn(s, nullptr, [s](const Array&) { lines.push_back("P:" + s); });
        g->connect_fn(s, nullptr, [s](const Array&) { lines.push_back("G:" + s); });
    }
    tree.get_root()->add_child(p);
    EXPECT_EQ(lines, (std::vector<String>{"P.base.enter", "P.derived.enter", "P:tree_entered", "C.base.enter",
                                          "C.derived.enter", "G.base.enter", "G.derived.enter", "G:tree_entered",
                                          "G.base.ready", "G.derived.ready", "G:ready", "C.base.ready",
                                          "C.derived.ready", "P.base.ready", "P.derived.ready", "P:ready"}));
    lines.clear();
    tree.get_root()->remove_child(p);
    // tree_exiting follows a node's own exit steps, while tree_exited waits until the whole
    // subtree has run its steps; that is why both tree_exited lines come after P.base.exit.
    EXPECT_EQ(lines, (std::vector<String>{"G.derived.exit", "G.base.exit", "G:tree_exiting", "C.derived.exit",
                                          "C.base.exit", "P.derived.exit", "P.base.exit", "P:tree_exiting",
                                          "G:tree_exited", "P:tree_exited"}));
    p->free();
}

// The scene stack detaches a scene and attaches it again later.
TEST_F(Lifecycle, ReenteringEntersAgainWithoutASecondReady) {
    LcDerived* p = build();
    Node* root = tree.get_root();
    root->add_child(p);
    root->remove_child(p);
    lines.clear();
    root->add_child(p);
    EXPECT_EQ(lines, (std::vector<String>{"P.base.enter", "P.derived.enter", "C.base.enter", "C.derived.enter",
                                          "G.base.enter", "G.derived.enter"}));
    EXPECT_TRUE(p->is_ready());

    // request_ready: ready once more on the next entry, for that node only.
    root->remove_child(p);
    p->get_node("C")->request_ready();
    lines.clear();
    root->add_child(p);
    // Six enter lines come first, so the tail holds the ready lines. Had P been made ready too,
    // its lines would stand last.
    EXPECT_EQ(std::vector<String>(lines.end() - 2, lines.end()),
              (std::vector<String>{"C.base.ready", "C.derived.ready"}));
}

// Called directly, ready has no once-only guard: 2 calls x 2 levels give 4 lines.
TEST_F(Lifecycle, RunReadyOutsideTheTreeRunsEveryLevelEachTime) {
    LcDerived* n = make<LcDerived>("Cell");
    n->run_ready();
    n->run_ready();
    EXPECT_EQ(lines, (std::vector<String>{"Cell.base.ready", "Cell.derived.ready", "Cell.base.ready",
                                          "Cell.derived.ready"}));
    EXPECT_FALSE(n->is_inside_tree());
    n->free();
    EXPECT_EQ(lines.size(), 4u);  // outside the tree: no exit steps
}

TEST_F(Lifecycle, TreeChangesFromInsideTheSteps) {
    // A ready step adds a child: the new child is ready once, before its parent finishes.
    auto* a = make<Meddler>("A");
    a->spawn = true;
    auto* b = make<Meddler>("B");
    auto* top = make<Node>("Top");
    top->add_child(a);
    top->add_child(b);
    tree.get_root()->add_child(top);
    // ASpawn enters and gets ready inside A's ready step, and so ahead of the sibling B.
    EXPECT_EQ(lines, (std::vector<String>{"A.ready", "ASpawn.ready", "B.ready"}));
    Node* spawn = a->get_node("ASpawn");
    ASSERT_NE(spawn, nullptr);
    EXPECT_TRUE(spawn->is_ready());

    // Children leave last first: B's exit step removes and frees A, which has not left yet.
    lines.clear();
    b->remove_on_exit = a;
    // An id is kept because the pointer may not be used once the node is gone; looking up the id
    // then gives null.
    ObjectID aid = a->get_instance_id();
    tree.get_root()->remove_child(top);
    // A leaves nested in B's exit step, with its child first. The outer walk still has A ahead of
    // it at that point and must not run its exit again, so each name appears once.
    EXPECT_EQ(lines, (std::vector<String>{"B.exit", "ASpawn.exit", "A.exit"}));
    // Only B is left: top is detached but keeps its remaining child.
    EXPECT_EQ(top->get_child_count(), 1);
    EXPECT_NE(ObjectDB::get_instance(aid), nullptr);
    tree.iteration(1.0 / 60);  // a free asked for during the walk happens at the end of the frame
    EXPECT_EQ(ObjectDB::get_instance(aid), nullptr);
    top->free();
}

// The free() comes from M's ready step while the walk is under way, so it turns into a queued
// deletion: the instance is still found, and flagged, until the iteration ends.
TEST_F(Lifecycle, FreeDuringReadyWaitsForTheEndOfTheFrame) {
    auto* victim = make<Node>("Victim");
    auto* m = make<Meddler>("M");
    m->free_in_ready = victim;
    auto* top = make<Node>("Top");
    top->add_child(victim);
    top->add_child(m);
    ObjectID vid = victim->get_instance_id();
    tree.get_root()->add_child(top);
    EXPECT_NE(ObjectDB::get_instance(vid), nullptr);
    EXPECT_TRUE(victim->is_queued_for_deletion());
    tree.iteration(1.0 / 60);
    EXPECT_EQ(ObjectDB::get_instance(vid), nullptr);
    // M stays; the freed node has taken itself out of its parent's list.
    EXPECT_EQ(top->get_child_count(), 1);
}
