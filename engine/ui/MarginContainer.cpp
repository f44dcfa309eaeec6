// Margin, centre and panel containers.
#include "engine/ui/MarginContainer.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/StyleBox.h"

namespace mx {

// Three containers that give their children one shared rectangle and differ only in how they
// derive it: from margin constants, from the centre of the container, or from a style box. Each
// pairs _get_minimum_size, which reports the room needed, with _sort_children, which hands it out.
// The insets added in the first must equal those taken off in the second, or children get less
// than their minimum.
MX_REGISTER_CLASS(MarginContainer)
MX_REGISTER_CLASS(CenterContainer)
MX_REGISTER_CLASS(PanelContainer)

namespace {
// The order is fixed: the layout code and the property accessors in the header use the indices 0
// to 3 directly.
const char* const MARGIN_NAMES[4] = {"margin_left", "margin_top", "margin_right", "margin_bottom"};

// Takes the largest width and the largest height separately, since the children overlap and don't
// queue up: 40x10 and 20x30 need 40x30.
Vector2 children_min(const Container& c) {
    Vector2 m;
    for (Control* k : c.get_sortable_children()) {
        Vector2 km = k->get_combined_minimum_size();
        m = Vector2(std::max(m.x, km.x), std::max(m.y, km.y));
    }
    return m;
}
}  // namespace

void MarginContainer::_bind(ClassBinder<MarginContainer>& b) {
    b.property("custom_constants/margin_left", &MarginContainer::get_ml_, &MarginContainer::set_ml_);
    b.property("custom_constants/margin_top", &MarginContainer::get_mt_, &MarginContainer::set_mt_);
    b.property("custom_constants/margin_right", &MarginContainer::get_mr_, &MarginContainer::set_mr_);
    b.property("custom_constants/margin_bottom", &MarginContainer::get_mb_, &MarginContainer::set_mb_);
}

// An index outside 0..3 reads as 0 without a message, while the setter prints an error.
int MarginContainer::get_margin_value(int margin) const {
    return margin >= 0 && margin < 4 ? get_constant(MARGIN_NAMES[margin]) : 0;
}

void MarginContainer::set_margin_value(int margin, int value) {
    if (margin < 0 || margin >= 4) {
        print_error("MarginContainer: margin " + std::to_string(margin) + " out of range");
        return;
    }
    add_constant_override(MARGIN_NAMES[margin], value);
    queue_sort();
}

Vector2 MarginContainer::_get_minimum_size() const {
    Vector2 m = children_min(*this);
    return m + Vector2(get_margin_value(0) + get_margin_value(2), get_margin_value(1) + get_margin_value(3));
}

void MarginContainer::_sort_children() {
    Vector2 s = get_size();
    real_t l = get_margin_value(0), t = get_margin_value(1), r = get_margin_value(2), b = get_margin_value(3);
    // The size is held at zero when the margins exceed the container: at width 15 with 10 on both
    // sides, the children get x = 10 and width 0.
    Rect2 inner(l, t, std::max<real_t>(0, s.x - l - r), std::max<real_t>(0, s.y - t - b));
    for (Control* c : get_sortable_children()) fit_child_in_rect(c, inner);
}

void CenterContainer::_bind(ClassBinder<CenterContainer>& b) {
    b.property("use_top_left", &CenterContainer::is_using_top_left, &CenterContainer::set_use_top_left);
    b.method("is_using_top_left", &CenterContainer::is_using_top_left);
    b.method("set_use_top_left", &CenterContainer::set_use_top_left);
}

void CenterContainer::set_use_top_left(bool on) {
    use_top_left_ = on;
    queue_sort();
}

// With the top-left option the children hang from the centre point, and no room is asked for them.
Vector2 CenterContainer::_get_minimum_size() const { return use_top_left_ ? Vector2() : children_min(*this); }

void CenterContainer::_sort_children() {
    Vector2 s = get_size();
    for (Control* c : get_sortable_children()) {
        Vector2 m = c->get_combined_minimum_size();
        // Rounded down to whole pixels: a 40x20 child in 101x50 goes to (30, 15), or to (50, 25)
        // with the top-left option. A child larger than the container gets a negative offset and
        // sticks out on both sides.
        Vector2 p = use_top_left_ ? (s / 2).floor() : ((s - m) / 2).floor();
        fit_child_in_rect(c, Rect2(p, m));
    }
}

void PanelContainer::_bind(ClassBinder<PanelContainer>&) {}

PanelContainer::PanelContainer() { set_mouse_filter(MOUSE_FILTER_STOP); }

Vector2 PanelContainer::_get_minimum_size() const {
    Vector2 m = children_min(*this);
    if (Ref<StyleBox> s = get_stylebox("panel")) m += s->get_minimum_size();
    return m;
}

void PanelContainer::_sort_children() {
    Rect2 r(Vector2(), get_size());
    // Without a "panel" style the children fill the whole control and _draw paints nothing.
    if (Ref<StyleBox> s = get_stylebox("panel")) r = s->content_rect(r);
    for (Control* c : get_sortable_children()) fit_child_in_rect(c, r);
}

void PanelContainer::_draw() {
    if (Ref<StyleBox> s = get_stylebox("panel")) s->draw(this, Rect2(Vector2(), get_size()));
}

}  // namespace mx
