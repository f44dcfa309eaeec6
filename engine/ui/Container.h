// Containers place their child controls themselves: after a child is added, removed,
// moved, shown, hidden or changes its minimum size or size flags, and after the container
// is resized, the children are sorted again at the end of the frame (queue_sort). Top-level
// and hidden children are left alone. Containers let the pointer through by default. A
// container keeps its minimum size until one of these changes.
#pragma once

#include <vector>

#include "engine/ui/Control.h"

namespace mx {

class Container : public Control {
    MX_CLASS(Container, Control)
public:
    Container();
    // Asks for the children to be placed again (once, with the deferred calls).
    void queue_sort();
    bool is_sort_pending() const { return sort_pending_; }
    // Places `child` in `rect` following its size flags: fill takes the whole rect,
    // otherwise it keeps its minimum size at the begin, centre or end.
    void fit_child_in_rect(Control* child, Rect2 rect);
    // The children a container places (visible, not top-level controls).
    std::vector<Control*> get_sortable_children() const;

protected:
    // Places the children; emits "sort_children" afterwards.
    virtual void _sort_children() {}
    // A child's change marks the minimum sizes up the chain at once; the re-layout and the
    // notice to the parent wait for the sort, so that adding or removing many children
    // measures the list once.
    void _child_layout_changed(Control* child) override;
    bool _keeps_minimum_size() const override { return true; }
    void _notification(int what) override;

private:
    void run_sort();
    bool sort_pending_ = false;
    bool min_changed_pending_ = false;
};

}  // namespace mx
