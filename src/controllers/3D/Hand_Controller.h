// `Hand_Controller`: the desktop hand. The keys E, R and T stand for the trigger, grab and
// menu buttons, the arrow keys move it at 1.5 units a second, and while Shift is held its
// child "Controller_mouse" moves it with the pointer and its buttons (left: trigger, right:
// grab). It grabs, carries, throws and teleports as the VR hand does.
#pragma once

#include "src/controllers/3D/HandCore.h"

class Hand_Controller : public mx::Node3D, public HandCore {
    MX_CLASS(Hand_Controller, mx::Node3D)
public:
    static constexpr double CONTROLLER_DEADZONE = 0.65;
    bool BUTTON_TRIGGER_pressed = false, BUTTON_GRAB_pressed = false, BUTTON_MENU_pressed = false;

    mx::String getType() const { return "Sprite"; }
    bool get_is_active() const { return !disabled; }
    mx::Vector3 getPosition() const { return get_global_translation(); }
    void setPosition(mx::Vector3 position) { set_translation(position); }

    void _on_Controller_mouse__on_LeftBtn_Click();
    void _on_Controller_mouse__on_LeftBtn_Release();
    void _on_Controller_mouse__on_RightBtn_Click();
    void _on_Controller_mouse__on_RightBtn_Release();

    // The axis a tracked controller would give for the held arrow keys (4: left-right, 5: up-down).
    static double key_axis(int axis);
    // One tick's movement in the hand's own frame for the axes (x: axis 4, y: axis 5).
    static mx::Vector3 stick_motion(double axis4, double axis5, double delta);

private:
    void _ready();
    void _physics_process(double delta);
    void poll_key(int key, bool& flag, int button);
    mx::WeakRef<mx::Node> mouse_;
};
