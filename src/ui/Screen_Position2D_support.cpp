// The quick cell look-up of the pointer-input layer.
#include "src/ui/Screen_Position2D_support.h"

#include <typeinfo>

#include "engine/canvas/Node2D.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapQueries.h"

namespace pointer_support {

mx::Node* first_in_cell(const Map& map, mx::Node* container, mx::Vector2 cell, bool need_alive) {
    if (!container || !map_queries::whole_cell(cell) || !map.isValidMapCell(int64_t(cell.y), int64_t(cell.x)))
        return nullptr;
    // The node's own position sifts; the by-name test below decides. Actors of one class
    // follow each other, so the cast is worked out once per class and kept as an offset.
    const std::type_info* last_type = nullptr;
    bool is_2d = false;
    std::ptrdiff_t offset = 0;
    for (mx::Node* n : container->get_children()) {
        if (const std::type_info* t = &typeid(*n); t != last_type) {
            last_type = t;
            auto* n2 = dynamic_cast<mx::Node2D*>(n);
            is_2d = n2 != nullptr;
            offset = n2 ? reinterpret_cast<char*>(n2) - reinterpret_cast<char*>(n) : 0;
        }
        if (is_2d) {
            auto* n2 = reinterpret_cast<mx::Node2D*>(reinterpret_cast<char*>(n) + offset);
            if (map.world_to_map(n2->get_position()) != cell) continue;
        }
        if (!map_support::is_enabled(n) || (need_alive && !map_support::is_alive(n))) continue;
        if (map.world_to_map(map_support::node_position(n)) == cell) return n;
    }
    return nullptr;
}

}  // namespace pointer_support
