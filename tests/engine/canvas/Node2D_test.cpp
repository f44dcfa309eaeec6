// Transforms of 2D nodes: global forms through parents, the inverse setters, and the
// rules of the item chain (plain nodes and top-level items).
#include "engine/canvas/Node2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/scene/SceneTree.h"
#include "engine/ui/Control.h"

namespace mx {
namespace {

// Checks how 2D nodes combine their local position, rotation and scale with those of their
// parents, and how the global setters undo that. The early tests compare with points worked out by
// hand. The last one compares the kept global transform with one multiplied afresh up the chain,
// after each kind of change that could leave the kept one out of date.
void expect_near(Vector2 a, Vector2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-9) << what;
    EXPECT_NEAR(a.y, b.y, 1e-9) << what;
}

class Node2DTest : public testing::Test {
protected:
    SceneTree tree;
    // Sets the parts while the node is still outside the tree, then hands it to the parent. All
    // values are local to that parent.
    Node2D* make(Node* parent, Vector2 pos, real_t deg, Vector2 scale) {
        auto* n = new Node2D();
        n->set_position(pos);
        n->set_rotation_degrees(deg);
        n->set_scale(scale);
        parent->add_child(n);
        return n;
    }
};

TEST_F(Node2DTest, GlobalFormsComposeThroughParents) {
    Node2D* a = make(tree.get_root(), Vector2(10, 0), 90, Vector2(2, 2));
    Node2D* b = make(a, Vector2(5, 0), 45, Vector2(1, 3));
    Node2D* c = make(b, Vector2(0, 1), 0, Vector2(1, 1));
    // a turns +x into +y and doubles: b sits at (10, 10).
    expect_near(b->get_global_position(), Vector2(10, 10), "b");
    EXPECT_NEAR(b->get_global_rotation_degrees(), 135, 1e-9);
    expect_near(b->get_global_scale(), Vector2(2, 6), "b scale");
    // c is one unit along b's y axis: scaled by 3 and 2, turned by 135 degrees.
    Vector2 expected = Vector2(10, 10) + Vector2(0, 6).rotated(deg2rad(135));
    expect_near(c->get_global_position(), expected, "c");
    expect_near(c->to_local(c->get_global_position()), Vector2(), "to_local of own origin");
    expect_near(b->to_global(Vector2(0, 1)), expected, "to_global");
    expect_near(b->to_local(b->to_global(Vector2(3, -7))), Vector2(3, -7), "round trip");
}

TEST_F(Node2DTest, GlobalSettersInvertTheParentChain) {
    Node2D* a = make(tree.get_root(), Vector2(-4, 7), 30, Vector2(2, 0.5));
    Node2D* b = make(a, Vector2(1, 1), -10, Vector2(1, 1));
    // With a turned by 30 degrees and scaled unevenly, b reaches this point only if the setter
    // undoes a's rotation and scale as well as its offset.
    b->set_global_position(Vector2(100, -50));
    expect_near(b->get_global_position(), Vector2(100, -50), "position");
    b->set_global_rotation(deg2rad(75));
    EXPECT_NEAR(b->get_global_rotation_degrees(), 75, 1e-9);
    expect_near(b->get_global_position(), Vector2(100, -50), "rotation keeps position");
    // Moves along the world's axes, not a's turned ones: (100, -50) + (1, 2) = (101, -48).
    b->global_translate(Vector2(1, 2));
    expect_near(b->get_global_position(), Vector2(101, -48), "global_translate");
}

TEST_F(Node2DTest, LookAtTranslateAndLocalMoves) {
    Node2D* a = make(tree.get_root(), Vector2(0, 0), 0, Vector2(1, 1));
    a->look_at(Vector2(0, 10));
    EXPECT_NEAR(a->get_rotation_degrees(), 90, 1e-9);
    a->move_local_x(5);
    expect_near(a->get_position(), Vector2(0, 5), "moves along its turned x axis");
    // Unlike move_local_x, this ignores the node's own rotation: (0, 5) + (1, 1) = (1, 6).
    a->translate(Vector2(1, 1));
    expect_near(a->get_position(), Vector2(1, 6), "translate");
    // From (1, 6) the target lies in direction (0, -6), at -90 degrees; less the node's own 90
    // that makes -180. The sign matters: +pi is the same direction but would fail here.
    EXPECT_NEAR(a->get_angle_to(Vector2(1, 0)), -MX_PI, 1e-9);
}

TEST_F(Node2DTest, PlainNodesAndTopLevelItemsBreakTheChain) {
    Node2D* a = make(tree.get_root(), Vector2(50, 50), 0, Vector2(2, 2));
    Node* plain = new Node();
    a->add_child(plain);
    Node2D* under_plain = make(plain, Vector2(1, 1), 0, Vector2(1, 1));
    // Inherited from a, this would be (50, 50) + 2 * (1, 1) = (52, 52).
    expect_near(under_plain->get_global_position(), Vector2(1, 1), "a plain node starts a new chain");
    Node2D* top = make(a, Vector2(3, 3), 0, Vector2(1, 1));
    expect_near(top->get_global_position(), Vector2(56, 56), "child");
    // Keeps the node's local (3, 3) but stops applying a's offset and scale, so the same numbers
    // now count as global.
    top->set_as_toplevel(true);
    expect_near(top->get_global_position(), Vector2(3, 3), "top level");
}

TEST_F(Node2DTest, PropertiesByNameAndAZeroScale) {
    Node2D* a = make(tree.get_root(), Vector2(), 0, Vector2(1, 1));
    EXPECT_TRUE(a->set("rotation_degrees", 180));
    // Both names give the same angle, one in degrees and one in radians, so setting either must
    // show in the other.
    EXPECT_NEAR(a->get("rotation").to_real(), MX_PI, 1e-12);
    EXPECT_TRUE(a->set("position", Vector2(3, 4)));
    EXPECT_EQ(a->get("global_position").to_vector2(), Vector2(3, 4));
    // A zero scale would make the inverse undefined; children still convert to finite points.
    a->set_scale(Vector2(0, 1));
    Node2D* b = make(a, Vector2(1, 1), 0, Vector2(1, 1));
    Vector2 p = b->to_local(Vector2(10, 10));
    // Only finiteness is checked, since no single local point corresponds to (10, 10) once the x
    // axis has collapsed.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// The global transform worked out afresh from the parts of every item up the chain.
Transform2D fresh_global(const CanvasItem* item) {
    Transform2D local = item->get_transform();
    // Rebuilds a Node2D's transform from its parts, so the result does not rest on a combined form
    // the node may hold. Other items, such as a Control, give their own transform.
    if (auto* n = dynamic_cast<const Node2D*>(item))
        local = Transform2D::from_parts(n->get_position(), n->get_rotation(), n->get_scale());
    // The walk ends at a top-level item or where there is no parent item; each parent is
    // multiplied on the left, so the outermost transform applies last.
    const CanvasItem* p = item->is_set_as_toplevel() ? nullptr : item->get_parent_item();
    return p ? fresh_global(p) * local : local;
}

// Global transforms are kept between reads: every change of a part, of the chain or of the
// top-level flag shows in the next read, down to the grandchildren.
TEST_F(Node2DTest, KeptGlobalTransformsFollowEveryChange) {
    struct Case {
        const char* what;
        // Every change gets the same five nodes: a holds b, plain and box, and b holds c. Each one
        // must leave c somewhere below a, because the loop reads c afterwards and frees only a.
        std::function<void(Node2D* a, Node2D* b, Node2D* c, Node* plain, Control* box)> change;
    };
    const std::vector<Case> cases = {
        {"grandparent moved", [](Node2D* a, Node2D*, Node2D*, Node*, Control*) { a->set_position(Vector2(7, -3)); }},
        {"grandparent turned", [](Node2D* a, Node2D*, Node2D*, Node*, Control*) { a->set_rotation(0.3); }},
        {"grandparent scaled", [](Node2D* a, Node2D*, Node2D*, Node*, Control*) { a->set_scale(Vector2(3, 0.5)); }},
        {"parent transform set",
         [](Node2D*, Node2D* b, Node2D*, Node*, Control*) { b->set_transform(Transform2D(1.2, Vector2(4, 4))); }},
        {"parent turned in degrees",
         [](Node2D*, Node2D* b, Node2D*, Node*, Control*) { b->set_rotation_degrees(-40); }},
        {"own global position", [](Node2D*, Node2D*, Node2D* c, Node*, Control*) { c->set_global_position(Vector2(9, 9)); }},
        {"own global rotation", [](Node2D*, Node2D*, Node2D* c, Node*, Control*) { c->set_global_rotation(2.0); }},
        {"parent made top level", [](Node2D*, Node2D* b, Node2D*, Node*, Control*) { b->set_as_toplevel(true); }},
        {"moved to the grandparent",
         [](Node2D* a, Node2D* b, Node2D* c, Node*, Control*) {
             b->remove_child(c);
             a->add_child(c);
         }},
        {"moved under a plain node",
         [](Node2D*, Node2D* b, Node2D* c, Node* plain, Control*) {
             b->remove_child(c);
             plain->add_child(c);
         }},
        {"moved under a control that then moves",
         [](Node2D*, Node2D* b, Node2D* c, Node*, Control* box) {
             b->remove_child(c);
             box->add_child(c);
             (void)c->get_global_transform();
             // c's transform was read just before under the new parent, so this move has to make
             // an already kept value stale, through a Control rather than a Node2D.
             box->set_position(Vector2(-20, 30));
         }},
        {"parent freed, a new parent",
         [](Node2D* a, Node2D* b, Node2D* c, Node*, Control*) {
             // c is still needed after b is freed, so it is taken out of b first.
             b->remove_child(c);
             a->remove_child(b);
             b->free();
             auto* nb = new Node2D();
             nb->set_position(Vector2(-1, 2));
             a->add_child(nb);
             nb->add_child(c);
         }},
    };
    for (const Case& k : cases) {
        Node2D* a = make(tree.get_root(), Vector2(10, 20), 30, Vector2(2, 2));
        Node2D* b = make(a, Vector2(5, 0), 45, Vector2(1, 3));
        Node2D* c = make(b, Vector2(0, 1), 10, Vector2(1, 1));
        Node* plain = new Node();
        a->add_child(plain);
        auto* box = new Control();
        box->set_position(Vector2(3, 4));
        a->add_child(box);
        // More than a sanity check: this read makes c keep its global transform, so the reads
        // after the change fail if the change did not mark it stale.
        EXPECT_EQ(c->get_global_transform(), fresh_global(c)) << k.what << " (before)";
        k.change(a, b, c, plain, box);
        EXPECT_EQ(c->get_global_transform(), fresh_global(c)) << k.what;
        EXPECT_EQ(c->get_global_position(), fresh_global(c).origin) << k.what;
        // Frees the whole group, so the next case starts with new nodes and nothing kept from this
        // one.
        a->free();
    }
}

}  // namespace
}  // namespace mx
