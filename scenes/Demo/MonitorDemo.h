// Plays the power-station monitor as a user would, on the simulated station: Scan, choose
// the station, Connect, and Server once its notify characteristic is subscribed.
#pragma once

#include "engine/scene/Node.h"

class MonitorDemo : public mx::Node {
    MX_CLASS(MonitorDemo, mx::Node)
public:
    // Pause between two steps, so that each can be watched in a window.
    int stepDelayMs = 700;
    int step = 0;

private:
    void _process(double delta);
    void press(const char* control, const char* signal, const mx::Array& args = {});
    uint64_t last_step_ms_ = 0;
};
