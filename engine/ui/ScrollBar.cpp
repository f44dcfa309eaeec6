// Scroll bars.
#include "engine/ui/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEvents.h"
#include "engine/ui/StyleBox.h"

namespace mx {

// Draws a track and a grabber for a Range along one axis and turns mouse input into calls of
// set_value(). get_grabber_rect() maps the value to a position and the motion handler maps back,
// so the two must use the same lengths. Left presses and drags also emit "scrolling"; wheel moves
// and calls from code show only in the signals of Range.
MX_REGISTER_CLASS(ScrollBar)
MX_REGISTER_CLASS(HScrollBar)
MX_REGISTER_CLASS(VScrollBar)

void ScrollBar::_bind(ClassBinder<ScrollBar>& b) {
    b.property("custom_step", &ScrollBar::get_custom_step, &ScrollBar::set_custom_step);
    b.method("get_custom_step", &ScrollBar::get_custom_step);
    b.method("set_custom_step", &ScrollBar::set_custom_step);
    b.signal("scrolling");
}
void HScrollBar::_bind(ClassBinder<HScrollBar>&) {}
void VScrollBar::_bind(ClassBinder<VScrollBar>&) {}

ScrollBar::ScrollBar(bool vertical) : vertical_(vertical) {
    // Range snaps to whole numbers by default; a step of 0 lets a drag move smoothly.
    set_step(0);
    if (vertical) set_v_size_flags(SIZE_EXPAND_FILL);
    else set_h_size_flags(SIZE_EXPAND_FILL);
}

Vector2 ScrollBar::_get_minimum_size() const { return vertical_ ? Vector2(THICKNESS, 0) : Vector2(0, THICKNESS); }

Rect2 ScrollBar::get_grabber_rect() const {
    Vector2 s = get_size();
    real_t len = vertical_ ? s.y : s.x;
    double span = get_max() - get_min();
    real_t glen = span > 0 ? real_t(len * std::clamp(get_page() / span, 0.0, 1.0)) : len;
    // Kept long enough to grab, yet never longer than the bar.
    glen = std::min(len, std::max<real_t>(glen, THICKNESS));
    // The value ends at max minus page, so the travel is measured over that. At length 200 with 0
    // .. 100, page 25 and value 30, the grabber is 50 long and sits at 150 * 30 / 75 = 60.
    double range = span - get_page();
    real_t at = range > 0 ? real_t((len - glen) * std::clamp((get_value() - get_min()) / range, 0.0, 1.0)) : 0;
    return vertical_ ? Rect2(0, at, s.x, glen) : Rect2(at, 0, glen, s.y);
}

double ScrollBar::wheel_step() const {
    if (custom_step_ > 0) return custom_step_;
    return std::max(get_page() / 8.0, std::max(get_step(), 1.0));
}

void ScrollBar::_draw() {
    Vector2 s = get_size();
    if (Ref<StyleBox> bg = get_stylebox("bg")) bg->draw(this, Rect2(Vector2(), s));
    Ref<StyleBox> g = get_stylebox("fg");
    if (g) g->draw(this, get_grabber_rect());
}

void ScrollBar::_gui_input(const InputEventRef& event) {
    auto along = [&](Vector2 p) { return vertical_ ? p.y : p.x; };
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get())) {
        if (mb->pressed && (mb->button_index == BUTTON_WHEEL_UP || mb->button_index == BUTTON_WHEEL_LEFT)) {
            set_value(get_value() - wheel_step() * mb->factor);
            accept_event();
            return;
        }
        if (mb->pressed && (mb->button_index == BUTTON_WHEEL_DOWN || mb->button_index == BUTTON_WHEEL_RIGHT)) {
            set_value(get_value() + wheel_step() * mb->factor);
            accept_event();
            return;
        }
        if (mb->button_index != BUTTON_LEFT) return;
        accept_event();
        if (!mb->pressed) {
            dragging_ = false;
            return;
        }
        Rect2 gr = get_grabber_rect();
        real_t p = along(mb->position);
        real_t g0 = along(gr.position), g1 = g0 + along(gr.size);
        if (p >= g0 && p < g1) {
            dragging_ = true;
            // Remembers where the grabber was taken, so it does not jump to the pointer on the
            // first motion.
            drag_offset_ = p - g0;
        } else {
            // wheel_step() is above 0 even without a page, so a click on the track still moves the
            // value.
            set_value(get_value() + (p < g0 ? -1 : 1) * std::max(get_page(), wheel_step()));
        }
        emit_signal("scrolling");
        return;
    }
    if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(event.get())) {
        if (!dragging_) return;
        Vector2 s = get_size();
        real_t len = vertical_ ? s.y : s.x;
        real_t glen = along(get_grabber_rect().size);
        real_t free_len = len - glen;
        double range = get_max() - get_min() - get_page();
        if (free_len > 0 && range > 0) {
            real_t at = std::clamp<real_t>(along(mm->position) - drag_offset_, 0, free_len);
            // The inverse of get_grabber_rect(): with a minimum of 0 and a range of 75, a grabber
            // start of 90 in 150 free gives 75 * 90 / 150 = 45.
            set_value(get_min() + range * at / free_len);
            emit_signal("scrolling");
        }
        accept_event();
    }
}

}  // namespace mx
