// Building small trees in tests: a new node of a class, named, under a parent.
#pragma once

#include "engine/scene/Node.h"

namespace mx::test {

template <class T>
T* add_node(Node* parent, const String& name) {
    T* n = new T();
    n->set_name(name);
    parent->add_child(n);
    return n;
}

}  // namespace mx::test
