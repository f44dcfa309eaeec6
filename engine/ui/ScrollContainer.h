// A clipping container that scrolls its content: the first child control (other than its
// own scroll bars) is placed at minus the scroll offset, at its minimum size along each
// axis that scrolls (stretched to the view when it expands and fits). A scroll bar shows
// along an axis when the content is larger than the view there. The wheel scrolls
// (vertically; with shift, or the side wheel, horizontally), a touch drag moves the
// content with the finger, and the bars can be dragged. Offsets stay within the content.
//
// The bars are child nodes named "_h_scroll" and "_v_scroll", kept after the content so
// they are drawn over it; they are made when the container enters the tree (or is asked
// for them) and a copy of the container takes over the copied bars.
#pragma once

#include "engine/ui/Container.h"

namespace mx {

class ScrollBar;

class ScrollContainer : public Container {
    MX_CLASS(ScrollContainer, Container)
public:
    ScrollContainer();

    int get_h_scroll() const;
    void set_h_scroll(int value);
    int get_v_scroll() const;
    void set_v_scroll(int value);
    bool is_h_scroll_enabled() const { return scroll_h_; }
    void set_enable_h_scroll(bool on);
    bool is_v_scroll_enabled() const { return scroll_v_; }
    void set_enable_v_scroll(bool on);
    // Scrolls to keep the focused descendant in view.
    bool is_following_focus() const { return follow_focus_; }
    void set_follow_focus(bool on);
    // Pixels a touch moves before the drag starts scrolling.
    int get_deadzone() const { return deadzone_; }
    void set_deadzone(int px) { deadzone_ = px < 0 ? 0 : px; }
    // Scrolls the least needed to show `control` (a descendant) whole, or its top-left.
    void ensure_control_visible(Control* control);
    ScrollBar* get_h_scrollbar();
    ScrollBar* get_v_scrollbar();
    // The scrolled child, or nullptr.
    Control* get_content() const;

protected:
    Vector2 _get_minimum_size() const override;
    void _sort_children() override;
    void _gui_input(const InputEventRef& event) override;
    void _child_layout_changed(Control* child) override;
    void _notification(int what) override;

private:
    void ensure_bars();
    void layout_now();
    void place_content();
    bool is_bar(const Node* n) const;

    ScrollBar* h_bar_ = nullptr;
    ScrollBar* v_bar_ = nullptr;
    ObjectID h_id_ = 0, v_id_ = 0;
    // Offsets asked for before the bars existed.
    double want_h_ = 0, want_v_ = 0;
    bool scroll_h_ = true, scroll_v_ = true, follow_focus_ = false;
    int deadzone_ = 0;
    bool touching_ = false, dragging_ = false;
    Vector2 drag_accum_;
    ObjectID last_focus_ = 0;
    bool laying_out_ = false;
    bool apply_want_ = false;
};

}  // namespace mx
