// What the war demos share: their field placed on the war map, one cell a letter of the
// rows (G grass, F forest, H hill, M mountain, W water, R road, A and B the two sides'
// strategic places), named after its kind, row and column.
#pragma once

#include <string>

#include "src/AppGames/Bellatrox/WarMap.h"

// The cell kind of a letter of the field.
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

inline void build_war_demo_field(WarMap* war, const char* const* rows, int row_count, int col_count) {
    for (int r = 0; r < row_count && r < war->getRowCount(); ++r)
        for (int c = 0; c < col_count && c < war->getColCount(); ++c) {
            const char* kind = war_demo_cell_kind(rows[r][c]);
            war->buildMapSingleCell(mx::String(kind) + "_" + std::to_string(r) + "_" + std::to_string(c), kind, -1, r,
                                    c, mx::Variant());
        }
}
