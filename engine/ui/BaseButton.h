// The behaviour shared by buttons: press and release from the pointer, toggling, the
// disabled state and the signals "button_down", "button_up", "pressed" and "toggled".
//
// A press of a button in `button_mask` (the left button by default; the first touch counts
// as the left button) emits "button_down"; its release emits "button_up", and then, when the
// pointer is still over the button, "toggled" (toggle mode) and "pressed". With
// ACTION_MODE_BUTTON_PRESS the action happens on the press instead. A disabled button emits
// nothing; disabling it while held cancels the press.
#pragma once

#include <vector>

#include "engine/io/Resource.h"
#include "engine/ui/Control.h"

namespace mx {

class BaseButton;

// Buttons of one group act as radio buttons: pressing one releases the others.
class ButtonGroup : public Resource {
    MX_CLASS(ButtonGroup, Resource)
public:
    BaseButton* get_pressed_button() const;
    Array get_buttons() const;
    std::vector<BaseButton*> buttons() const;
    void _add(BaseButton* b);
    void _remove(BaseButton* b);

private:
    std::vector<ObjectID> buttons_;
};

class BaseButton : public Control {
    MX_CLASS(BaseButton, Control)
public:
    enum DrawMode { DRAW_NORMAL = 0, DRAW_PRESSED = 1, DRAW_HOVER = 2, DRAW_DISABLED = 3, DRAW_HOVER_PRESSED = 4 };
    enum ActionMode { ACTION_MODE_BUTTON_PRESS = 0, ACTION_MODE_BUTTON_RELEASE = 1 };

    BaseButton();
    ~BaseButton() override;

    bool is_disabled() const { return disabled_; }
    void set_disabled(bool on);
    bool is_toggle_mode() const { return toggle_mode_; }
    void set_toggle_mode(bool on);
    // In toggle mode: whether it is down. Setting it emits "toggled" (not "pressed").
    bool is_pressed() const;
    void set_pressed(bool on);
    // Sets the state without any signal.
    void set_pressed_no_signal(bool on);
    int get_action_mode() const { return action_mode_; }
    void set_action_mode(int m);
    int get_button_mask() const { return button_mask_; }
    void set_button_mask(int mask);
    bool is_keep_pressed_outside() const { return keep_pressed_outside_; }
    void set_keep_pressed_outside(bool on) { keep_pressed_outside_ = on; }
    Ref<ButtonGroup> get_button_group() const { return group_; }
    void set_button_group(const Ref<ButtonGroup>& g);
    // Held down by the pointer right now (pressed and still over the button).
    bool is_held() const { return press_attempt_ && pressing_inside_; }
    int get_draw_mode() const;

protected:
    void _gui_input(const InputEventRef& event) override;
    void _notification(int what) override;
    // Hooks for the classes built on it, run before the signals.
    virtual void _pressed() {}
    virtual void _toggled(bool on) {}

private:
    void action();
    void toggle_to(bool on, bool emit);
    void unpress_group();

    bool disabled_ = false;
    bool toggle_mode_ = false;
    bool pressed_ = false;
    int action_mode_ = ACTION_MODE_BUTTON_RELEASE;
    int button_mask_ = 1;  // BUTTON_MASK_LEFT
    bool keep_pressed_outside_ = false;
    bool press_attempt_ = false, pressing_inside_ = false;
    Ref<ButtonGroup> group_;
};

}  // namespace mx
