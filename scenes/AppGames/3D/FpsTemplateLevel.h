// The first-person template level's root: binds the scene's nodes, sets the VR mode, and in
// a development build closes on "ui_cancel" and frees or captures the pointer on
// "change_mouse_input"; a left click that nothing else took captures the pointer again.
#pragma once

#include "engine/scene/Node.h"

class FpsTemplateLevel : public mx::Node {
    MX_CLASS(FpsTemplateLevel, mx::Node)
public:
    bool VR_Mode = false;
    bool fast_close = true;

    // False in a release build (MX_RELEASE_BUILD), where fast close is forced off.
#ifdef MX_RELEASE_BUILD
    inline static bool debug_build = false;
#else
    inline static bool debug_build = true;
#endif

private:
    void _ready();
    void _input(const mx::InputEventRef& event);
    void _unhandled_input(const mx::InputEventRef& event);
};
