// What the war demos share: their field placed on the war map, one cell a letter of the
// rows, of the kind `kind_of` names for the letter, named after the kind, row and column.
#pragma once

#include <string>

#include "src/AppGames/Bellatrox/WarMap.h"

inline void build_war_demo_field(WarMap* war, const char* const* rows, int row_count, int col_count,
                                 const char* (*kind_of)(char)) {
    for (int r = 0; r < row_count && r < war->getRowCount(); ++r)
        for (int c = 0; c < col_count && c < war->getColCount(); ++c) {
            const char* kind = kind_of(rows[r][c]);
            war->buildMapSingleCell(mx::String(kind) + "_" + std::to_string(r) + "_" + std::to_string(c), kind, -1, r,
                                    c, mx::Variant());
        }
}
