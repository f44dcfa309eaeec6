// The fade overlay.
#include "scenes/UI/Buttons/fade_in.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Print.h"
#include "scenes/UI/UiWidgetSupport.h"

// Plays the fade animation on request and reports its end through fade_finished, which is also
// raised when there is nothing to play, so a waiting scene change goes on.
MX_REGISTER_CLASS(fade_in)
void fade_in::_bind(mx::ClassBinder<fade_in>& b) {
    b.method("fade_in", &fade_in::play_fade_in);
    b.method("_on_AnimationPlayer_animation_finished", &fade_in::_on_AnimationPlayer_animation_finished);
    b.signal("fade_finished");
}

void fade_in::play_fade_in() {
    auto* player = get_node_as<mx::AnimationPlayer>("AnimationPlayer");
    if (!player || !player->has_animation("fade-in")) {
        // Without its animation the change must still happen.
        mx::print_line(ui_kit::log_prefix(this) + "fade_in: no \"fade-in\" animation");
        emit_signal("fade_finished");
        return;
    }
    player->play("fade-in");
}

void fade_in::_on_AnimationPlayer_animation_finished(const mx::String& anim_name) {
    // The player reports other animations here as well; only the end of "fade-in" counts.
    if (anim_name == "fade-in") emit_signal("fade_finished");
}
