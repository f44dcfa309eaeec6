// Small by-name helpers of the pointer-input layer: flags and properties of nodes of other
// subsystems, calls when a node has the operation, owners, rectangles, and the quick look-up
// of the first actor standing in a cell.
#pragma once

#include "engine/scene/Node.h"
#include "scenes/UI/UiWidgetSupport.h"

class Map;

namespace pointer_support {

inline mx::Node* node_of(const mx::Variant& v) { return dynamic_cast<mx::Node*>(v.to_object()); }
inline mx::Variant prop(mx::Node* n, const char* name) { return ui_kit::prop(n, name); }
// A boolean setting of a node; false when it has none.
inline bool flag(mx::Node* n, const char* name) { return prop(n, name).to_bool(); }
inline bool has_method_of(mx::Node* n, const char* method) { return n && n->has_method(method); }
template <class... A>
mx::Variant call_if_has(mx::Node* n, const char* method, const A&... args) {
    if (!has_method_of(n, method)) return mx::Variant();
    return n->call(method, mx::Variant(args)...);
}
// The answer of a query operation; `otherwise` when the node lacks it.
inline bool flag_call(mx::Node* n, const char* method, bool otherwise = false) {
    return has_method_of(n, method) ? n->call(method).to_bool() : otherwise;
}
// The owner player of an actor, item or cell: getOwnerPlayer(), else its `ownerPlayer`.
inline mx::Node* owner_of(mx::Node* n) {
    if (has_method_of(n, "getOwnerPlayer")) return node_of(n->call("getOwnerPlayer"));
    return node_of(prop(n, "ownerPlayer"));
}
// A template's kind ("Object", "Bullet", "MapCell", an actor's type) and its category.
inline mx::String type_of(mx::Node* n) {
    if (has_method_of(n, "getType")) return n->call("getType").to_string();
    return prop(n, "type").to_string();
}
inline mx::String category_of(mx::Node* n) {
    if (has_method_of(n, "getCategoryDesc")) return n->call("getCategoryDesc").to_string();
    return prop(n, "categoryDesc").to_string();
}
inline mx::Vector2 size_of(mx::Node* n) {
    return has_method_of(n, "get_size") ? n->call("get_size").to_vector2() : mx::Vector2();
}
inline void place_rect(mx::Node* rect, mx::Vector2 pos, mx::Vector2 size) {
    call_if_has(rect, "set_position", pos);
    call_if_has(rect, "set_size", size);
}

// The first child of `container` (in child order) that is enabled and alive and stands in
// `cell`, as the map's get_unit_fromMapCoord finds it. Candidates are sifted by their node
// position first, so only the few in the cell are asked by name; world nodes report their
// node position as getPosition. `need_alive` as for actors.
mx::Node* first_in_cell(const Map& map, mx::Node* container, mx::Vector2 cell, bool need_alive);

}  // namespace pointer_support
