// Children in a row (HBoxContainer) or a column (VBoxContainer), "separation" pixels apart.
// Each takes its minimum size along the axis; children with SIZE_EXPAND share what is left
// by their stretch ratios (one that would fall below its minimum keeps the minimum and
// leaves the rest to the others). Without expanding children the row is aligned to the
// begin, centre or end. Across the axis each child fills (or shrinks per its flags).
#pragma once

#include "engine/ui/Container.h"

namespace mx {

class BoxContainer : public Container {
    MX_CLASS(BoxContainer, Container)
public:
    enum AlignMode { ALIGN_BEGIN = 0, ALIGN_CENTER = 1, ALIGN_END = 2 };

    explicit BoxContainer(bool vertical = false) : vertical_(vertical) {}
    bool is_vertical() const { return vertical_; }
    int get_alignment() const { return align_; }
    void set_alignment(int a);
    int get_separation() const { return get_constant("separation"); }
    void set_separation(int s) { add_constant_override("separation", s); }
    // Adds a control that only takes up space.
    void add_spacer(bool begin);

    // The children that may show in `view` (in this container's space), in child order:
    // the placed children that reach into it along the axis and every child the last sort
    // did not place. False while a sort is pending.
    bool get_children_in_view(const Rect2& view, std::vector<Node*>& out) const;

protected:
    Vector2 _get_minimum_size() const override;
    void _sort_children() override;

private:
    bool vertical_;
    int align_ = ALIGN_BEGIN;
    // What the last sort placed, in child order (their positions grow along the axis), and
    // the children it left alone, with their child indexes.
    std::vector<std::pair<int, ObjectID>> placed_, unplaced_;
};

class HBoxContainer : public BoxContainer {
    MX_CLASS(HBoxContainer, BoxContainer)
public:
    HBoxContainer() : BoxContainer(false) {}
};

class VBoxContainer : public BoxContainer {
    MX_CLASS(VBoxContainer, BoxContainer)
public:
    VBoxContainer() : BoxContainer(true) {}
};

}  // namespace mx
