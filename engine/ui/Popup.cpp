// Popups and popup panels.
#include "engine/ui/Popup.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Viewport.h"
#include "engine/core/InputMap.h"
#include "engine/input/InputEvents.h"
#include "engine/ui/StyleBox.h"

namespace mx {

// Drives a control through a cycle of opening and closing. The centred variants work out a
// rectangle and pass it to popup(), which announces, places, shows and makes the control modal.
// Closing has no method of its own: a hide comes back as a visibility notification, where
// _notification() undoes the modal state and emits popup_hide. The popped_up_ flag ties both
// halves together, so a popup made visible by show() alone hides without that signal. PopupPanel
// adds a background and lays its children over one shared rectangle.
MX_REGISTER_CLASS(Popup)
MX_REGISTER_CLASS(PopupPanel)

void Popup::_bind(ClassBinder<Popup>& b) {
    b.method("popup", &Popup::popup, {Rect2()});
    b.method("popup_centered", &Popup::popup_centered, {Vector2()});
    b.method("popup_centered_ratio", &Popup::popup_centered_ratio, {0.75});
    b.method("popup_centered_minsize", &Popup::popup_centered_minsize, {Vector2()});
    b.method("is_popped_up", &Popup::is_popped_up);
    b.property("popup_exclusive", &Popup::is_exclusive, &Popup::set_exclusive);
    b.method("is_exclusive", &Popup::is_exclusive);
    b.method("set_exclusive", &Popup::set_exclusive);
    b.signal("about_to_show");
    b.signal("popup_hide");
}

void PopupPanel::_bind(ClassBinder<PopupPanel>&) {}

Popup::Popup() {
    set_as_toplevel(true);
    set_visible(false);
}

void Popup::popup(Rect2 bounds) {
    if (!is_inside_tree()) {
        print_error("Popup.popup(): '" + get_name() + "' is not in the tree");
        return;
    }
    // A handler of about_to_show may free the popup; the id, unlike this, can still be looked up
    // afterwards.
    ObjectID self = get_instance_id();
    emit_signal("about_to_show");
    if (!ObjectDB::get_instance(self)) return;
    _about_to_show();
    // A rectangle without area, such as the default, keeps the current position and size.
    if (bounds.size.x > 0 && bounds.size.y > 0) {
        set_position(bounds.position);
        set_size(bounds.size);
    }
    show();
    raise();
    gui::push_modal(this);
    popped_up_ = true;
    // Sent on each opening, so PopupPanel fits its children even when the size did not change.
    _notification(NOTIFICATION_POST_POPUP);
    _popped_up();
}

namespace {
Vector2 viewport_size() { return Viewport::get_singleton()->get_size(); }
}  // namespace

void Popup::popup_centered(Vector2 size) {
    Vector2 s = size.x > 0 && size.y > 0 ? size : get_size();
    Vector2 m = get_combined_minimum_size();
    s = Vector2(std::max(s.x, m.x), std::max(s.y, m.y));
    // A 301 by 200 popup in a 1024 by 600 viewport lands at (361, 200): 361.5 is floored to a
    // whole pixel.
    popup(Rect2(((viewport_size() - s) / 2).floor(), s));
}

void Popup::popup_centered_ratio(real_t ratio) {
    // NaN, infinity, zero and negative ratios fall back to 0.75; above 1, the viewport's size is
    // the limit.
    if (!std::isfinite(ratio) || ratio <= 0) ratio = 0.75;
    Vector2 s = (viewport_size() * std::min<real_t>(ratio, 1)).floor();
    popup(Rect2(((viewport_size() - s) / 2).floor(), s));
}

void Popup::popup_centered_minsize(Vector2 minsize) {
    Vector2 m = get_combined_minimum_size();
    Vector2 s(std::max(minsize.x, m.x), std::max(minsize.y, m.y));
    popup(Rect2(((viewport_size() - s) / 2).floor(), s));
}

bool Popup::has_point(Vector2 point) const {
    // Open and exclusive, it takes every press: none closes it or reaches anything behind.
    return (exclusive_ && popped_up_) || Control::has_point(point);
}

void Popup::_gui_input(const InputEventRef& event) {
    if (!exclusive_ && dynamic_cast<const InputEventKey*>(event.get()) && event->is_pressed() && !event->is_echo() &&
        InputMap::get_singleton().has_action("ui_cancel") && event->is_action("ui_cancel")) {
        accept_event();
        hide();
    }
}

void Popup::_notification(int what) {
    Control::_notification(what);
    if (what == NOTIFICATION_VISIBILITY_CHANGED && !is_visible() && popped_up_) {
        // Cleared first, so a hook or handler that hides the popup again cannot run this block
        // twice.
        popped_up_ = false;
        gui::remove_modal(this);
        ObjectID self = get_instance_id();
        _notification(NOTIFICATION_POPUP_HIDE);
        _popup_hidden();
        if (ObjectDB::get_instance(self)) emit_signal("popup_hide");
    }
    // This path ends the modal state without emitting popup_hide.
    if (what == NOTIFICATION_EXIT_TREE && popped_up_) {
        // Out of the tree it no longer stands in front; shown again it must be popped up anew.
        popped_up_ = false;
        gui::remove_modal(this);
    }
}

// ---- PopupPanel -------------------------------------------------------------------------------

Vector2 PopupPanel::_get_minimum_size() const {
    Vector2 m;
    for (Node* n : get_children()) {
        auto* c = dynamic_cast<Control*>(n);
        if (!c || !c->is_visible() || c->is_set_as_toplevel()) continue;
        Vector2 cm = c->get_combined_minimum_size();
        // The largest child counts on each axis, not the sum, because fit_children() gives them
        // all the same rectangle: 100 by 20 and 60 by 50 need 100 by 50.
        m = Vector2(std::max(m.x, cm.x), std::max(m.y, cm.y));
    }
    if (Ref<StyleBox> s = get_stylebox("panel")) m += s->get_minimum_size();
    return m;
}

void PopupPanel::fit_children() {
    Rect2 r(Vector2(), get_size());
    if (Ref<StyleBox> s = get_stylebox("panel")) r = s->content_rect(r);
    for (Node* n : get_children()) {
        auto* c = dynamic_cast<Control*>(n);
        if (!c || !c->is_visible() || c->is_set_as_toplevel()) continue;
        c->set_position(r.position);
        c->set_size(r.size);
        c->set_position(r.position);
    }
}

void PopupPanel::_draw() {
    if (Ref<StyleBox> s = get_stylebox("panel")) s->draw(this, Rect2(Vector2(), get_size()));
}

void PopupPanel::_child_layout_changed(Control*) {
    minimum_size_changed();
    // A child's new minimum may leave the panel's size as it was, and then no resize notification
    // would refit the children.
    fit_children();
}

void PopupPanel::_notification(int what) {
    Popup::_notification(what);
    if (what == NOTIFICATION_RESIZED || what == NOTIFICATION_POST_POPUP) fit_children();
}

}  // namespace mx
