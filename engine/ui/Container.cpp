// Containers: deferred sorting of child controls.
#include "engine/ui/Container.h"

#include <algorithm>
#include <cmath>

namespace mx {

// Delays the placing of child controls so that many changes in a frame cost one pass. Changes lead
// to queue_sort, which defers run_sort; that first passes on a changed minimum size, then calls
// the subclass's _sort_children and emits the signal. Subclasses choose the rectangles and can use
// fit_child_in_rect to apply each child's size flags.
MX_REGISTER_CLASS(Container)

void Container::_bind(ClassBinder<Container>& b) {
    b.method("queue_sort", &Container::queue_sort);
    b.method("fit_child_in_rect", &Container::fit_child_in_rect);
    b.signal("sort_children");
}

Container::Container() { set_mouse_filter(MOUSE_FILTER_PASS); }

void Container::queue_sort() {
    if (sort_pending_) return;
    sort_pending_ = true;
    update();
    // The id is captured instead of this, since the container may be deleted before the deferred
    // call runs.
    ObjectID self = get_instance_id();
    call_deferred_fn([self] {
        if (auto* c = dynamic_cast<Container*>(ObjectDB::get_instance(self))) c->run_sort();
    });
}

void Container::run_sort() {
    // Cleared before any work, so a change made during the sort can queue another one.
    sort_pending_ = false;
    ObjectID self = get_instance_id();
    if (min_changed_pending_) {
        min_changed_pending_ = false;
        minimum_size_changed();
        // Signal handlers may have deleted this container; no member may be touched until the id
        // is checked.
        if (!ObjectDB::get_instance(self)) return;
    }
    _sort_children();
    if (!ObjectDB::get_instance(self)) return;
    emit_signal("sort_children");
}

std::vector<Control*> Container::get_sortable_children() const {
    std::vector<Control*> out;
    for (Node* n : get_children()) {
        auto* c = dynamic_cast<Control*>(n);
        if (c && c->is_visible() && !c->is_set_as_toplevel()) out.push_back(c);
    }
    return out;
}

void Container::fit_child_in_rect(Control* child, Rect2 rect) {
    if (!child || child->get_parent() != this) return;
    Vector2 min = child->get_combined_minimum_size();
    Rect2 r = rect;
    int h = child->get_h_size_flags(), v = child->get_v_size_flags();
    if (!(h & SIZE_FILL)) {
        r.size.x = std::min(min.x, rect.size.x);
        // With a minimum of 40 in a rect 100 wide, the child moves by 60 for the end and by 30 for
        // the centre.
        if (h & SIZE_SHRINK_END) r.position.x += rect.size.x - r.size.x;
        else if (h & SIZE_SHRINK_CENTER) r.position.x += std::floor((rect.size.x - r.size.x) / 2);
    }
    if (!(v & SIZE_FILL)) {
        r.size.y = std::min(min.y, rect.size.y);
        if (v & SIZE_SHRINK_END) r.position.y += rect.size.y - r.size.y;
        else if (v & SIZE_SHRINK_CENTER) r.position.y += std::floor((rect.size.y - r.size.y) / 2);
    }
    if (child->get_rotation() != 0) child->set_rotation(0);
    if (child->get_scale() != Vector2(1, 1)) child->set_scale(Vector2(1, 1));
    child->set_position(r.position);
    child->set_size(r.size);
    child->set_position(r.position);  // a size raised to the minimum keeps the position
}

void Container::_child_layout_changed(Control* child) {
    _invalidate_minimum_size();
    min_changed_pending_ = true;
    queue_sort();
}

void Container::_notification(int what) {
    Control::_notification(what);
    if (what == NOTIFICATION_RESIZED || what == NOTIFICATION_THEME_CHANGED) queue_sort();
    // Hiding needs no sort of the container's own children; showing it does.
    if (what == NOTIFICATION_VISIBILITY_CHANGED && is_visible()) queue_sort();
    // A child removed (in or outside a tree) or moved among its siblings.
    if (what == NOTIFICATION_CHILDREN_CHANGED) _child_layout_changed(nullptr);
}

}  // namespace mx
