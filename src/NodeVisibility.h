// Showing and hiding a node through its "visible" property, so plain canvas items,
// controls and canvas layers all answer; a null node or one without the property is
// left alone. The one show/hide helper of the application code.
#pragma once

#include "engine/scene/Node.h"

inline void set_node_visible(mx::Node* n, bool on) {
    if (n && n->has_property("visible")) n->set("visible", on);
}

inline bool is_node_visible(const mx::Node* n) {
    return n && n->has_property("visible") && n->get("visible").to_bool();
}
