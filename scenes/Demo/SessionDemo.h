// The session demo's director: builds the demo scenario's map, gives each side a building,
// starts the game session with red as the side played here, and frees blue's only actor
// after `free_blue_after_ms`, so that red wins at the next check; the date, the counters
// and the result banner follow the session's events.
#pragma once

#include "scenes/Demo/ActorsDemo.h"

class SessionDemo : public ActorsDemo {
    MX_CLASS(SessionDemo, ActorsDemo)
public:
    int64_t free_blue_after_ms = 4000;

    void _on_Scene_Loaded();
    void _on_GameSession__on_UpdateUI();
    void _on_GameSession__on_GameOver();

private:
    void _process(double delta);
    int64_t free_at_ms_ = -1;
};
