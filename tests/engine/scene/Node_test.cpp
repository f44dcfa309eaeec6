// Nodes: names, children, paths, search, groups, owners, freeing, deferred calls, copies.
#include <gtest/gtest.h>

#include "engine/scene/SceneTree.h"

using namespace mx;

namespace {

// Exercises the Node interface on small trees and compares pointers, ids looked up in ObjectDB and
// exact printed text. Crate binds properties, methods and a signal, which gives signal
// connections, deferred calls by name and duplication something to reach, while a helper builds
// the plain named nodes. Many tests hang their nodes below the root of the fixture's SceneTree;
// others build detached trees and free them by hand. Where a deletion or call is queued, the tree
// has to be iterated before its effect can be checked.
class Crate : public Node {
    MX_CLASS(Crate, Node)
public:
    int64_t weight = 1;
    Dictionary state;
    // Points at a vector the test owns, which must outlive the calls to note(); with null the text
    // is dropped.
    std::vector<String>* log = nullptr;
    void note(const String& s) {
        if (log) log->push_back(s);
    }
    // Runs while this very node is emitting "poke". Queueing the deletion keeps the node alive for
    // the handlers that are still to come.
    void on_signal() {
        note(get_name() + " freed itself");
        queue_free();
        queue_free();  // twice is harmless
    }
};

// Without a parent the result belongs to the caller. The name is set before adding, so add_child()
// settles a clash with a sibling.
Node* named(const String& name, Node* parent = nullptr) {
    auto* n = new Node();
    n->set_name(name);
    if (parent) parent->add_child(n);
    return n;
}

}  // namespace

MX_REGISTER_CLASS(Crate)

void Crate::_bind(ClassBinder<Crate>& b) {
    // Binding makes the members reachable by name: connect() and call_deferred() find "note" and
    // "on_signal" this way. The log pointer is left unbound.
    b.property("weight", &Crate::weight);
    b.property("state", &Crate::state);
    b.method("note", &Crate::note);
    b.method("on_signal", &Crate::on_signal);
    b.signal("poke");
}

class NodeTest : public testing::Test {
protected:
    SceneTree tree;
    Node* root() { return tree.get_root(); }
};

TEST_F(NodeTest, SiblingNamesStayUnique) {
    Node* p = named("P");
    struct Case {
        const char* wanted;
        const char* got;
    };
    // The rows share one parent, so their order matters. On a clash the trailing number counts on
    // to a free one: "Unit2" is taken and gives Unit3, "Unit9" gives Unit10, and "7" gives 8.
    // Slash and dot, which have a meaning in paths, become underscores.
    const Case cases[] = {{"Unit", "Unit"}, {"Unit", "Unit2"}, {"Unit2", "Unit3"}, {"Unit", "Unit4"},
                          {"Unit9", "Unit9"}, {"Unit9", "Unit10"}, {"a/b.c", "a_b_c"}, {"", "Node"},
                          {"", "Node2"}, {"7", "7"}, {"7", "8"}};
    for (const Case& c : cases) {
        auto* n = new Node();
        // An empty row leaves the name unset, and the node is called Node once it has been added.
        if (*c.wanted) n->set_name(c.wanted);
        p->add_child(n);
        EXPECT_EQ(n->get_name(), c.got) << c.wanted;
    }
    // A freed name is given out again.
    p->get_node("Unit2")->free();
    auto* again = new Node();
    again->set_name("Unit");
    p->add_child(again);
    // Unit, Unit3 and Unit4 are still taken, so the gap at 2 is filled before a higher number is
    // used.
    EXPECT_EQ(again->get_name(), "Unit2");

    // Renaming onto a sibling's name also gets a suffix, and emits "renamed".
    int renamed = 0;
    Node* n = p->get_node("Unit9");
    n->connect_fn("renamed", nullptr, [&](const Array&) { ++renamed; });
    n->set_name("Unit3");
    // Unit3 and Unit4 are both taken, so the search from Unit3 ends at Unit5.
    EXPECT_EQ(n->get_name(), "Unit5");
    EXPECT_EQ(p->get_node("Unit5"), n);
    EXPECT_EQ(p->get_node("Unit9"), nullptr);
    EXPECT_EQ(renamed, 1);
    // Setting the name it already has is no rename, so the signal stays silent.
    n->set_name("Unit5");
    EXPECT_EQ(renamed, 1);
    p->free();
}

TEST_F(NodeTest, ManySameNamedChildrenStayFast) {
    Node* p = named("P", root());
    // Trying the suffixes from the start for each new child would take about 20000 x 20000 / 2 =
    // 200 million probes. No time is asserted; a slow search shows as a long run.
    for (int i = 0; i < 20000; ++i) {
        auto* n = new Node();
        n->set_name("Cell");
        p->add_child(n);
    }
    // The first child is plain "Cell" and the second "Cell2", so the child at index i carries the
    // number i + 1: 19999 gives Cell20000, and Cell777 sits at 776.
    EXPECT_EQ(p->get_child(19999)->get_name(), "Cell20000");
    EXPECT_EQ(p->get_node("Cell777")->get_index(), 776);
}

TEST_F(NodeTest, ChildrenAddRemoveMove) {
    Node* a = named("A", root());
    Node* b = named("B", a);
    Node* c = named("C", a);
    Node* d = named("D", a);
    EXPECT_EQ(a->get_child_count(), 3);
    EXPECT_EQ(c->get_index(), 1);
    EXPECT_EQ(a->get_child(3), nullptr);
    EXPECT_EQ(a->get_child(-1), nullptr);
    // From {b, c, d} the move gives {d, b, c}; raise() then puts b at the end, {d, c, b}.
    a->move_child(d, 0);
    EXPECT_EQ(a->get_children(), (std::vector<Node*>{d, b, c}));
    b->raise();
    EXPECT_EQ(a->get_children(), (std::vector<Node*>{d, c, b}));
    EXPECT_TRUE(root()->is_a_parent_of(b));
    EXPECT_FALSE(b->is_a_parent_of(a));

    testing::internal::CaptureStderr();
    // These four calls are refused with one line each and leave the tree as it was, which the
    // steps below rely on.
    a->add_child(b);                // already has a parent
    b->add_child(a);                // an ancestor
    a->move_child(c, 5);            // out of range
    root()->remove_child(b);        // not a child
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Node.add_child(): 'B' already has a parent, 'A'\n"
              "Node.add_child(): 'A' is this node or one of its parents\n"
              "Node.move_child(): index 5 is out of range (3 children)\n"
              "Node.remove_child(): 'B' is not a child of 'root'\n");

    // Detached subtrees stay alive and belong to the caller.
    Node* sub = named("Sub", c);
    a->remove_child(c);
    EXPECT_EQ(c->get_parent(), nullptr);
    EXPECT_FALSE(c->is_inside_tree());
    EXPECT_EQ(c->get_child(0), sub);
    // Freeing c takes its child along, so the id of sub must stop resolving.
    ObjectID sid = sub->get_instance_id();
    c->free();
    EXPECT_EQ(ObjectDB::get_instance(sid), nullptr);

    Node* e = named("E");
    // With c gone, a holds d and b; e goes right behind d, at index 1.
    a->add_child_below_node(d, e);
    EXPECT_EQ(e->get_index(), 1);
}

TEST_F(NodeTest, PathsResolveOrGiveNull) {
    Node* scene = named("Scene", root());
    Node* world = named("World", scene);
    Node* map = named("Map", world);
    Node* ui = named("UI", scene);
    struct Case {
        Node* from;
        const char* path;
        Node* want;
    };
    // A leading slash starts above the root, so the path has to name it: "/root/Scene/World"
    // resolves and "/Scene" gives null. Doubled and trailing slashes are ignored, and a
    // ":position" tail does not affect which node is found.
    const Case cases[] = {
        {scene, "World/Map", map},     {map, "..", world},          {map, "../../UI", ui},
        {map, ".", map},               {map, "./../Map", map},      {ui, "/root/Scene/World", world},
        {ui, "/root", root()},         {scene, "World/Map/", map},  {scene, "World//Map", map},
        {scene, "World:position", world}, {scene, "Nope", nullptr}, {scene, "World/Nope/Map", nullptr},
        {scene, "/Scene", nullptr},    {root(), "../..", nullptr},  {scene, "", nullptr},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) EXPECT_EQ(c.from->get_node(c.path), c.want) << c.path;
    // A miss is silent, so callers may probe for a node without filling the log.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(scene->has_node("World/Map"));

    EXPECT_EQ(map->get_path(), "/root/Scene/World/Map");
    // Two steps up lead from Map over World to Scene, the nearest common ancestor, and one step
    // down leads to UI.
    EXPECT_EQ(map->get_path_to(ui), "../../UI");
    EXPECT_EQ(scene->get_path_to(map), "World/Map");
    EXPECT_EQ(map->get_path_to(map), ".");
    EXPECT_EQ(map->get_node(map->get_path_to(ui)), ui);

    // Outside the tree: relative paths work, absolute ones do not.
    root()->remove_child(scene);
    EXPECT_EQ(scene->get_node("World/Map"), map);
    EXPECT_EQ(scene->get_node("/root/Scene"), nullptr);
    EXPECT_EQ(map->get_path(), "");
    scene->free();
}

TEST_F(NodeTest, FindNodeWithWildcards) {
    Node* scene = named("Scene", root());
    Node* units = named("Units", scene);
    Node* u1 = named("UnitA1", units);
    Node* u2 = named("UnitB22", units);
    Node* deep = named("Ärger", u1);
    // By default find_node() passes over nodes without an owner, so these need one to be found.
    for (Node* n : {units, u1, u2, deep}) n->set_owner(scene);
    Node* loose = named("UnitLoose", scene);  // made in code: no owner

    struct Case {
        const char* mask;
        Node* want;
    };
    // "?" takes exactly one character: "Unit?" fits Units, while "?" alone fits no name here.
    // "?rger" matches although the first letter takes two bytes in UTF-8, so the comparison goes
    // by characters. For "Unit*" and "*" several nodes fit, and units wins because a parent is
    // tested before its children.
    const Case cases[] = {{"Units", units}, {"Unit*", units}, {"UnitB*", u2}, {"Unit?1", u1},
                          {"Unit??2", u2},  {"*22", u2},      {"?rger", deep}, {"*", units},
                          {"X*", nullptr},  {"Unit?", units},  {"?", nullptr}};
    for (const Case& c : cases) EXPECT_EQ(scene->find_node(c.mask), c.want) << c.mask;
    EXPECT_EQ(scene->find_node("UnitLoose"), nullptr);
    // The second argument turns on the search below the direct children and the third limits it to
    // owned nodes. UnitA1 is a grandchild of scene, so the next check misses it with false.
    EXPECT_EQ(scene->find_node("UnitLoose", true, false), loose);
    EXPECT_EQ(scene->find_node("UnitA1", false), nullptr);
    EXPECT_EQ(deep->find_parent("Sc*"), scene);
}

TEST_F(NodeTest, GroupsInTreeOrder) {
    Node* scene = named("Scene", root());
    Node* a = named("A", scene);
    Node* b = named("B", scene);
    Node* a1 = named("A1", a);
    // Added in the order b, a1, a on purpose: the lists below must follow the tree and not the
    // order of joining.
    for (Node* n : {b, a1, a}) n->add_to_group("units");
    EXPECT_TRUE(a->is_in_group("units"));
    EXPECT_EQ(tree.get_nodes_in_group("units"), (std::vector<Node*>{a, a1, b}));
    scene->move_child(b, 0);
    EXPECT_EQ(tree.get_nodes_in_group("units"), (std::vector<Node*>{b, a, a1}));

    // Leaving the tree leaves the tree's index; the node keeps its groups.
    scene->remove_child(a);
    EXPECT_EQ(tree.get_nodes_in_group("units"), (std::vector<Node*>{b}));
    EXPECT_TRUE(a1->is_in_group("units"));
    scene->add_child(a);
    EXPECT_EQ(tree.get_nodes_in_group("units"), (std::vector<Node*>{b, a, a1}));

    b->remove_from_group("units");
    EXPECT_FALSE(b->is_in_group("units"));
    EXPECT_EQ(tree.get_nodes_in_group_array("units").size(), 2);
    a->free();
    // b left the group by itself, and freeing a took a1 along; with its last member gone the group
    // no longer exists.
    EXPECT_FALSE(tree.has_group("units"));
    EXPECT_TRUE(tree.get_nodes_in_group("units").empty());
}

TEST_F(NodeTest, OwnerIsWeakAndMustBeAnAncestor) {
    Node* scene = named("Scene", root());
    Node* a = named("A", scene);
    Node* b = named("B", a);
    b->set_owner(scene);
    EXPECT_EQ(b->get_owner(), scene);
    testing::internal::CaptureStderr();
    // The owner must lie above the node, but b is a's child; the call prints a line and a's owner
    // stays null.
    a->set_owner(b);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Node.set_owner(): 'B' is not an ancestor of 'A'\n");
    EXPECT_EQ(a->get_owner(), nullptr);

    // Detaching keeps owners inside the subtree and forgets those outside it.
    Node* c = named("C", b);
    c->set_owner(a);
    scene->remove_child(a);
    // scene lies outside the detached part, so b forgets it. a is the top of that part and still
    // an ancestor of c, so c keeps it.
    EXPECT_EQ(b->get_owner(), nullptr);
    EXPECT_EQ(c->get_owner(), a);
    a->free();
}

TEST_F(NodeTest, QueueFreeAtTheEndOfTheFrame) {
    std::vector<String> log;
    auto* crate = new Crate();
    crate->set_name("Crate");
    crate->log = &log;
    Node* inner = named("Inner", crate);
    root()->add_child(crate);
    auto* other = new Crate();
    other->log = &log;
    root()->add_child(other);
    // Connected first and so called first, which puts the request to delete ahead of the second
    // handler.
    crate->connect("poke", crate, "on_signal");
    // "poke" is emitted without arguments; the bound array supplies the text that note() needs.
    crate->connect("poke", other, "note", Array{"after"});
    ObjectID cid = crate->get_instance_id(), iid = inner->get_instance_id();

    crate->emit_signal("poke");  // the handler queues its own node; later handlers still run
    EXPECT_EQ(log, (std::vector<String>{"Crate freed itself", "after"}));
    EXPECT_TRUE(crate->is_queued_for_deletion());
    EXPECT_NE(ObjectDB::get_instance(cid), nullptr);
    tree.iteration(1.0 / 60);
    EXPECT_EQ(ObjectDB::get_instance(cid), nullptr);
    EXPECT_EQ(ObjectDB::get_instance(iid), nullptr);
    // Only other is left below the root, and the count after the next round must be the same.
    EXPECT_EQ(root()->get_child_count(), 1);

    // A node whose parent is freed first is freed with it, once.
    Node* p = named("P", root());
    Node* q = named("Q", p);
    q->queue_free();
    p->queue_free();
    tree.iteration(1.0 / 60);
    EXPECT_EQ(root()->get_child_count(), 1);
}

// With no tree there is no end of a frame to wait for, so the node is gone when the call returns.
TEST(NodeNoTree, QueueFreeWithoutATreeFreesAtOnce) {
    Node* n = named("N");
    ObjectID id = n->get_instance_id();
    n->queue_free();
    EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
}

TEST_F(NodeTest, DeferredCallsAreDroppedWhenTheTargetIsFreed) {
    std::vector<String> log;
    auto* a = new Crate();
    a->log = &log;
    auto* b = new Crate();
    b->log = &log;
    root()->add_child(a);
    root()->add_child(b);
    a->call_deferred("note", "by name");
    a->call_deferred_fn([&] { log.push_back("by function"); });
    b->call_deferred("note", "gone");
    b->call_deferred_fn([&] { log.push_back("gone too"); });
    // Frees b while its calls are still queued; the one by name and the one by function must both
    // go with it, or they would run on a freed node.
    b->free();
    // Still empty, which shows that the calls were queued and not run on the spot.
    EXPECT_TRUE(log.empty());
    tree.iteration(1.0 / 60);
    EXPECT_EQ(log, (std::vector<String>{"by name", "by function"}));
}

TEST_F(NodeTest, DuplicateCopiesPropertiesGroupsChildrenAndOwners) {
    auto* c = new Crate();
    c->set_name("Crate");
    c->weight = 9;
    c->state["hp"] = 3;
    c->set_filename("scenes/Crate");
    c->add_to_group("persistent", true);
    Node* lid = named("Lid", c);
    Node* knob = named("Knob", lid);
    lid->set_owner(c);
    knob->set_owner(c);

    // The copy is detached and belongs to the caller, so both trees are freed at the end.
    Node* d = c->duplicate();
    ASSERT_NE(d, nullptr);
    // The cast proves that the copy has the source's class and is not a plain Node.
    auto* dc = dynamic_cast<Crate*>(d);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->get_name(), "Crate");
    EXPECT_EQ(dc->weight, 9);
    EXPECT_EQ(dc->get_filename(), "scenes/Crate");
    EXPECT_TRUE(dc->is_in_group("persistent"));
    ASSERT_NE(dc->get_node("Lid/Knob"), nullptr);
    // An owner inside the copied subtree is mapped to its counterpart: the knob's owner was c and
    // is now dc.
    EXPECT_EQ(dc->get_node("Lid/Knob")->get_owner(), dc);
    EXPECT_EQ(dc->get_node("Lid")->get_owner(), dc);
    dc->state["hp"] = 1;  // the copy's dictionary is its own
    EXPECT_EQ(c->state["hp"].to_int(), 3);
    c->free();
    d->free();
}

TEST_F(NodeTest, ReplaceByKeepsPlaceChildrenAndOwners) {
    Node* scene = named("Scene", root());
    Node* first = named("First", scene);
    Node* old = named("Old", scene);
    // A sibling behind old makes the index check tell: appending fresh at the end would not give
    // 1.
    named("Last", scene);
    Node* kid = named("Kid", old);
    old->set_owner(scene);
    kid->set_owner(scene);
    old->add_to_group("g");
    Node* fresh = named("Fresh");
    // The children move over with their owner, and the group comes along in this call.
    old->replace_by(fresh, true);
    EXPECT_EQ(fresh->get_index(), 1);
    EXPECT_EQ(fresh->get_parent(), scene);
    EXPECT_EQ(kid->get_parent(), fresh);
    EXPECT_EQ(kid->get_owner(), scene);
    EXPECT_EQ(fresh->get_owner(), scene);
    EXPECT_TRUE(fresh->is_in_group("g"));
    // The replaced node is left detached and without its child, so freeing it does not touch kid.
    EXPECT_EQ(old->get_parent(), nullptr);
    EXPECT_EQ(first->get_index(), 0);
    old->free();
}

TEST_F(NodeTest, PrintTreePretty) {
    Node* top = named("Top");
    Node* a = named("A", top);
    named("A1", a);
    named("B", top);
    testing::internal::CaptureStdout();
    top->print_tree_pretty();
    // A corner marks the last child and a tee one with siblings after it; the bar beside A1
    // carries the line on from A to B. The top node is drawn as a last child.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " ┖╴Top\n"
              "    ┠╴A\n"
              "    ┃  ┖╴A1\n"
              "    ┖╴B\n");
    // The instance id is not fixed in advance, so the expected text is put together from the node
    // itself.
    EXPECT_EQ(top->to_string(), "Top:[Node:" + std::to_string(top->get_instance_id()) + "]");
    top->free();
}
