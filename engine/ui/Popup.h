// Popups: top-level controls, hidden until popup() shows them in front of their siblings.
// An open popup is modal: pointer events reach only it and its children, and a press
// outside it closes it (the press goes no further). "ui_cancel" while the focus is inside
// closes it too (neither does for an exclusive popup, which swallows presses outside it
// instead). Emits "about_to_show" before it shows and "popup_hide" whenever it is
// hidden after popping up (by hide(), a press outside or a close button).
//
// PopupPanel draws its "panel" style box and fits each child control into the box's
// content rectangle.
#pragma once

#include "engine/ui/Control.h"

namespace mx {

class Popup : public Control {
    MX_CLASS(Popup, Control)
public:
    static constexpr int NOTIFICATION_POST_POPUP = 80;
    static constexpr int NOTIFICATION_POPUP_HIDE = 81;

    Popup();
    // Shows the popup; a rectangle with an area (in the parent area's space, the viewport's
    // for a top-level control) places it first.
    void popup(Rect2 bounds = Rect2());
    // Centred in the viewport at `size` (a zero size keeps the current one).
    void popup_centered(Vector2 size = Vector2());
    // Centred at `ratio` of the viewport's size.
    void popup_centered_ratio(real_t ratio = 0.75);
    // Centred at its minimum size, at least `minsize`.
    void popup_centered_minsize(Vector2 minsize = Vector2());
    // Shown by popup() and not hidden since.
    bool is_popped_up() const { return popped_up_; }
    // An exclusive popup is closed only by code (or its own buttons): presses outside it and
    // "ui_cancel" are swallowed instead.
    bool is_exclusive() const { return exclusive_; }
    void set_exclusive(bool on) { exclusive_ = on; }
    bool has_point(Vector2 point) const override;

protected:
    // Called after "about_to_show", before the popup is shown.
    virtual void _about_to_show() {}
    // Called once the popup is shown and modal.
    virtual void _popped_up() {}
    // Called when it was hidden after popping up, before "popup_hide".
    virtual void _popup_hidden() {}
    void _gui_input(const InputEventRef& event) override;
    void _notification(int what) override;

private:
    bool popped_up_ = false;
    bool exclusive_ = false;
};

class PopupPanel : public Popup {
    MX_CLASS(PopupPanel, Popup)
protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _child_layout_changed(Control* child) override;
    void _notification(int what) override;

private:
    void fit_children();
};

}  // namespace mx
