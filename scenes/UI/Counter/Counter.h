// `Counter`: a small icon-and-number widget showing one attribute of a player or an actor
// (points, life, money, raw resources, production, houses); it polls its binding every
// `CLOCK_UPDATE_TIMEDELAY` ms and reports clicks.
#pragma once

#include "engine/ui/Control.h"

namespace mx {
class Label;
}

class Counter : public mx::Control {
    MX_CLASS(Counter, mx::Control)
public:
    // Sources of the binding.
    static constexpr int DISABLED = 0;
    static constexpr int CURRENT_PLAYER = 1;
    static constexpr int CURRENT_SPRITE = 2;
    // Attributes shown.
    static constexpr int POINTS = 0;
    static constexpr int LIFE = 1;
    static constexpr int MONEY = 2;
    static constexpr int FOOD = 3;
    static constexpr int WOOD = 4;
    static constexpr int MINERAL = 5;
    static constexpr int PRODUCTION = 6;
    static constexpr int HOUSE = 7;
    // Values shown are kept within this magnitude.
    static constexpr double VALUE_LIMIT = 1e15;

    // ---- settings ---------------------------------------------------------------------
    int64_t CLOCK_UPDATE_TIMEDELAY = -1;
    mx::String playerName = "";
    mx::String spriteName = "";
    int sourceMonitor = DISABLED;
    int attributeMonitor = POINTS;
    bool attributeFlowBalance = false;

    // ---- run-time fields ----------------------------------------------------------------
    mx::WeakRef<mx::Node> playerObj;
    mx::WeakRef<mx::Node> spriteObj;
    int64_t timeLastUpdate = 0;
    mx::WeakRef<mx::Label> node_number;

    void setValue(const mx::Variant& value);
    void setTexture(const mx::Variant& texture);
    mx::Variant getTexture() const;
    void setVisibleIcon(const mx::String& name);
    void updateUI();
    void spriteIsDead(mx::Node* sprite);
    void _on_Counter_gui_input(const mx::InputEventRef& event);

    void set_sourceMonitor(int v);
    int get_sourceMonitor() const { return sourceMonitor; }
    void set_attributeMonitor(int v);
    int get_attributeMonitor() const { return attributeMonitor; }

private:
    void _ready();
    void _process(double delta);
    mx::Label* number() const;
    void showText(const mx::String& text);
    template <const int* P>
    int constant_() const { return *P; }
};
