// `fade_in`: the full-screen overlay of scene changes. `fade_in()` plays the "fade-in"
// animation of its "AnimationPlayer"; `fade_finished` comes when that animation ends.
#pragma once

#include "engine/ui/ColorRect.h"

class fade_in : public mx::ColorRect {
    MX_CLASS(fade_in, mx::ColorRect)
public:
    // Registered as "fade_in": C++ keeps that name for the class.
    void play_fade_in();
    void _on_AnimationPlayer_animation_finished(const mx::String& anim_name);
};
