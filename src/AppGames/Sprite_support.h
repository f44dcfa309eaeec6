// Small helpers of the actor's files: nodes from Variants, by-name properties of nodes of
// other subsystems, and the two-key form of positions in the state dictionary.
#pragma once

#include "engine/scene/Node.h"
#include "src/NodeVisibility.h"

namespace sprite_support {

inline mx::Node* as_node(const mx::Variant& v) { return dynamic_cast<mx::Node*>(v.to_object()); }
inline mx::Variant prop(const mx::Node* n, const char* p) {
    return n && n->has_property(p) ? n->get(p) : mx::Variant();
}
inline mx::Variant name_or_nil(const mx::Variant& v) {
    mx::Node* n = as_node(v);
    return n ? mx::Variant(n->get_name()) : mx::Variant();
}

}  // namespace sprite_support
