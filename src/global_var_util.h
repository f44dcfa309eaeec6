// Small node helpers shared by the global_var_*.cpp files; not for use outside them.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/SceneTree.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "src/lib/Date.h"

namespace global_var_detail {

inline mx::Node* tree_root_of(const global_var* g) {
    return g->get_tree() ? g->get_tree()->get_root() : nullptr;
}

// Controls and 2D nodes both answer these by name.
inline mx::Vector2 node_size(mx::Node* n) {
    return n && n->has_method("get_size") ? n->call("get_size").to_vector2() : mx::Vector2();
}
inline void set_node_position(mx::Node* n, mx::Vector2 p) {
    if (n && n->has_method("set_position")) n->call("set_position", p);
}

inline mx::String today_yyyymmdd() { return Date().getDateYYYYMMDD(); }

}  // namespace global_var_detail
