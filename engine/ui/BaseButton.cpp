// Buttons' shared behaviour: pointer press and release, toggling, groups, disabled.
#include "engine/ui/BaseButton.h"

#include <algorithm>

#include "engine/core/InputMap.h"
#include "engine/input/InputEvents.h"

namespace mx {

// Turns mouse, touch and accept-key events into presses, toggles and signals. _gui_input reduces a
// click, touch or key to down or up and tracks the press in press_attempt_ and pressing_inside_;
// on the press or the release, depending on action_mode_, it calls action, which toggles if needed
// and emits the signals. Turning a toggle button on goes through toggle_to, which also releases
// the rest of its group. Signal handlers may free the button, so action and _gui_input look its id
// up again after emitting.
MX_REGISTER_CLASS(ButtonGroup)
MX_REGISTER_CLASS(BaseButton)

void ButtonGroup::_bind(ClassBinder<ButtonGroup>& b) {
    b.method("get_pressed_button", &ButtonGroup::get_pressed_button);
    b.method("get_buttons", &ButtonGroup::get_buttons);
    b.signal("pressed", {"button"});
}

std::vector<BaseButton*> ButtonGroup::buttons() const {
    std::vector<BaseButton*> out;
    // The list holds ids rather than pointers, so an id whose object is gone yields null here and
    // is skipped.
    for (ObjectID id : buttons_)
        if (auto* b = dynamic_cast<BaseButton*>(ObjectDB::get_instance(id))) out.push_back(b);
    return out;
}

BaseButton* ButtonGroup::get_pressed_button() const {
    // The button that joined the group earliest wins. Outside toggle mode is_pressed means held,
    // so such a button counts only while it is held down.
    for (BaseButton* b : buttons())
        if (b->is_pressed()) return b;
    return nullptr;
}

Array ButtonGroup::get_buttons() const {
    Array a;
    for (BaseButton* b : buttons()) a.push_back(Variant(static_cast<const Object*>(b)));
    return a;
}

void ButtonGroup::_add(BaseButton* b) {
    if (b && std::find(buttons_.begin(), buttons_.end(), b->get_instance_id()) == buttons_.end())
        buttons_.push_back(b->get_instance_id());
}

void ButtonGroup::_remove(BaseButton* b) {
    if (b) buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), b->get_instance_id()), buttons_.end());
}

void BaseButton::_bind(ClassBinder<BaseButton>& b) {
    b.property("disabled", &BaseButton::is_disabled, &BaseButton::set_disabled);
    b.property("toggle_mode", &BaseButton::is_toggle_mode, &BaseButton::set_toggle_mode);
    b.property("pressed", &BaseButton::is_pressed, &BaseButton::set_pressed);
    b.property("action_mode", &BaseButton::get_action_mode, &BaseButton::set_action_mode);
    b.property("button_mask", &BaseButton::get_button_mask, &BaseButton::set_button_mask);
    b.property("keep_pressed_outside", &BaseButton::is_keep_pressed_outside, &BaseButton::set_keep_pressed_outside);
    b.property("group", &BaseButton::get_button_group, &BaseButton::set_button_group);
    b.method("is_pressed", &BaseButton::is_pressed);
    b.method("set_pressed", &BaseButton::set_pressed);
    b.method("set_pressed_no_signal", &BaseButton::set_pressed_no_signal);
    b.method("is_disabled", &BaseButton::is_disabled);
    b.method("set_disabled", &BaseButton::set_disabled);
    b.method("get_draw_mode", &BaseButton::get_draw_mode);
    b.method("is_hovered", &BaseButton::is_hovered);
    b.signal("pressed");
    b.signal("button_down");
    b.signal("button_up");
    b.signal("toggled", {"button_pressed"});
}

BaseButton::BaseButton() { set_focus_mode(FOCUS_ALL); }

BaseButton::~BaseButton() {
    if (group_) group_->_remove(this);
}

void BaseButton::set_disabled(bool on) {
    if (on == disabled_) return;
    disabled_ = on;
    // Dropping the attempt cancels a press in progress without "button_up"; the release that
    // follows finds no attempt, even if the button is enabled again by then.
    if (on) {
        press_attempt_ = false;
        pressing_inside_ = false;
        if (has_focus()) release_focus();
    }
    update();
}

void BaseButton::set_toggle_mode(bool on) {
    toggle_mode_ = on;
    // pressed_ only has meaning in toggle mode, so it is cleared here, without "toggled".
    if (!on) pressed_ = false;
    update();
}

bool BaseButton::is_pressed() const { return toggle_mode_ ? pressed_ : is_held(); }

void BaseButton::toggle_to(bool on, bool emit) {
    // Setting the current state again emits nothing, which also stops a handler of "toggled" that
    // sets the same value from looping.
    if (!toggle_mode_ || on == pressed_) return;
    // The new state is stored before the group is walked and before any handler runs, so they see
    // this button as already on.
    pressed_ = on;
    if (on) unpress_group();
    update();
    if (emit) {
        _toggled(on);
        emit_signal("toggled", on);
    }
}

void BaseButton::set_pressed(bool on) { toggle_to(on, true); }
void BaseButton::set_pressed_no_signal(bool on) { toggle_to(on, false); }

void BaseButton::set_action_mode(int m) { action_mode_ = std::clamp(m, 0, 1); }
void BaseButton::set_button_mask(int mask) { button_mask_ = mask; }

void BaseButton::set_button_group(const Ref<ButtonGroup>& g) {
    // The old group must be left before group_ is overwritten, as afterwards nothing here would
    // lead back to it. Setting the same group again moves the button to the end of its list.
    if (group_) group_->_remove(this);
    group_ = g;
    if (group_) group_->_add(this);
}

void BaseButton::unpress_group() {
    if (!group_) return;
    // The others are turned off through toggle_to, so they emit "toggled" themselves. With false
    // it does not walk the group again, so there is no recursion between members.
    for (BaseButton* b : group_->buttons())
        if (b != this && b->pressed_) b->toggle_to(false, true);
}

int BaseButton::get_draw_mode() const {
    if (disabled_) return DRAW_DISABLED;
    bool down = is_held() || (toggle_mode_ && pressed_);
    // A held toggle button shows the state it is going to.
    if (toggle_mode_ && is_held()) down = !pressed_;
    // Example: a toggle button that is on and held under the pointer has down turned to false
    // above, so it draws as DRAW_HOVER, the look it will have after the release.
    if (down) return is_hovered() ? DRAW_HOVER_PRESSED : DRAW_PRESSED;
    return is_hovered() ? DRAW_HOVER : DRAW_NORMAL;
}

void BaseButton::action() {
    // The id is taken while the object surely exists; after a handler has run, only the lookup by
    // id can tell whether this may still be used.
    ObjectID self = get_instance_id();
    if (toggle_mode_) {
        // In a group a pressed button stays pressed when pressed again.
        if (!(group_ && pressed_)) toggle_to(!pressed_, true);
        if (!ObjectDB::get_instance(self)) return;
        // The group signal goes out even when the button was already on and did not toggle, so
        // pressing the chosen button again is still reported.
        if (group_) group_->emit_signal("pressed", Variant(static_cast<const Object*>(this)));
    }
    if (!ObjectDB::get_instance(self)) return;
    _pressed();
    if (!ObjectDB::get_instance(self)) return;
    emit_signal("pressed");
}

void BaseButton::_gui_input(const InputEventRef& event) {
    if (disabled_) return;
    const InputEvent* e = event.get();
    bool is_button = false, down = false;
    Vector2 pos;
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(e)) {
        // Button n maps to bit n - 1: index 2 tests 1 << 1 = 2. The range check comes first
        // because a shift by a negative count is undefined.
        if (mb->button_index < 1 || mb->button_index > 9 || !(button_mask_ & (1 << (mb->button_index - 1)))) return;
        is_button = true;
        down = mb->pressed;
        pos = mb->position;
    } else if (auto* t = dynamic_cast<const InputEventScreenTouch*>(e)) {
        if (t->index != 0 || !(button_mask_ & 1)) return;
        is_button = true;
        down = t->pressed;
        pos = t->position;
    } else if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(e)) {
        // Motion matters only during a press: leaving the button clears pressing_inside_ and
        // coming back sets it again, so a release after returning still counts.
        if (press_attempt_) {
            bool inside = has_point(mm->position) || keep_pressed_outside_;
            if (inside != pressing_inside_) {
                pressing_inside_ = inside;
                update();
            }
        }
        return;
    } else if (auto* d = dynamic_cast<const InputEventScreenDrag*>(e)) {
        if (press_attempt_ && d->index == 0) {
            pressing_inside_ = has_point(d->position) || keep_pressed_outside_;
            update();
        }
        return;
    } else if (dynamic_cast<const InputEventKey*>(e) && has_focus() &&
               InputMap::get_singleton().has_action("ui_accept") && e->is_action("ui_accept")) {
        // Key repeat would otherwise look like further presses while the key is held.
        if (e->is_echo()) return;
        is_button = true;
        down = e->is_pressed();
        pos = Vector2();  // the key acts as a click inside
        accept_event();
    }
    if (!is_button) return;
    ObjectID self = get_instance_id();
    if (down) {
        if (press_attempt_) return;  // another button of the mask is already down
        press_attempt_ = true;
        pressing_inside_ = true;
        update();
        emit_signal("button_down");
        // A handler of "button_down" may have freed or disabled the button; either way the action
        // must not follow.
        if (!ObjectDB::get_instance(self) || disabled_) return;
        if (action_mode_ == ACTION_MODE_BUTTON_PRESS) action();
        return;
    }
    // A release without a recorded press is ignored, such as one that began elsewhere or was
    // cancelled by disabling or hiding.
    if (!press_attempt_) return;
    // Worked out before the flags are reset below. A key has no position, so its release skips the
    // has_point test.
    bool inside = pressing_inside_ && (has_point(pos) || keep_pressed_outside_ || dynamic_cast<const InputEventKey*>(e));
    // The press is over before "button_up" is emitted, so its handlers already see is_held as
    // false.
    press_attempt_ = false;
    pressing_inside_ = false;
    update();
    emit_signal("button_up");
    if (!ObjectDB::get_instance(self) || disabled_) return;
    if (action_mode_ == ACTION_MODE_BUTTON_RELEASE && inside) action();
}

void BaseButton::_notification(int what) {
    Control::_notification(what);
    // A button hidden while held drops the press without "button_up", so it does not come back
    // still held when shown again.
    if (what == NOTIFICATION_VISIBILITY_CHANGED && !is_visible()) {
        press_attempt_ = false;
        pressing_inside_ = false;
    }
    if (what == NOTIFICATION_MOUSE_ENTER || what == NOTIFICATION_MOUSE_EXIT) update();
}

}  // namespace mx
