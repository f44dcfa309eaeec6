// The first-person template root's start and its developer keys.
#include "scenes/AppGames/3D/FpsTemplateLevel.h"

#include "engine/core/Print.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"

// Starts the first-person level and handles its pointer and developer keys. _ready prepares
// global_var and then settles fast_close, which decides whether _input is given events at all;
// _unhandled_input works whatever fast_close says and only takes the pointer back on a left click.
MX_REGISTER_CLASS(FpsTemplateLevel)
void FpsTemplateLevel::_bind(mx::ClassBinder<FpsTemplateLevel>& b) {
    b.property("VR_Mode", &FpsTemplateLevel::VR_Mode);
    b.property("fast_close", &FpsTemplateLevel::fast_close);
    b.ready(&FpsTemplateLevel::_ready);
    b.input(&FpsTemplateLevel::_input);
    b.unhandled_input(&FpsTemplateLevel::_unhandled_input);
}

void FpsTemplateLevel::_ready() {
    if (global_var* gv = get_global_var()) {
        gv->setTreeNodes();
        gv->setVRMode(VR_Mode);
        gv->GAME_PAUSE = false;  // no game session starts this level: it plays at once
    }
    // Overrides whatever the scene set for the property, so it has to come before both uses of
    // fast_close below.
    if (!debug_build) fast_close = false;
    if (fast_close) mx::print_line("** Fast Close enabled in the 'FpsTemplateLevel' script **\n"
                                   "** 'Esc' to close 'Shift + F1' to release mouse **");
    set_process_input(fast_close);
}

void FpsTemplateLevel::_input(const mx::InputEventRef& event) {
    if (!fast_close || !event) return;
    if (event->is_action_pressed("ui_cancel")) {
        if (mx::SceneTree* t = get_tree()) t->quit();
        return;
    }
    if (event->is_action_pressed("change_mouse_input")) {
        mx::Input* in = mx::Input::get_singleton();
        // A toggle: captured becomes visible, and a pointer in any other mode becomes captured.
        in->set_mouse_mode(in->get_mouse_mode() == mx::Input::MOUSE_MODE_CAPTURED ? mx::Input::MOUSE_MODE_VISIBLE
                                                                                   : mx::Input::MOUSE_MODE_CAPTURED);
    }
}

void FpsTemplateLevel::_unhandled_input(const mx::InputEventRef& event) {
    // The cast gives null for an empty event or another kind of event, so only mouse buttons are
    // looked at further.
    auto* mb = dynamic_cast<const mx::InputEventMouseButton*>(event.get());
    if (mb && mb->pressed && mb->button_index == mx::BUTTON_LEFT)
        mx::Input::get_singleton()->set_mouse_mode(mx::Input::MOUSE_MODE_CAPTURED);
}
