// The maps' straight line of cells and terrain-mask names.
#include "src/AppGames/MapGeometry.h"

namespace map_geometry {

mx::Variant linear_path(int64_t rowStart, int64_t colStart, int64_t rowEnd, int64_t colEnd) {
    if (rowStart == rowEnd && colStart == colEnd) return mx::Variant();
    const int64_t dx = colEnd - colStart, dy = rowEnd - rowStart;
    const bool cols_major = !(dx * dx < dy * dy);
    const int64_t a = cols_major ? std::llabs(dy) : std::llabs(dx);
    const int64_t m = cols_major ? std::llabs(dx) : std::llabs(dy);
    const int64_t q = colStart > colEnd ? -1 : 1, s = rowStart > rowEnd ? -1 : 1;
    int64_t d = 2 * a - m;
    int64_t col = colStart, row = rowStart;
    mx::Array out;
    out.push_back(mx::Vector2(double(col), double(row)));
    for (int64_t k = 0; k < m; ++k) {
        if (d > 0) {
            col += q;
            row += s;
            d += 2 * (a - m);
        } else {
            if (cols_major) col += q;
            else row += s;
            d += 2 * a;
        }
        out.push_back(mx::Vector2(double(col), double(row)));
    }
    return out;
}

mx::String mask_to_string(int64_t mask) {
    mx::String s;
    for (int bit = 0; bit < 9; ++bit)
        if ((mask >> bit) & 1) s += mx::String(map_support::MASK_KIND_NAMES[bit]) + ",";
    return s;
}

}  // namespace map_geometry
