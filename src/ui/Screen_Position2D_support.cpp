// The quick cell look-up of the pointer-input layer.
#include "src/ui/Screen_Position2D_support.h"

#include "engine/canvas/Node2D.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapQueries.h"

namespace pointer_support {

mx::Node* first_in_cell(const Map& map, mx::Node* container, mx::Vector2 cell, bool need_alive) {
    if (!container || !map_queries::whole_cell(cell) || !map.isValidMapCell(int64_t(cell.y), int64_t(cell.x)))
        return nullptr;
    for (mx::Node* n : container->get_children()) {
        // The node's own position sifts; the by-name test below decides.
        if (auto* n2 = dynamic_cast<mx::Node2D*>(n); n2 && map.world_to_map(n2->get_position()) != cell) continue;
        if (!map_support::is_enabled(n) || (need_alive && !map_support::is_alive(n))) continue;
        if (map.world_to_map(map_support::node_position(n)) == cell) return n;
    }
    return nullptr;
}

}  // namespace pointer_support
