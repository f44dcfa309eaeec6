// Box containers: a row or a column of children.
#include "engine/ui/BoxContainer.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Viewport.h"

namespace mx {

// Lays out children in a row or a column, chosen by vertical_, and answers which of them lie in a
// view. _sort_children shares the length among the children, places them and records in placed_
// and unplaced_ which child indices took part. get_children_in_view relies on those records to
// search by position instead of testing each child, and refuses when they may be out of date. The
// query is handed to Viewport by a static initializer at the end.
MX_REGISTER_CLASS(BoxContainer)
MX_REGISTER_CLASS(HBoxContainer)
MX_REGISTER_CLASS(VBoxContainer)

void BoxContainer::_bind(ClassBinder<BoxContainer>& b) {
    b.property("alignment", &BoxContainer::get_alignment, &BoxContainer::set_alignment);
    b.property("custom_constants/separation", &BoxContainer::get_separation, &BoxContainer::set_separation);
    b.method("add_spacer", &BoxContainer::add_spacer);
    b.method("get_alignment", &BoxContainer::get_alignment);
    b.method("set_alignment", &BoxContainer::set_alignment);
}

void HBoxContainer::_bind(ClassBinder<HBoxContainer>&) {}
void VBoxContainer::_bind(ClassBinder<VBoxContainer>&) {}

void BoxContainer::set_alignment(int a) {
    // Out-of-range values are clamped, so 5 becomes 2. The offset is only worked out while
    // sorting, hence the new sort.
    align_ = std::clamp(a, 0, 2);
    queue_sort();
}

void BoxContainer::add_spacer(bool begin) {
    auto* c = new Control();
    c->set_mouse_filter(MOUSE_FILTER_PASS);
    // Expanding along the box's axis makes the spacer take up free space; while it does, the
    // alignment has no effect.
    if (vertical_) c->set_v_size_flags(SIZE_EXPAND_FILL);
    else c->set_h_size_flags(SIZE_EXPAND_FILL);
    add_child(c);
    if (begin) move_child(c, 0);
}

Vector2 BoxContainer::_get_minimum_size() const {
    Vector2 m;
    int sep = get_constant("separation");
    bool first = true;
    for (Control* c : get_sortable_children()) {
        Vector2 cm = c->get_combined_minimum_size();
        if (vertical_) {
            // The separation is added before each child but the first: widths 10, 20 and 30 with
            // separation 4 give 68. Across the axis the largest child decides.
            m.y += cm.y + (first ? 0 : sep);
            m.x = std::max(m.x, cm.x);
        } else {
            m.x += cm.x + (first ? 0 : sep);
            m.y = std::max(m.y, cm.y);
        }
        first = false;
    }
    return m;
}

void BoxContainer::_sort_children() {
    std::vector<Control*> kids = get_sortable_children();
    // The records are rebuilt even when there is nothing to place, so they cover all current
    // children.
    placed_.clear();
    unplaced_.clear();
    const auto& all = get_children();
    for (size_t i = 0, k = 0; i < all.size(); ++i) {
        // Walks both lists side by side, which works because the sortable children are expected in
        // child order; k moves on only at a match.
        bool placed = k < kids.size() && all[i] == kids[k];
        (placed ? placed_ : unplaced_).emplace_back(int(i), all[i]->get_instance_id());
        if (placed) ++k;
    }
    if (kids.empty()) return;
    int sep = get_constant("separation");
    Vector2 size = get_size();
    real_t along = vertical_ ? size.y : size.x;
    real_t across = vertical_ ? size.x : size.y;
    struct Slot {
        real_t min, final_size;
        bool stretch;
        real_t ratio;
    };
    std::vector<Slot> slots;
    real_t min_total = 0, ratio_total = 0;
    // Length left after the gaps: 300 with three children and separation 4 gives 292. Children
    // that do not stretch then take their minimum from it.
    real_t avail = along - sep * real_t(kids.size() - 1);
    for (Control* c : kids) {
        Vector2 cm = c->get_combined_minimum_size();
        real_t mn = vertical_ ? cm.y : cm.x;
        bool stretch = ((vertical_ ? c->get_v_size_flags() : c->get_h_size_flags()) & SIZE_EXPAND) != 0;
        real_t ratio = std::max<real_t>(0, c->get_stretch_ratio());
        // A child with the expand flag but a ratio of 0 or less is treated as fixed, which also
        // keeps zero ratios out of the division below.
        slots.push_back(Slot{mn, mn, stretch && ratio > 0, ratio});
        min_total += mn;
        if (stretch && ratio > 0) ratio_total += ratio;
        else avail -= mn;
    }
    // Share the space left; a child whose share is below its minimum keeps the minimum and
    // leaves the sharing to the others.
    while (ratio_total > 0) {
        bool fits = true;
        for (Slot& s : slots) {
            if (!s.stretch) continue;
            // Example: 200 to share, ratios 1 and 1, minimums 150 and 20. The first share of 100
            // is below 150, so that child is fixed at 150; the next pass gives the other 50.
            real_t share = avail * s.ratio / ratio_total;
            if (share < s.min) {
                s.stretch = false;
                ratio_total -= s.ratio;
                avail -= s.min;
                s.final_size = s.min;
                fits = false;
                // Shares already handed out used the old totals, so the pass starts over. Each
                // restart fixes one more child, so the loop ends.
                break;
            }
            s.final_size = share;
        }
        if (fits) break;
    }
    bool any_stretch = std::any_of(slots.begin(), slots.end(), [](const Slot& s) { return s.stretch; });
    real_t used = sep * real_t(kids.size() - 1);
    for (const Slot& s : slots) used += s.final_size;
    real_t pos = 0;
    // A stretching child takes up the free space, so the alignment offset applies only when none
    // is left stretching.
    if (!any_stretch) {
        if (align_ == ALIGN_CENTER) pos = std::floor((along - used) / 2);
        else if (align_ == ALIGN_END) pos = along - used;
    }
    // Whole pixels: each child ends where the rounded running total does.
    real_t exact = pos;
    for (size_t i = 0; i < kids.size(); ++i) {
        // Rounding the running total keeps errors from adding up: three children of 33.33 in 100
        // without separation get 33, 34 and 33, with no gap or overlap.
        real_t from = std::round(exact);
        exact += slots[i].final_size;
        real_t to = std::round(exact);
        Rect2 r = vertical_ ? Rect2(0, from, across, to - from) : Rect2(from, 0, to - from, across);
        fit_child_in_rect(kids[i], r);
        exact += sep;
    }
}

bool BoxContainer::get_children_in_view(const Rect2& view, std::vector<Node*>& out) const {
    // The records hold only for the last sort. With a sort pending or a different number of
    // children they cannot be trusted, and false tells the caller there is no answer.
    if (is_sort_pending() || placed_.size() + unplaced_.size() != get_children().size()) return false;
    auto control = [](ObjectID id) { return dynamic_cast<Control*>(ObjectDB::get_instance(id)); };
    auto along = [this](const Control* c, bool end) {
        Vector2 p = c->get_position();
        real_t from = vertical_ ? p.y : p.x;
        return end ? from + (vertical_ ? c->get_size().y : c->get_size().x) : from;
    };
    // One pixel of slack on both sides: a view from 100 to 200 also takes a child that ends at 99
    // or starts at 201.
    real_t lo = (vertical_ ? view.position.y : view.position.x) - 1;
    real_t hi = (vertical_ ? view.end().y : view.end().x) + 1;
    // The first placed child that ends past the view's start.
    size_t a = 0, b = placed_.size();
    // The binary search relies on the ends of placed children rising in child order, as the sort
    // lays them out.
    while (a < b) {
        size_t m = (a + b) / 2;
        Control* c = control(placed_[m].second);
        if (!c) return false;
        if (along(c, true) < lo) a = m + 1;
        else b = m;
    }
    out.clear();
    size_t u = 0;
    // Unplaced children have no position set by the sort, so they are reported whatever the view.
    // Merging them by child index keeps out in child order; -1 takes all that remain.
    auto take_unplaced_before = [&](int index) {
        for (; u < unplaced_.size() && (index < 0 || unplaced_[u].first < index); ++u)
            if (Node* n = dynamic_cast<Node*>(ObjectDB::get_instance(unplaced_[u].second))) out.push_back(n);
    };
    for (size_t i = a; i < placed_.size(); ++i) {
        Control* c = control(placed_[i].second);
        // out may be partly filled at this point, so its content counts only when the result is
        // true.
        if (!c) return false;
        if (along(c, false) > hi) break;
        take_unplaced_before(placed_[i].first);
        out.push_back(c);
    }
    take_unplaced_before(-1);
    return true;
}

namespace {
bool box_children_in_view(const CanvasItem* item, const Rect2& view, std::vector<Node*>& out) {
    auto* box = dynamic_cast<const BoxContainer*>(item);
    return box && box->get_children_in_view(view, out);
}
// Initializing this constant runs the registration during static initialization; the comma
// expression only supplies the value to store.
const bool children_query_installed = (Viewport::set_children_query(&box_children_in_view), true);
}  // namespace

}  // namespace mx
