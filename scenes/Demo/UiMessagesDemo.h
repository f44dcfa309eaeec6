// `UiMessagesDemo`: the UI kit's demo: message boxes, a yes/no question with its follow-up,
// the scrolling text box, text boxes, buttons and small widgets, progress bars and the
// speedometer of a car whose speed swings, all on the scene template.
#pragma once

#include "engine/ui/Control.h"

class UiMessagesDemo : public mx::Control {
    MX_CLASS(UiMessagesDemo, mx::Control)
public:
    inline static const mx::String WELCOME =
        "Welcome to the UI kit. Press a button on the left; only a box's own button closes it.";
    static constexpr double MORALE = 75;  // the morale bar's fixed value

    // The car the speedometer reads (its own map, owner and speed in pixels per second).
    mx::Variant ownerPlayer, map;
    mx::Vector2 linear_velocity;
    double cell_size = 64, map_cell_size_km = 0.05;
    bool playThisGame = true;
    int64_t gameTimeMs = 0;  // runs while the game is not paused

    double getMorale() const { return MORALE; }
    int getProduction() const { return int(gameTimeMs / 100 % 101); }
    void _on_Scene__on_Scene_Loaded();
    void _on_ButtonMessage_button_up();
    void _on_ButtonQuestion_button_up();
    void _on_ButtonGameOver_button_up();
    void _on_Question__on_InputSelected(int index);
    void _on_InputBox__on_text_entered(const mx::String& text);

private:
    void _process(double delta);
    int question_ = 0;  // 1: "Save?" asked, 2: the follow-up asked
};
