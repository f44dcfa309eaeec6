// The war map's build: the editor layer, the battle dictionary, the path engines and the
// province references.
#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_Astar.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {

void init_engine(Lib_AI_Astar& e, WarMap& m) {
    e.astar_init(&m, m.map_size, m.movement_diagonals, m.array_full_defined);
    if (m.map_size_useAlsoNegative) e.map_size_useAlsoNegative = true;
    if (m.array_full_defined) e.weights = m.mapCellweights;
}

}  // namespace

void WarMap::setupPathEngines() {
    if (!AI_Astar) AI_Astar = std::make_shared<Lib_AI_Astar>();
    init_engine(*AI_Astar, *this);
    AI_Astar->astar_update_walkable_cells(obstacles);
    std::vector<Lib_AI_Astar*> locals;
    for (const Variant& v : AI_Astar_local_engines)
        if (auto* e = dynamic_cast<Lib_AI_Astar*>(v.to_object())) {
            init_engine(*e, *this);
            locals.push_back(e);
        }
    if (locals.empty()) return;
    const int rows = getRowCount(), cols = getColCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const Vector2 at{double(c), double(r)};
            if (obstacles.has(at)) continue;
            MapCell* cell = getLoc(r, c);
            for (const Variant& v : AI_Astar_local_engines) {
                auto* e = dynamic_cast<Lib_AI_Astar*>(v.to_object());
                if (!e) continue;
                Array own = localObstaclesOf(v);
                if (!cell->isAccessibleForUnitType(dynamic_cast<Node*>(e->spriteTemplate.to_object())) &&
                    !own.has(at))
                    own.push_back(at);
            }
        }
    for (const Variant& v : AI_Astar_local_engines)
        if (auto* e = dynamic_cast<Lib_AI_Astar*>(v.to_object())) {
            Array merged = obstacles.duplicate();
            merged.append_array(localObstaclesOf(v));
            e->astar_update_walkable_cells(merged);
        }
}
