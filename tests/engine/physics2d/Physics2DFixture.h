// Small builders for physics tests: a tree, boxes, circles and polygons as bodies.
#pragma once

#include <gtest/gtest.h>

#include "engine/physics2d/Area2D.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/KinematicBody2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/SceneTree.h"

namespace mx::test {

// Builds named bodies with one collision child each, and a scene tree to put them in. Shapes from
// box_shape and circle_shape go into add_body, while add_polygon_body takes the outline's points
// directly. A test makes a PhysicsTree first, since its scene node serves as the parent.
inline Ref<Shape2D> box_shape(Vector2 extents) {
    auto s = std::make_shared<RectangleShape2D>();
    // Extents are half sizes: {5, 5} makes a box 10 wide and 10 high.
    s->set_extents(extents);
    return s;
}

inline Ref<Shape2D> circle_shape(real_t r) {
    auto s = std::make_shared<CircleShape2D>();
    s->set_radius(r);
    return s;
}

template <class T>
T* add_body(Node* parent, const String& name, Vector2 pos, const Ref<Shape2D>& shape) {
    auto* b = new T();
    b->set_name(name);
    b->set_position(pos);
    auto* cs = new CollisionShape2D();
    cs->set_name("CollisionShape2D");
    cs->set_shape(shape);
    b->add_child(cs);
    // Added last, so the body enters the tree with its name, position and shape already set.
    parent->add_child(b);
    return b;
}

template <class T>
T* add_polygon_body(Node* parent, const String& name, Vector2 pos, const std::vector<Vector2>& pts) {
    auto* b = new T();
    b->set_name(name);
    b->set_position(pos);
    auto* cp = new CollisionPolygon2D();
    // Tests look the child up by this name to change its outline later.
    cp->set_name("CollisionPolygon2D");
    cp->set_polygon(pts);
    b->add_child(cp);
    parent->add_child(b);
    return b;
}

// A tree with one empty scene node under the root.
struct PhysicsTree {
    SceneTree tree;
    Node2D* scene = nullptr;
    PhysicsTree() {
        scene = new Node2D();
        scene->set_name("Scene");
        tree.get_root()->add_child(scene);
    }
    PhysicsWorld2D* world() { return PhysicsWorld2D::of(&tree); }
};

}  // namespace mx::test
