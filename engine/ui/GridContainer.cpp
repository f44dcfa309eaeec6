// Grid containers.
#include "engine/ui/GridContainer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace mx {

// Sizes and places child controls in a grid. The minimum size and the sort both start from the
// same measurement of the children, so they agree on how wide a column and how tall a row has to
// be. Sorting then stretches the expanding columns and rows over the container's current size,
// turns the sizes into offsets and fits each child into its cell.
MX_REGISTER_CLASS(GridContainer)

void GridContainer::_bind(ClassBinder<GridContainer>& b) {
    b.property("columns", &GridContainer::get_columns, &GridContainer::set_columns);
    b.method("get_columns", &GridContainer::get_columns);
    b.method("set_columns", &GridContainer::set_columns);
    b.property("custom_constants/hseparation", &GridContainer::get_hseparation, &GridContainer::set_hseparation);
    b.property("custom_constants/vseparation", &GridContainer::get_vseparation, &GridContainer::set_vseparation);
}

void GridContainer::set_columns(int n) {
    columns_ = std::max(1, n);
    // A new column count changes the minimum size as well as the cell positions, so the parent has
    // to hear of it and the children need a new sort.
    minimum_size_changed();
    queue_sort();
}

namespace {

struct GridSizes {
    std::vector<real_t> cols, rows;
    std::set<int> expand_cols, expand_rows;
};

// Five children in 3 columns give (5 + 3 - 1) / 3 = 2 rows. Columns no child reaches are left out,
// so they take no separation either.
GridSizes measure(const std::vector<Control*>& kids, int columns) {
    GridSizes g;
    int ncols = std::min<int>(columns, int(kids.size()));
    int nrows = kids.empty() ? 0 : int((kids.size() + size_t(columns) - 1) / size_t(columns));
    g.cols.assign(size_t(std::max(ncols, 0)), 0);
    g.rows.assign(size_t(nrows), 0);
    for (size_t i = 0; i < kids.size(); ++i) {
        int c = int(i) % columns, r = int(i) / columns;
        Vector2 m = kids[i]->get_combined_minimum_size();
        g.cols[size_t(c)] = std::max(g.cols[size_t(c)], m.x);
        g.rows[size_t(r)] = std::max(g.rows[size_t(r)], m.y);
        if (kids[i]->get_h_size_flags() & Control::SIZE_EXPAND) g.expand_cols.insert(c);
        if (kids[i]->get_v_size_flags() & Control::SIZE_EXPAND) g.expand_rows.insert(r);
    }
    return g;
}

// Grows the expanding entries to share `total`; ones whose minimum is above their share keep it.
void share(std::vector<real_t>& sizes, std::set<int> expand, real_t total) {
    real_t fixed = 0;
    for (size_t i = 0; i < sizes.size(); ++i)
        if (!expand.count(int(i))) fixed += sizes[i];
    // Each pass either settles the split or moves one oversized entry to the fixed part, so the
    // loop ends. Minimums 30, 10 and 10 over 60: the share is 20, so 30 stays and the others get
    // (60 - 30) / 2 = 15.
    while (!expand.empty()) {
        real_t each = (total - fixed) / real_t(expand.size());
        bool fits = true;
        for (int i : expand) {
            if (sizes[size_t(i)] > each) {
                fixed += sizes[size_t(i)];
                expand.erase(i);
                fits = false;
                break;
            }
        }
        if (fits) {
            for (int i : expand) sizes[size_t(i)] = each;
            break;
        }
    }
}

}  // namespace

Vector2 GridContainer::_get_minimum_size() const {
    GridSizes g = measure(get_sortable_children(), columns_);
    Vector2 m;
    for (real_t c : g.cols) m.x += c;
    for (real_t r : g.rows) m.y += r;
    if (g.cols.size() > 1) m.x += get_hseparation() * real_t(g.cols.size() - 1);
    if (g.rows.size() > 1) m.y += get_vseparation() * real_t(g.rows.size() - 1);
    return m;
}

void GridContainer::_sort_children() {
    std::vector<Control*> kids = get_sortable_children();
    if (kids.empty()) return;
    GridSizes g = measure(kids, columns_);
    int hs = get_hseparation(), vs = get_vseparation();
    Vector2 size = get_size();
    share(g.cols, g.expand_cols, size.x - hs * real_t(g.cols.size() - 1));
    share(g.rows, g.expand_rows, size.y - vs * real_t(g.rows.size() - 1));
    std::vector<real_t> col_x(g.cols.size()), row_y(g.rows.size());
    real_t x = 0, y = 0;
    for (size_t c = 0; c < g.cols.size(); ++c) col_x[c] = x, x += g.cols[c] + hs;
    for (size_t r = 0; r < g.rows.size(); ++r) row_y[r] = y, y += g.rows[r] + vs;
    for (size_t i = 0; i < kids.size(); ++i) {
        size_t c = i % size_t(columns_), r = i / size_t(columns_);
        // The edges are rounded, not the width, so cells without separation meet exactly: three
        // equal columns over 100 pixels get edges 0, 33, 67 and 100.
        real_t x0 = std::round(col_x[c]), x1 = std::round(col_x[c] + g.cols[c]);
        real_t y0 = std::round(row_y[r]), y1 = std::round(row_y[r] + g.rows[r]);
        fit_child_in_rect(kids[i], Rect2(x0, y0, x1 - x0, y1 - y0));
    }
}

}  // namespace mx
