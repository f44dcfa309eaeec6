// Scroll containers.
#include "engine/ui/ScrollContainer.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEvents.h"
#include "engine/ui/ScrollBar.h"

namespace mx {

// Shows one child through a window that is shifted by two scroll bars, themselves ordinary
// children of the container. The bars hold the offsets: wheel, touch, focus and setters change
// their values, and the "value_changed" handler calls place_content() to move the child by the
// negative amount. layout_now() decides which bars show and gives them range and page. Bars are
// remembered by object id, and ensure_bars() must run before h_bar_ or v_bar_ is used, since it
// renews both pointers. laying_out_ keeps a layout from being entered again.
MX_REGISTER_CLASS(ScrollContainer)

namespace {
const char* const H_NAME = "_h_scroll";
const char* const V_NAME = "_v_scroll";
}  // namespace

void ScrollContainer::_bind(ClassBinder<ScrollContainer>& b) {
    b.property("scroll_horizontal_enabled", &ScrollContainer::is_h_scroll_enabled, &ScrollContainer::set_enable_h_scroll);
    b.property("scroll_vertical_enabled", &ScrollContainer::is_v_scroll_enabled, &ScrollContainer::set_enable_v_scroll);
    b.property("scroll_horizontal", &ScrollContainer::get_h_scroll, &ScrollContainer::set_h_scroll);
    b.property("scroll_vertical", &ScrollContainer::get_v_scroll, &ScrollContainer::set_v_scroll);
    b.property("follow_focus", &ScrollContainer::is_following_focus, &ScrollContainer::set_follow_focus);
    b.property("scroll_deadzone", &ScrollContainer::get_deadzone, &ScrollContainer::set_deadzone);
    b.method("get_h_scroll", &ScrollContainer::get_h_scroll);
    b.method("set_h_scroll", &ScrollContainer::set_h_scroll);
    b.method("get_v_scroll", &ScrollContainer::get_v_scroll);
    b.method("set_v_scroll", &ScrollContainer::set_v_scroll);
    b.method("is_h_scroll_enabled", &ScrollContainer::is_h_scroll_enabled);
    b.method("set_enable_h_scroll", &ScrollContainer::set_enable_h_scroll);
    b.method("is_v_scroll_enabled", &ScrollContainer::is_v_scroll_enabled);
    b.method("set_enable_v_scroll", &ScrollContainer::set_enable_v_scroll);
    b.method("is_following_focus", &ScrollContainer::is_following_focus);
    b.method("set_follow_focus", &ScrollContainer::set_follow_focus);
    b.method("get_deadzone", &ScrollContainer::get_deadzone);
    b.method("set_deadzone", &ScrollContainer::set_deadzone);
    b.method("get_h_scrollbar", &ScrollContainer::get_h_scrollbar);
    b.method("get_v_scrollbar", &ScrollContainer::get_v_scrollbar);
    b.method("ensure_control_visible", &ScrollContainer::ensure_control_visible);
    b.signal("scroll_started");
    b.signal("scroll_ended");
}

ScrollContainer::ScrollContainer() {
    set_clip_contents(true);
    set_process_internal(true);  // follows the focus
}

bool ScrollContainer::is_bar(const Node* n) const {
    // Compares ids, not the stored pointers, so no bar has to be alive for the answer; an id of 0
    // never matches.
    ObjectID id = n ? n->get_instance_id() : 0;
    return id && (id == h_id_ || id == v_id_);
}

ScrollBar* ScrollContainer::get_h_scrollbar() {
    ensure_bars();
    return h_bar_;
}

ScrollBar* ScrollContainer::get_v_scrollbar() {
    ensure_bars();
    return v_bar_;
}

void ScrollContainer::ensure_bars() {
    // As children, the bars can be freed or moved to another parent from outside. Either makes the
    // lookup fail, and a bar is found or made again below.
    auto alive = [this](ObjectID id) {
        auto* b = dynamic_cast<ScrollBar*>(ObjectDB::get_instance(id));
        return b && b->get_parent() == this ? b : nullptr;
    };
    h_bar_ = alive(h_id_);
    v_bar_ = alive(v_id_);
    if (h_bar_ && v_bar_) return;
    for (int pass = 0; pass < 2; ++pass) {
        bool vertical = pass == 1;
        ScrollBar*& bar = vertical ? v_bar_ : h_bar_;
        if (bar) continue;
        // A copied container finds the copied bar under its name.
        auto* found = get_node_as<ScrollBar>(vertical ? V_NAME : H_NAME);
        if (found && found->is_vertical() == vertical) {
            bar = found;
        } else {
            bar = vertical ? static_cast<ScrollBar*>(new VScrollBar()) : static_cast<ScrollBar*>(new HScrollBar());
            bar->set_name(vertical ? V_NAME : H_NAME);
            bar->set_visible(false);
            add_child(bar);
        }
        (vertical ? v_id_ : h_id_) = bar->get_instance_id();
        // While layout_now() sets range, page and value, several of these signals may fire; they
        // are skipped there, and it places the content once at the end.
        bar->connect_fn("value_changed", this, [this](const Array&) {
            if (!laying_out_) place_content();
        });
        // A bar taken up here does not have the wanted offset yet; the next layout sets it.
        apply_want_ = true;
    }
}

Control* ScrollContainer::get_content() const {
    for (Node* n : get_children()) {
        auto* c = dynamic_cast<Control*>(n);
        // The first child that qualifies is the content; further ones are not placed.
        if (c && !is_bar(c) && c->is_visible() && !c->is_set_as_toplevel()) return c;
    }
    return nullptr;
}

int ScrollContainer::get_h_scroll() const {
    auto* b = dynamic_cast<ScrollBar*>(ObjectDB::get_instance(h_id_));
    // Before the bar exists, the wanted offset is the answer, so a value set outside the tree can
    // be read back.
    return int(std::lround(b ? b->get_value() : want_h_));
}

int ScrollContainer::get_v_scroll() const {
    auto* b = dynamic_cast<ScrollBar*>(ObjectDB::get_instance(v_id_));
    return int(std::lround(b ? b->get_value() : want_v_));
}

void ScrollContainer::set_h_scroll(int value) {
    want_h_ = std::max(0, value);
    if (!is_inside_tree()) return;
    ensure_bars();
    layout_now();  // the range follows the content as it is now
    h_bar_->set_value(value);
}

void ScrollContainer::set_v_scroll(int value) {
    want_v_ = std::max(0, value);
    if (!is_inside_tree()) return;
    ensure_bars();
    layout_now();
    v_bar_->set_value(value);
}

void ScrollContainer::set_enable_h_scroll(bool on) {
    scroll_h_ = on;
    minimum_size_changed();
    queue_sort();
}

void ScrollContainer::set_enable_v_scroll(bool on) {
    scroll_v_ = on;
    minimum_size_changed();
    queue_sort();
}

void ScrollContainer::set_follow_focus(bool on) {
    follow_focus_ = on;
    // Forgetting the last focus makes the next internal process step treat the focused control as
    // new and scroll to it.
    last_focus_ = 0;
}

Vector2 ScrollContainer::_get_minimum_size() const {
    Vector2 m;
    Control* c = get_content();
    Vector2 cm = c ? c->get_combined_minimum_size() : Vector2();
    // A direction that cannot scroll has to show all of the content. With only vertical scrolling,
    // content of 120 x 900 and a visible bar 8 wide, the result is 128 x 0.
    if (!scroll_h_) m.x = cm.x;
    if (!scroll_v_) m.y = cm.y;
    auto* h = dynamic_cast<ScrollBar*>(ObjectDB::get_instance(h_id_));
    auto* v = dynamic_cast<ScrollBar*>(ObjectDB::get_instance(v_id_));
    if (v && v->is_visible()) m.x += v->get_combined_minimum_size().x;
    if (h && h->is_visible()) m.y += h->get_combined_minimum_size().y;
    return m;
}

void ScrollContainer::_sort_children() { layout_now(); }

void ScrollContainer::layout_now() {
    if (laying_out_) return;
    ensure_bars();
    laying_out_ = true;
    ObjectID self = get_instance_id();
    // The bars stay the last children, so they are drawn and hit over the content.
    const auto& kids = get_children();
    size_t n = kids.size();
    // Reordered only when needed. Each bar goes to the last place in turn, which leaves them as
    // horizontal, then vertical.
    if (n >= 2 && !(is_bar(kids[n - 1]) && is_bar(kids[n - 2]))) {
        move_child(h_bar_, int(n) - 1);
        move_child(v_bar_, int(n) - 1);
    }
    Vector2 size = get_size();
    Control* c = get_content();
    Vector2 cm = c ? c->get_combined_minimum_size() : Vector2();
    real_t vw = v_bar_->get_combined_minimum_size().x, hh = h_bar_->get_combined_minimum_size().y;
    // Each bar takes room from the other direction. With a size of 200 x 100, bars of 8 and
    // content of 210 x 95, the height fits at first, but the horizontal bar leaves 92, so the
    // vertical one shows as well. show_h needs no second test, being true already.
    bool show_v = scroll_v_ && cm.y > size.y;
    bool show_h = scroll_h_ && cm.x > size.x - (show_v ? vw : 0);
    if (show_h && !show_v) show_v = scroll_v_ && cm.y > size.y - hh;
    Vector2 view(std::max<real_t>(0, size.x - (show_v ? vw : 0)), std::max<real_t>(0, size.y - (show_h ? hh : 0)));
    bool was_h = h_bar_->is_visible(), was_v = v_bar_->is_visible();
    h_bar_->set_visible(show_h);
    v_bar_->set_visible(show_v);
    // Range first, then the page, so the value is clamped once against both.
    h_bar_->set_max(std::max(cm.x, view.x));
    // The page is limited to max minus min, so in the other order a grown view would be cut to the
    // old range. Content 500 wide in a view of 192 gives values up to 308.
    h_bar_->set_page(view.x);
    v_bar_->set_max(std::max(cm.y, view.y));
    v_bar_->set_page(view.y);
    if (show_v) fit_child_in_rect(v_bar_, Rect2(size.x - vw, 0, vw, size.y - (show_h ? hh : 0)));
    if (show_h) fit_child_in_rect(h_bar_, Rect2(0, size.y - hh, size.x - (show_v ? vw : 0), hh));
    if (apply_want_) {
        // Offsets given before the bars existed (scene files) apply at the first layout.
        apply_want_ = false;
        h_bar_->set_value(want_h_);
        v_bar_->set_value(want_v_);
    }
    laying_out_ = false;
    place_content();
    // The id was taken at the start because placing the content may end with this container freed;
    // from here its members are used only if it still exists.
    if (!ObjectDB::get_instance(self)) return;
    // Visible bars count in _get_minimum_size().
    if (was_h != show_h || was_v != show_v) minimum_size_changed();
}

void ScrollContainer::place_content() {
    Control* c = get_content();
    if (!c) return;
    ensure_bars();
    Vector2 cm = c->get_combined_minimum_size();
    Vector2 view(real_t(h_bar_->get_page()), real_t(v_bar_->get_page()));
    Vector2 s = cm;
    // The child gets its minimum size, and is stretched to the view where scrolling is off, or
    // where the bar is hidden and the child has the expand flag.
    if (!scroll_h_ || (!h_bar_->is_visible() && (c->get_h_size_flags() & SIZE_EXPAND))) s.x = std::max(cm.x, view.x);
    if (!scroll_v_ || (!v_bar_->is_visible() && (c->get_v_size_flags() & SIZE_EXPAND))) s.y = std::max(cm.y, view.y);
    Vector2 p(-std::round(real_t(h_bar_->get_value())), -std::round(real_t(v_bar_->get_value())));
    fit_child_in_rect(c, Rect2(p, s));
}

void ScrollContainer::ensure_control_visible(Control* control) {
    if (!control || !is_a_parent_of(control)) return;
    ensure_bars();
    Rect2 mine = get_global_rect();
    Rect2 other = control->get_global_rect();
    Vector2 view(real_t(h_bar_->get_page()), real_t(v_bar_->get_page()));
    auto delta = [](real_t top, real_t len, real_t view_len) {
        // The smallest shift that brings the span into view: in a view of 100, top 130 with length
        // 20 gives 50, and top -15 gives -15. If the span is longer than the view, its top wins:
        // top 10 with length 150 gives 10.
        real_t d = 0;
        if (top + len > view_len) d = top + len - view_len;
        if (top - d < 0) d = top;
        return d;
    };
    real_t dx = delta(other.position.x - mine.position.x, other.size.x, view.x);
    real_t dy = delta(other.position.y - mine.position.y, other.size.y, view.y);
    if (dx != 0) set_h_scroll(get_h_scroll() + int(std::lround(dx)));
    if (dy != 0) set_v_scroll(get_v_scroll() + int(std::lround(dy)));
}

void ScrollContainer::_child_layout_changed(Control* child) {
    if (is_bar(child)) return;  // placed here; their visibility is handled by layout_now
    Container::_child_layout_changed(child);
}

void ScrollContainer::_gui_input(const InputEventRef& event) {
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get())) {
        if (!mb->pressed) return;
        int btn = mb->button_index;
        if (btn < BUTTON_WHEEL_UP || btn > BUTTON_WHEEL_RIGHT) return;
        ensure_bars();
        int before_h = get_h_scroll(), before_v = get_v_scroll();
        bool horizontal = btn == BUTTON_WHEEL_LEFT || btn == BUTTON_WHEEL_RIGHT || mb->shift;
        int sign = (btn == BUTTON_WHEEL_UP || btn == BUTTON_WHEEL_LEFT) ? -1 : 1;
        ScrollBar* bar = horizontal ? h_bar_ : v_bar_;
        if (horizontal ? !scroll_h_ : !scroll_v_) return;
        bar->set_value(bar->get_value() + sign * bar->get_page() / 8 * mb->factor);
        // At the end of the range the event is left unaccepted. The comparison uses whole pixels.
        if (get_h_scroll() != before_h || get_v_scroll() != before_v) accept_event();
        return;
    }
    if (auto* t = dynamic_cast<const InputEventScreenTouch*>(event.get())) {
        if (t->index != 0) return;
        if (t->pressed) {
            touching_ = true;
            dragging_ = false;
            drag_accum_ = Vector2();
        } else {
            touching_ = false;
            if (dragging_) {
                dragging_ = false;
                emit_signal("scroll_ended");
            }
        }
        return;
    }
    if (auto* d = dynamic_cast<const InputEventScreenDrag*>(event.get())) {
        if (d->index != 0 || !touching_) return;
        if (!dragging_) {
            drag_accum_ += d->relative;
            // Movement is summed as a vector, so going back and forth cancels out. Once the sum
            // passes the deadzone, only the current event's part is scrolled; the earlier movement
            // is not made up for.
            if (drag_accum_.length() <= deadzone_) return;
            dragging_ = true;
            emit_signal("scroll_started");
        }
        ensure_bars();
        // The content follows the finger.
        if (scroll_h_) h_bar_->set_value(h_bar_->get_value() - d->relative.x);
        // A finger moving up by 10 reports -10, which raises the value by 10.
        if (scroll_v_) v_bar_->set_value(v_bar_->get_value() - d->relative.y);
        accept_event();
    }
}

void ScrollContainer::_notification(int what) {
    Container::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) {
        ensure_bars();
        queue_sort();
    }
    if (what == NOTIFICATION_INTERNAL_PROCESS && follow_focus_) {
        Control* f = Control::get_focus_owner();
        ObjectID id = f ? f->get_instance_id() : 0;
        // Acts once per change of focus, so the user can scroll away from the focused control
        // afterwards.
        if (id != last_focus_) {
            last_focus_ = id;
            if (f && is_a_parent_of(f) && !is_bar(f)) ensure_control_visible(f);
        }
    }
}

}  // namespace mx
