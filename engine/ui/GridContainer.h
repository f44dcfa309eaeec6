// Children in a grid of `columns` columns, filled row by row. A column is as wide as its
// widest child's minimum, a row as tall as its tallest; columns (rows) holding a child that
// expands horizontally (vertically) share the space left equally. "hseparation" and
// "vseparation" pixels between cells.
#pragma once

#include "engine/ui/Container.h"

namespace mx {

class GridContainer : public Container {
    MX_CLASS(GridContainer, Container)
public:
    int get_columns() const { return columns_; }
    void set_columns(int n);  // at least 1
    int get_hseparation() const { return get_constant("hseparation"); }
    void set_hseparation(int s) { add_constant_override("hseparation", s); }
    int get_vseparation() const { return get_constant("vseparation"); }
    void set_vseparation(int s) { add_constant_override("vseparation", s); }

protected:
    Vector2 _get_minimum_size() const override;
    void _sort_children() override;

private:
    int columns_ = 1;
};

}  // namespace mx
