// The controllers demo's director; see ControllersDemo.h.
#include "scenes/Demo/ControllersDemo.h"

#include "engine/input/Input.h"
#include "engine/input/Keys.h"

// Once the map is built, the Right key is pressed through the input singleton and a frame
// countdown decides when it is let go.
MX_REGISTER_CLASS(ControllersDemo)

void ControllersDemo::_bind(mx::ClassBinder<ControllersDemo>& b) {
    b.property("scripted_keys", &ControllersDemo::scripted_keys);
    b.property("scripted_frames", &ControllersDemo::scripted_frames);
    b.method("_on_Scene_Loaded", &ControllersDemo::_on_Scene_Loaded);
    b.process(&ControllersDemo::_process);
}

void ControllersDemo::_on_Scene_Loaded() {
    if (!build_world() || !scripted_keys) return;
    mx::Input::get_singleton()->press_key(mx::KEY_RIGHT);
    frames_left_ = scripted_frames;
}

void ControllersDemo::_process(double) {
    if (frames_left_ <= 0) return;
    // With 60 frames the release comes on the 60th call; the check above then stops it from
    // repeating.
    if (--frames_left_ == 0) mx::Input::get_singleton()->release_key(mx::KEY_RIGHT);
}
