// `Speedometer`: a dial with a needle and a reading in km/h of one physics-driven actor,
// bound by name; the speed in pixels per second goes through the map's cell width and
// kilometres per cell.
#pragma once

#include "engine/ui/Control.h"
#include "scenes/UI/UiWidgetSupport.h"

class Speedometer : public mx::Control {
    MX_CLASS(Speedometer, mx::Control)
public:
    static constexpr int VELOCITY = 0;
    static constexpr int ACCELERATION = 1;

    int CLOCK_UPDATE_TIMEDELAY = -1;
    mx::String spriteName = "";
    int attributeMonitor = VELOCITY;
    double value = 0;
    double value_max = 200;

    mx::Variant spriteObj;
    double angle_start = 30;
    double angle_end = 230;
    int64_t timeLastUpdate = 0;

    void updateUI();
    void spriteIsDead(const mx::Variant& sprite);
    void _on_Speedometer_gui_input(const mx::Variant& event);
    // The tick labels from value_max (step = value_max / 8, whole numbers; the last shows value_max).
    void setTicks();

private:
    template <int V>
    int k_() const { return V; }
    void _ready();
    void _process(double delta);
    ui_kit::OnceLog log_;
};
