// The maps' straight line of cells and terrain-mask names.
#include "src/AppGames/MapGeometry.h"

namespace map_geometry {

// Collects the cells visited by the shared line walk into an array, and spells out a terrain mask
// bit by bit.
mx::Variant linear_path(int64_t rowStart, int64_t colStart, int64_t rowEnd, int64_t colEnd) {
    if (rowStart == rowEnd && colStart == colEnd) return mx::Variant();
    mx::Array out;
    walk_line(rowStart, colStart, rowEnd, colEnd, [&](int64_t row, int64_t col, int64_t, int64_t) {
        out.push_back(mx::Vector2(double(col), double(row)));
        return true;
    });
    return out;
}

mx::String mask_to_string(int64_t mask) {
    mx::String s;
    // Reads bits 0 to 8 only; higher bits are ignored, and mask 0 gives an empty text.
    for (int bit = 0; bit < 9; ++bit)
        if ((mask >> bit) & 1) s += mx::String(map_support::MASK_KIND_NAMES[bit]) + ",";
    return s;
}

}  // namespace map_geometry
