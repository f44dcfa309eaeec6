// `Bar`: a labelled progress bar with its number beside it. It shows one attribute of a
// player, an actor or a map cell, the game time since it started, or the whole-number
// result of a method named in its settings, and raises `_on_Bar_Completed` when full.
// Actors and map cells use it as their production timer.
#pragma once

#include "engine/ui/Control.h"
#include "scenes/UI/UiWidgetSupport.h"

class Bar : public mx::Control {
    MX_CLASS(Bar, mx::Control)
public:
    static constexpr int POINTS = 0;
    static constexpr int LIFE = 1;
    static constexpr int MONEY = 2;
    static constexpr int PRODUCTION = 3;
    static constexpr int GAMESESSIONTIME = 4;
    static constexpr int CUSTOM_METHOD = 5;

    bool disabled = false;
    int CLOCK_UPDATE_TIMEDELAY = -1;
    mx::String playerName = "";
    mx::String spriteName = "";
    int attributeMonitor = POINTS;
    mx::String customMethod = "";
    double attributeMinValue = 0;
    double attributeMaxValue = 100;

    mx::Variant playerObj, spriteObj, mapCellObj, customNodeObj;
    int64_t timeLastUpdate = 0;        // stamp of the last refresh (ms)
    int64_t timeGameSessionStart = -1;  // start of the game-time count (ms), -1: not started

    void setMinMaxValues(const mx::Variant& minValue, const mx::Variant& maxValue);
    void startMonitor();
    void stopMonitor();
    bool isRunningMonitor() const;
    void updateUI();
    void update();
    void setLabel(const mx::Variant& value);
    mx::String getLabel() const;
    void spriteIsDead(const mx::Variant& sprite);

    mx::Node* node_TextureProgress() const { return get_node("TextureProgress"); }

private:
    template <int V>
    int k_() const { return V; }
    void _ready();
    void _process(double delta);
    void show_value(const mx::Variant& value);
    mx::Variant owner_of(const mx::Variant& actor) const;
    ui_kit::OnceLog log_;
};
