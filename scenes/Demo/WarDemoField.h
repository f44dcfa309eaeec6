// The war demos' battlefields, one letter a cell, row by row: G grass, F forest, H hill,
// M mountain, W water, R road, A and B the Roman and Celtic strategic places.
#pragma once

#include <string>

#include "src/AppGames/Bellatrox/WarMap.h"

inline const char* war_demo_cell_kind(char c) {
    switch (c) {
        case 'F': return "Forest";
        case 'H': return "Hill";
        case 'M': return "Mountain";
        case 'W': return "Water";
        case 'R': return "Road";
        case 'A': return "StrategicROMAN";
        case 'B': return "StrategicCELTIC";
        default: return "Grass";
    }
}

// Places the field's cells on the war map through the type table, as far as the grid goes.
inline void war_demo_place_field(WarMap& war, const char* const* field, int rows, int cols) {
    for (int r = 0; r < rows && r < war.getRowCount(); ++r)
        for (int c = 0; c < cols && c < war.getColCount(); ++c) {
            const char* kind = war_demo_cell_kind(field[r][c]);
            war.buildMapSingleCell(mx::String(kind) + "_" + std::to_string(r) + "_" + std::to_string(c), kind, -1, r, c,
                                   mx::Variant());
        }
}
